/*
 * Both accessors return function-local statics, built on first use and shared afterwards.
 */
#include "app/AppState.h"

AppState& App() {
    static AppState state;
    return state;
}

std::atomic<bool>& StartupLoading() {
    static std::atomic<bool> loading{true};
    return loading;
}
