// The Search menu: finds the records of the viewed group whose text contains the search
// string, forwards or backwards from the highlighted row, without wrapping around.
#pragma once

#include "base/UserMessage.h"
#include "db/InventoryRecord.h"
#include "views/SearchState.h"
#include "views/TableRows.h"

#include <string>

// Longest search string, in characters.
constexpr int kSearchStringMax = 32;
// Longest search text of a record: the 16 searched fields and the 15 spaces between them.
constexpr int kSearchTextMax = 11 * 32 + 2 + 3 + 4 + 6 + 256 + 15;

// The record's 16 FieldId fields, Item to Description, joined by single spaces (Photo and
// the group flags are not searched); with `fold` the letters a to z become A to Z. Writes
// at most kSearchTextMax bytes and a NUL into `out` and returns the length.
int SearchTextBuild(const InventoryRecord* r, bool fold, char* out);
std::string SearchTextBuild(const InventoryRecord* r);

// Whether the search string occurs in the record's search text; unless `caseSensitive`, a
// to z match A to Z. An empty string matches every record.
bool SearchMatch(const InventoryRecord* r, const std::string& text, bool caseSensitive);

// What a search found: the record, its table row and the messages to show.
struct SearchResult {
    bool found = false;
    // Found: the record, which becomes the anchor and the current row's. Not found: the
    // record the search ended on (the last or first of the viewed group), which becomes the
    // anchor; null when there was nothing to search.
    InventoryRecord* record = nullptr;
    int row = 0; // found: the record's table row
    UserMessages messages;
};

// Examines `start` (at table row `row`) and each following record of the viewed group up
// to the last. Not found (also for a null start): the info message `notFound`. `shown` is the
// table's last fill while it holds the list's rows (TableShownCurrent), else null.
SearchResult SearchForward(InventoryRecord* start, int row, const SearchState& search,
                           const GroupView& view, const TableShown* shown,
                           const std::string& notFound);
// The same backwards down to the first record of the viewed group (`row`, -1 when not
// known, only lets the search read the table's rows instead of walking the list).
SearchResult SearchBackward(InventoryRecord* start, int row, const SearchState& search,
                            const GroupView& view, const TableShown* shown);

// The not-found messages, each quoting the search string as typed.
std::string SearchNotFollowingText(const std::string& text); // Find Next, Find First
std::string SearchNotPriorText(const std::string& text);     // Find Prev, Find Last
std::string SearchNotBeyondText(const std::string& text);    // the Find dialog
