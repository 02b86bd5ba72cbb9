/*
 * Returns the search state to its defaults: empty text, case ignored.
 */
#include "views/SearchState.h"

void SearchStateReset() {
    Search() = SearchState{};
}
