// The export engine: writes the records of the viewed group, in sort order, to a text file
// in fixed columns or comma-delimited, as the FieldLayout orders and sizes the fields. Every
// line ends with LF CR.
#pragma once

#include "db/InventoryRecord.h"
#include "exchange/FieldLayout.h"

#include <cstddef>

// Over the whole line, every comma becomes a semicolon and every caret a comma.
void SeparatorsTranslate(char* line, size_t length);

// The length of the longest value of each field (FieldId order) among the records of the
// viewed group `view`; all 0 for an empty list.
void WidthsMeasure(InventoryRecord* anchor, const GroupView& view, int lengths[kFieldIdCount]);

// Write one line per record of the anchor's list in the viewed group `view` to a file open
// for writing at its start; false when a write failed. Fields are written in the order of
// their positions in `layout`, 1 to 16 (gaps closed up; 0 and anything above 16 not
// written). ColumnsWrite first gives every field of width 0 in `layout` its measured length
// plus 2.
bool CommaWrite(int fd, InventoryRecord* anchor, const GroupView& view, const FieldLayout& layout);
bool ColumnsWrite(int fd, InventoryRecord* anchor, const GroupView& view, FieldLayout& layout);

// The whole export of the current records, viewed group and FieldLayout: the user chooses
// the file, which is written in full or, when a write fails, not at all (an older file of
// that name stays as it was); failures are reported.
void ExportOpen(LayoutKind kind);
