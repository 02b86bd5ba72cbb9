// The export engine: writes the records of the viewed group, in sort order, to a text file
// in fixed columns or comma-delimited, as the FieldLayout orders and sizes the fields. Every
// line ends with LF CR.
#pragma once

#include "base/UserMessage.h"
#include "db/FileReplace.h"
#include "db/InventoryRecord.h"
#include "exchange/FieldLayout.h"

#include <cstddef>
#include <functional>
#include <string>

// Lists longer than this many records are exported a chunk of this many at a time, the lines
// of several chunks built at once on several threads and written in list order.
constexpr size_t kExportChunk = 8192;

// Over the whole line, every comma becomes a semicolon and every caret a comma.
void SeparatorsTranslate(char* line, size_t length);

// The length of the longest value of each field (FieldId order) among the records of the
// viewed group `view`; all 0 for an empty list.
void WidthsMeasure(InventoryRecord* anchor, const GroupView& view, int lengths[kFieldIdCount],
                   size_t chunkRecords = kExportChunk);

// Write one line per record of the anchor's list in the viewed group `view` to a file open
// for writing at its start; false when a write failed. Fields are written in the order of
// their positions in `layout`, 1 to 16 (gaps closed up; 0 and anything above 16 not
// written). ColumnsWrite first gives every field of width 0 in `layout` its measured length
// plus 2 (the other widths are not measured). The bytes are the same whatever
// `chunkRecords`; a list no longer than it is walked on the calling thread alone, as is one
// whose chunks find no memory.
bool CommaWrite(int fd, InventoryRecord* anchor, const GroupView& view, const FieldLayout& layout,
                size_t chunkRecords = kExportChunk);
bool ColumnsWrite(int fd, InventoryRecord* anchor, const GroupView& view, FieldLayout& layout,
                  size_t chunkRecords = kExportChunk);

// Writes `head`, then what `append` appends to a text for each record of the viewed group
// `view` in list order, to a file open for writing at its start, chunked as CommaWrite is;
// false when a write failed. `lineMax` is room enough for one record's text.
bool RecordsWrite(int fd, InventoryRecord* anchor, const GroupView& view, const std::string& head,
                  const std::function<void(const InventoryRecord*, std::string&)>& append,
                  size_t chunkRecords = kExportChunk);

// Writes the export of the anchor's list in the viewed group `view` with `layout` to the file
// at `path`, in full or, when a write fails, not at all (an older file of that name stays as
// it was). Returns the warnings to show: none when it was written.
UserMessages ExportFileWrite(const std::string& path, InventoryRecord* anchor,
                             const GroupView& view, FieldLayout& layout, LayoutKind kind);
// The warning of an export file that could not be opened or written; none for one written.
UserMessages ExportSaveMessages(SaveResult result, const std::string& path);
