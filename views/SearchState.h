// What the Find commands search for; kept only while the program runs.
#pragma once

#include <string>

struct SearchState {
    std::string text;           // the search text as typed, up to 32 characters
    bool caseSensitive = false; // the Find dialog's "Case Sensitive" box
};
