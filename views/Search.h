// The Search menu: finds the records of the viewed group whose text contains the search
// string, forwards or backwards from the highlighted row, without wrapping around.
#pragma once

#include "db/InventoryRecord.h"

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

// Examines `start` (at table row `row`) and each following record of the viewed group up
// to the last. Found: CurrentRow and the anchor become the record's, and its row is
// highlighted at the top. Not found (also for a null start): InfoMessage `notFound`, the
// highlight stays. True when found.
bool SearchForward(InventoryRecord* start, int row, const std::string& notFound);
// The same backwards down to the first record of the viewed group (`row`, -1 when not
// known, only lets the search read the table's rows instead of walking the list).
bool SearchBackward(InventoryRecord* start, int row);

// The not-found messages, each quoting the search string as typed.
std::string SearchNotFollowingText(const std::string& text); // Find Next, Find First
std::string SearchNotPriorText(const std::string& text);     // Find Prev, Find Last
std::string SearchNotBeyondText(const std::string& text);    // the Find dialog

// The Find dialog's Ok: stores the string and the case flag, then searches forwards from the
// record after the highlighted one.
void FindDialogAccept(const std::string& text, bool caseSensitive);

// Search > Find Prev, Find Next, Find First and Find Last with the stored search string.
void FindPrevCommand();
void FindNextCommand();
void FindFirstCommand();
void FindLastCommand();
