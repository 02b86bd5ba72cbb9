/*
 * Keeps one search state, built on first use, reset in place.
 */
#include "views/SearchState.h"

SearchState& Search() {
    static SearchState state;
    return state;
}

void SearchStateReset() {
    Search() = SearchState{};
}
