// The import parsers as the import commands call them: with a document's layout and the sort
// keys of its settings.
#pragma once

#include "doc/Document.h"
#include "exchange/FieldLayout.h"
#include "exchange/Import.h"
#include "exchange/Spreadsheet.h"
#include "settings/Settings.h"

#include <cstddef>

inline InventoryRecord* ImportParse(const Document& doc, const char* data, size_t size,
                                    LayoutKind kind) {
    return ImportParse(data, size, doc.layout, kind, doc.settings.SortKeys);
}
inline InventoryRecord* SpreadsheetParse(const Document& doc, const char* data, size_t size,
                                         const GroupNameTable& groups, SpreadsheetResult& result) {
    return SpreadsheetParse(data, size, groups, doc.settings.SortKeys, result);
}
