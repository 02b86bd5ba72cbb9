// The database file: one line per record, 22 fields separated by "^", each line ended by a
// line feed. No header, no quoting.
#pragma once

#include "db/FileReplace.h"
#include "db/InventoryRecord.h"
#include "db/RecordList.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Builds the file line of one record (with its line feed) into `out`; returns its length
// (at most 682 bytes).
size_t DatabaseLineBuild(const InventoryRecord* r, char out[1024]);

// Writes every record from ListFirst of the anchor to the end to an open file positioned at
// its start, then sets the file's size to what was written. False when a write fails. The
// lines are built `chunkRecords` records at a time, several chunks at once on a long list.
constexpr size_t kDatabaseWriteChunk = 8192;
bool DatabaseWrite(int fd, InventoryRecord* anchor, size_t chunkRecords = kDatabaseWriteChunk);

// Opens a database file, or a file to import, for reading without ever blocking (a FIFO
// without a writer, a device): the descriptor, or -1 when the file cannot be opened or is not
// a regular file.
int DatabaseOpen(const std::string& path);

// What DatabaseRead read: the new record list's first record (null for an empty file), whether
// the whole file was read, and whether it looks like a file of another program.
struct DatabaseReadResult {
    InventoryRecord* first = nullptr;
    // False when memory ran out or the file could not be read to its end: the records read so
    // far are kept, and the user must be told (kPartialReadText), since saving them would lose
    // the rest.
    bool complete = true;
    bool foreign = false; // as DatabaseReader::foreign says
};
// The warning about a read that is not complete.
constexpr const char* kPartialReadText =
    "Only part of the database could be read; saving it now would lose the rest.";

// Reads a whole open file into a new record list in the order of the sort keys `keys`.
DatabaseReadResult DatabaseRead(int fd, const SortKeyOrder& keys);

// Parses database text that is already in memory; used by tests and the fuzz target.
InventoryRecord* DatabaseParse(const char* data, size_t size, const SortKeyOrder& keys);

// Parses database text held in `text` (from malloc, `size` bytes), which becomes the
// records' storage (or is freed): the records' fields are its bytes where they lie.
DatabaseReadResult DatabaseParseInPlace(char* text, size_t size, const SortKeyOrder& keys);

// The same for text given in pieces: feed the file's bytes in any pieces, then Finish.
class DatabaseReader {
  public:
    // The records are linked in the order of the sort keys `keys`.
    explicit DatabaseReader(const SortKeyOrder& keys);
    ~DatabaseReader();
    DatabaseReader(const DatabaseReader&) = delete;
    DatabaseReader& operator=(const DatabaseReader&) = delete;
    void Feed(const char* data, size_t size);
    // Links the parsed records in sort order and returns the first (null for none).
    InventoryRecord* Finish();
    // False when there was no memory for all of it; what was read is kept.
    bool complete() const { return complete_; }
    // True when the bytes read hold a NUL byte or a non-empty line without any "^": not a
    // file this program wrote (each of its lines holds 21), so a plain Save must not
    // replace it.
    bool foreign() const { return foreign_; }

  private:
    SortKeyOrder keys_;
    char* text_ = nullptr;
    size_t size_ = 0, room_ = 0;
    bool complete_ = true;
    bool foreign_ = false;
};

// DatabaseWrite to `path` in the same safe way.
SaveResult DatabaseSave(const std::string& path, InventoryRecord* anchor);
