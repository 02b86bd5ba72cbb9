// Spreadsheet exchange: all 22 fields of each record as CSV the way spreadsheet programs
// write and read it (RFC 4180), with a header row that names the columns.
//
// Export: UTF-8 with a byte-order mark, CR LF line ends, the header row, then one row per
// record of the viewed group in list order. A value that holds a comma, a quote or a line
// break is quoted, its quotes doubled. Every byte becomes the Unicode character it stands
// for in code page 437, bytes 1 to 31 and 127 their graphic characters.
//
// Import: comma, semicolon or tab as separator, whichever names the most columns of the
// header row; UTF-8 with or without a byte-order mark, or Windows-1252 when the file is not
// valid UTF-8 (with the mark: when its malformed bytes outnumber its well-formed characters);
// columns matched by name (case and surrounding spaces ignored), in any order, unknown ones
// ignored, or, when the import is given a way to ask, each sent where the user says
// (exchange/SpreadsheetColumns.h). What a field cannot hold is changed, never stored: a character
// code page 437 lacks becomes "?", a caret, a line break, a tab or another control character a
// space, and a value longer than its field is cut to the field's width minus one. A Cost or Value
// written in the sheet's own form of an amount is stored as a plain number (see SpreadsheetAmount),
// but for the export's own file (the byte-order mark, commas and the export's header row), whose
// amounts are the records' texts and stay as they are.
#pragma once

#include "base/UserMessage.h"
#include "db/InventoryRecord.h"
#include "exchange/Import.h"
#include "exchange/SpreadsheetColumns.h"
#include "settings/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Group names as the settings hold them: code page 437 texts of up to 32 bytes.
using GroupNameTable = char[kGroupCount][kGroupNameSize];

// The header name of field `index` (record order, 0..21): the program's field names, then the
// five group names (UTF-8), a group without a name as "Group 1" to "Group 5". A group whose
// name is a field's, an earlier group's (case and surrounding spaces ignored) or another
// group's "Group M" is "Group N (name)", so that every column reads back to its own field.
std::string SpreadsheetColumnName(int index, const GroupNameTable& groups);

// The header row with its CR LF; the file's byte-order mark is not part of it.
std::string SpreadsheetHeader(const GroupNameTable& groups);
// Appends one record's row with its CR LF.
void SpreadsheetRowAppend(std::string& out, const InventoryRecord* r);
// Writes the byte-order mark, the header and a row for each record of the viewed group
// `view`, from ViewFirst of `anchor`, to a file open for writing at its start; false when a
// write failed.
bool SpreadsheetWrite(int fd, InventoryRecord* anchor, const GroupView& view,
                      const GroupNameTable& groups);

// How an import went.
struct SpreadsheetResult {
    enum class Status { Ok, NoHeader, OutOfMemory };
    Status status = Status::Ok;
    size_t records = 0;  // rows read into records
    size_t cut = 0;      // values longer than their field
    size_t replaced = 0; // characters stored as "?" or a space
    size_t notDates = 0; // values of a date column that are no date, left out
    size_t amounts = 0;  // amounts stored as plain numbers
};

// A Cost or Value cell (UTF-8) as the import stores it, or nothing when it is kept as it
// is: a plain number ("649", "12.5") or a text that is no amount. An amount written another
// way becomes digits, a decimal point and at least two decimals ("1,299.00", "1.299,00",
// "1 299,00", "€ 129,99", "$1,200", "129.99 EUR", "-3,5" are "1299.00", "1299.00",
// "1299.00", "129.99", "1200.00", "129.99", "-3.50"). Thousands separators (".", ",",
// spaces, apostrophes) must mark groups of three digits; a currency sign or a three-letter
// code may stand before or after the number. A "." or "," that is the only separator and
// has three digits after it ("1,299") is read as the sheet's own form reads it: a
// thousands separator in a comma or tab separated sheet, where "." is the decimal point, a
// decimal comma in a semicolon separated one, where "." separates thousands.
std::optional<std::string> SpreadsheetAmount(std::string_view utf8, char separator);

// Counts of well-formed and malformed UTF-8 in bytes seen in any pieces.
struct Utf8Count {
    bool valid = true;
    size_t wellFormed = 0; // characters of more than one byte
    size_t malformed = 0;  // bytes that begin no well-formed character
    int pending = 0;       // continuation bytes still owed by the last lead byte
    int needLow = 0x80, needHigh = 0xBF;

    void Add(const unsigned char* p, size_t n) {
        const unsigned char* const end = p + n;
        while (p < end) {
            // Runs of ASCII, eight bytes at a time.
            if (pending == 0) {
                while (end - p >= 8) {
                    uint64_t word;
                    memcpy(&word, p, 8);
                    if (word & 0x8080808080808080u) break;
                    p += 8;
                }
                if (p == end) break;
            }
            const unsigned char b = *p;
            if (pending > 0) {
                if (b < needLow || b > needHigh) {
                    // The sequence is broken: its lead byte is malformed, and this byte
                    // starts afresh.
                    ++malformed;
                    valid = false;
                    pending = 0;
                    needLow = 0x80;
                    needHigh = 0xBF;
                    continue;
                }
                ++p;
                needLow = 0x80;
                needHigh = 0xBF;
                if (--pending == 0) ++wellFormed;
                continue;
            }
            ++p;
            if (b < 0x80) continue;
            if (b >= 0xC2 && b <= 0xDF) {
                pending = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                pending = 2;
                if (b == 0xE0) needLow = 0xA0;
                if (b == 0xED) needHigh = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                pending = 3;
                if (b == 0xF0) needLow = 0x90;
                if (b == 0xF4) needHigh = 0x8F;
            } else {
                ++malformed;
                valid = false;
            }
        }
    }

    // Whether the whole text is read as UTF-8. A file that says it is UTF-8 (the mark) is,
    // its malformed bytes as characters that cannot be kept, unless they outnumber its
    // well-formed characters (the mark itself one of them): then the mark is wrong and the
    // text Windows-1252.
    bool Utf8(bool bom) const {
        const size_t bad = malformed + (pending > 0 ? 1 : 0);
        return bom ? bad + 1 <= wellFormed : valid && pending == 0;
    }
};

// Incremental reader: feed the file's bytes in any pieces, then Finish. The encoding can
// only be known once the whole file has been seen, so the rows are read at Finish. (A file is
// read by SpreadsheetRead without holding it whole.) The
// records are linked in the order of the sort keys `keys`.
class SpreadsheetReader {
  public:
    SpreadsheetReader(const GroupNameTable& groups, const SortKeyOrder& keys);
    ~SpreadsheetReader();
    SpreadsheetReader(const SpreadsheetReader&) = delete;
    SpreadsheetReader& operator=(const SpreadsheetReader&) = delete;
    // Both throw std::bad_alloc when the file does not fit in memory. Reserve takes room for
    // a file of that size at once.
    void Reserve(size_t size);
    void Feed(const char* data, size_t size);
    // Links the records in sort order and returns the first (null for none, and always null
    // unless the status is Ok). Without a plan the columns are those the header names.
    InventoryRecord* Finish(SpreadsheetResult& result, const SpreadsheetPlan* plan = nullptr);
    // Once every byte is fed: the header row's columns with their guesses, a few values of
    // each and what their dates tell, the separator being the one that names the most columns
    // the import knows, then the most it can guess.
    SpreadsheetSheet Sheet() const;

    // Whether the bytes fed so far may begin a file with a header row: their first line, read
    // as UTF-8 or as Windows-1252, names a column the import knows or can guess.
    bool HeaderPossible() const;

    // Reads the rows `bytes` at a time (0: as the program does), so that tests can split rows
    // and cells across the windows.
    void WindowSet(size_t bytes) { window_ = bytes; }

  private:
    // Where the header row starts, and whether the text is UTF-8; false without one.
    bool Start(size_t& pos, bool& utf8) const;
    GroupNameTable groups_;
    SortKeyOrder sortKeys_;
    std::string text_;
    size_t window_ = 0;
    Utf8Count utf8Count_;
};

// Parses CSV already in memory, `window` bytes at a time as SpreadsheetReader::WindowSet says;
// for tests and the fuzz target.
InventoryRecord* SpreadsheetParse(const char* data, size_t size, const GroupNameTable& groups,
                                  const SortKeyOrder& keys, SpreadsheetResult& result,
                                  size_t window = 0);
// Feeds an open file from its start to `reader`; false when a read failed. Throws
// std::bad_alloc when memory runs out. A file whose first mebibyte cannot begin with a header
// row is read no further: the reader then finds no header.
bool SpreadsheetFeed(int fd, SpreadsheetReader& reader);
// Reads an open file from its start. `complete` is false when a read failed or memory ran out;
// nothing is returned then.
InventoryRecord* SpreadsheetRead(int fd, const GroupNameTable& groups, const SortKeyOrder& keys,
                                 SpreadsheetResult& result, bool& complete);

// The message shown after an import: records read, and values cut, characters changed and
// values of a date column left out when there were any.
std::string SpreadsheetImportSummary(const SpreadsheetResult& result);
// The message of a file whose first line names no field.
std::string SpreadsheetNoHeaderMessage();

// Asked, for a sheet whose header names columns the import does not know, where each column
// goes: fills in `mapping` (given with the guesses) and returns true, or false to import
// nothing.
using SpreadsheetColumnsAsk =
    std::function<bool(const SpreadsheetSheet& sheet, SpreadsheetMapping& mapping)>;

// Opens the file at `path` and reads it with SpreadsheetRead. The records are to replace the
// document's only when the whole file was read and names a field in its first line; the
// messages are then the summary, shown once they are in place; otherwise the warning. With
// `ask`, a first line with columns the import does not know is read as it answers (nothing,
// and no message, when it declines), and one that names no field but where the guesses find
// one is read too.
ImportFileResult SpreadsheetFileRead(const std::string& path, const GroupNameTable& groups,
                                     const SortKeyOrder& keys,
                                     const SpreadsheetColumnsAsk& ask = {});
// Writes the byte-order mark, the header and the viewed group's rows to the file at `path`,
// in full or not at all; the warnings to show.
// The file an export writes for the name chosen: ".csv" added when the file name has no "."
// (folders' dots do not count), so that the import dialog's "*.csv" lists it.
std::string SpreadsheetFileNamed(std::string chosen);
UserMessages SpreadsheetFileWrite(const std::string& path, InventoryRecord* anchor,
                                  const GroupView& view, const GroupNameTable& groups);
