// The text a record sorts by under a list's sort keys.
#pragma once

#include "db/Fields.h"
#include "db/InventoryRecord.h"

// Longest sort-key text, without its terminator.
constexpr int kSortKeyMax = 511;

// The record's comparison text under the sort keys `keys` (at most kSortKeyMax bytes,
// NUL-terminated); returns its length.
int SortKeyBuild(const InventoryRecord* r, const SortKeyOrder& keys, char out[kSortKeyMax + 1]);
// "Jan" -> "01" ... "Dec" -> "12"; anything else "99".
const char* MonthNumber(const char* month);
