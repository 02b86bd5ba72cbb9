#include "app/AppState.h"

#include "db/RecordList.h"

AppState& App() {
    static AppState state;
    return state;
}

std::atomic<bool>& StartupLoading() {
    static std::atomic<bool> loading{true};
    return loading;
}

void AppStateReset() {
    AppState& a = App();
    ListFreeAll(a.anchor);
    a = AppState{};
    StartupLoading() = true;
}
