// The import engine: reads the records that are to replace the whole database from a text
// file in fixed columns or comma-delimited, as a FieldLayout places the 16 fields.
#pragma once

#include "base/UserMessage.h"
#include "db/InventoryRecord.h"
#include "db/RecordList.h"
#include "db/RecordsBeside.h"
#include "exchange/FieldLayout.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// What one call of a line parser found at the position it was given.
enum class ParseOutcome { Parsed, NeedMore, Ended };

// Parse the line that starts at `pos` of the working text (`size` bytes) into `r`, a cleared
// record, as `layout` says. A 0x1A at `pos` ends the data; a line without its
// line feed yet needs more data (`pos` stays); otherwise the 16 fields are taken from the line,
// each cut to its capacity, and `pos` moves past the line feed and a CR right after it (the
// LF CR line end of an export). Field text stops at any byte
// below 0x1B; no field ever holds "^" (a comma-delimited value's caret becomes a space, since
// the database file cannot hold one), and a field that starts past the line's end is empty.
ParseOutcome ColumnsParse(const FieldLayout& layout, InventoryRecord* r, const char* text,
                          size_t size, size_t& pos);
ParseOutcome CommaParse(const FieldLayout& layout, InventoryRecord* r, const char* text,
                        size_t size, size_t& pos);

// The fields a layout imports, as the line parsers use them: where each lies (its field
// number or first column) and, in columns, how wide it is; comma-delimited fields in the
// order of their places.
struct ImportPlan {
    int count = 0;
    int field[kFieldIdCount];
    int position[kFieldIdCount];
    int width[kFieldIdCount];
};
ImportPlan ImportPlanOf(const FieldLayout& layout, LayoutKind kind);

// Longest part of a line that is looked at; the rest of a longer line is ignored.
constexpr size_t kImportLineMax = 1 << 20;

// Incremental reader behind ImportRead: feed the file's bytes in any pieces, then Finish.
// The records are read with `layout` and linked in the order of the sort keys `keys`.
class ImportReader {
  public:
    ImportReader(const FieldLayout& layout, LayoutKind kind, const SortKeyOrder& keys);
    ~ImportReader();
    ImportReader(const ImportReader&) = delete;
    ImportReader& operator=(const ImportReader&) = delete;
    void Feed(const char* data, size_t size);
    // Links the records in sort order (as inserting them one by one would) and returns the
    // first, null for none. With `beside`, the records are handed to it beside the linking;
    // `*taken` then tells whether it took them.
    InventoryRecord* Finish(RecordsBeside* beside = nullptr, bool* taken = nullptr);
    // False when the record pool could not supply a record.
    bool complete() const { return complete_; }

  private:
    // Parses whole lines of `text` from `pos`; false once the data has ended or failed.
    bool Lines(const char* text, size_t size, size_t& pos);
    // The same for a long text, a chunk of lines at a time on several threads.
    bool LinesInChunks(const char* text, size_t size, size_t& pos);
    LayoutKind kind_;
    ImportPlan plan_;
    // The records read, in arrival order. Lines read one at a time have their sort key built
    // as they arrive, while the record is still in the cache; once lines have been read in
    // chunks, the keys of all the records are built at Finish, on several threads. Without
    // memory for a key, the list is built without keys.
    std::vector<InventoryRecord*> records_;
    ListBuilder builder_;
    SortKeyOrder sortKeys_;
    bool keyed_ = true;
    bool chunked_ = false; // some records were read in chunks; builder_ does not hold them
    std::string carry_;    // the start of a line whose line feed has not come yet
    bool ended_ = false;
    bool complete_ = true;
    bool crMayFollow_ = false; // the last piece ended with a line feed
};

// Parses import text that is already in memory; for tests and the fuzz targets.
InventoryRecord* ImportParse(const char* data, size_t size, const FieldLayout& layout,
                             LayoutKind kind, const SortKeyOrder& keys);

// Reads an open file from its start with `layout` into a new record list in the order of the
// sort keys `keys` and returns its anchor (null when no line was read). `complete` (if given)
// is false when a read failed or memory ran out. With `beside`, the records read are handed
// to it while they are linked; `*taken` tells whether it took them.
InventoryRecord* ImportRead(int fd, const FieldLayout& layout, LayoutKind kind,
                            const SortKeyOrder& keys, bool* complete = nullptr,
                            RecordsBeside* beside = nullptr, bool* taken = nullptr);

// Test seam: when set, asked before each read of ImportRead with the bytes it means to ask
// for; it answers how many to ask for at most, at least 1 (so a test can cut a read short),
// and may change the file meanwhile. Null, the default, leaves the reads as they are.
void ImportReadHookSet(std::function<size_t(size_t wanted)> hook);

// What reading an import file gave: whether its records are to replace the document's (the
// whole file was read), those records (null for none), whether the work beside took them,
// and the messages to show, in order (after the records are in place, when they are).
struct ImportFileResult {
    bool read = false;
    InventoryRecord* first = nullptr;
    bool taken = false;
    UserMessages messages;
};

// Opens the file at `path` (only a regular file is read: a folder cannot be, and a device or
// pipe could block or never end) and reads it whole with ImportRead. On failure nothing is
// kept and the warning says which step failed; a file in which no line is found is told too.
ImportFileResult ImportFileRead(const std::string& path, const FieldLayout& layout, LayoutKind kind,
                                const SortKeyOrder& keys, RecordsBeside* beside = nullptr);
