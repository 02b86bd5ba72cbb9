// The import parsers under the sort keys of the current settings, as the import commands call
// them: for tests that set up the settings and then read a file's text.
#pragma once

#include "exchange/Import.h"
#include "exchange/Spreadsheet.h"
#include "settings/Settings.h"

#include <cstddef>

inline InventoryRecord* ImportParse(const char* data, size_t size, LayoutKind kind) {
    return ImportParse(data, size, kind, CurrentSettings().SortKeys);
}
inline InventoryRecord* SpreadsheetParse(const char* data, size_t size,
                                         const GroupNameTable& groups, SpreadsheetResult& result) {
    return SpreadsheetParse(data, size, groups, CurrentSettings().SortKeys, result);
}
