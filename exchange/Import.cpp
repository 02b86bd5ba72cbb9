#include "exchange/Import.h"

#include "app/AppState.h"
#include "app/WindowSystem.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"
#include "exchange/ExchangeStrings.h"
#include "settings/FileCommands.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr unsigned char kCtrlZ = 0x1A;

// Bytes that end a field's text: everything below 0x1B; in columns also the caret.
inline bool Stops(unsigned char c) {
    return c < 0x1B;
}

// Copies up to `n` bytes of field text from `src` into field `f`, stopping early at a
// stop byte (and at a caret when `caretStops`), cut to the field's capacity.
void FieldTake(InventoryRecord* r, int f, const unsigned char* src, size_t n, bool caretStops) {
    char* out = RecordField(r, f);
    const size_t room = static_cast<size_t>(RecordFieldWidth(f) - 1);
    n = std::min(n, room);
    size_t i = 0;
    for (; i < n; ++i) {
        const unsigned char c = src[i];
        if (Stops(c)) break;
        if (c == '^') {
            if (caretStops) break;
            out[i] = ' '; // the database file cannot hold a caret
            continue;
        }
        out[i] = static_cast<char>(c);
    }
    out[i] = '\0';
}

// Line framing shared by both parsers: the line at `pos` without its line feed (only its
// first kImportLineMax bytes), and where the next line starts.
ParseOutcome LineFind(const char* text, size_t size, size_t pos, const unsigned char*& line,
                      size_t& length, size_t& next) {
    if (pos >= size) return ParseOutcome::NeedMore;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text) + pos;
    if (*p == kCtrlZ) return ParseOutcome::Ended;
    const void* lf = memchr(p, '\n', size - pos);
    if (!lf) return ParseOutcome::NeedMore;
    line = p;
    length = static_cast<size_t>(static_cast<const unsigned char*>(lf) - p);
    next = pos + length + 1;
    // A CR right after the line feed belongs to this line's end: the export ends its lines
    // with LF CR, and its files must read back.
    if (next < size && text[next] == '\r') ++next;
    length = std::min(length, kImportLineMax);
    return ParseOutcome::Parsed;
}

} // namespace

ParseOutcome ColumnsParse(InventoryRecord* r, const char* text, size_t size, size_t& pos) {
    const unsigned char* line;
    size_t length, next;
    const ParseOutcome outcome = LineFind(text, size, pos, line, length, next);
    if (outcome != ParseOutcome::Parsed) return outcome;
    const FieldLayout& layout = CurrentFieldLayout();
    for (int f = 0; f < kFieldIdCount; ++f) {
        const int c = layout.position[f];
        const int w = layout.width[f];
        if (c <= 0 || w <= 0) continue;
        const size_t start = static_cast<size_t>(c - 1);
        // A field that starts at or past the line feed is empty.
        if (start >= length) continue;
        FieldTake(r, f, line + start, std::min(static_cast<size_t>(w), length - start), true);
    }
    pos = next;
    return ParseOutcome::Parsed;
}

ParseOutcome CommaParse(InventoryRecord* r, const char* text, size_t size, size_t& pos) {
    const unsigned char* line;
    size_t length, next;
    const ParseOutcome outcome = LineFind(text, size, pos, line, length, next);
    if (outcome != ParseOutcome::Parsed) return outcome;
    const FieldLayout& layout = CurrentFieldLayout();
    // Field numbers wanted, smallest first, so one walk over the line finds them all.
    int order[kFieldIdCount];
    int wanted = 0;
    for (int f = 0; f < kFieldIdCount; ++f)
        if (layout.position[f] > 0) order[wanted++] = f;
    std::sort(order, order + wanted,
              [&](int a, int b) { return layout.position[a] < layout.position[b]; });
    // One walk over the line: `p` is at the start of field number `field`, or inside it.
    const unsigned char* p = line;
    const unsigned char* const end = line + length;
    int field = 1;
    for (int k = 0; k < wanted; ++k) {
        const int f = order[k];
        const int n = layout.position[f];
        while (field < n) {
            p = static_cast<const unsigned char*>(memchr(p, ',', static_cast<size_t>(end - p)));
            // A field number beyond the line's last field gives an empty field.
            if (!p) break;
            ++p;
            ++field;
        }
        if (!p) break;
        char* out = RecordField(r, f);
        const size_t room = static_cast<size_t>(RecordFieldWidth(f) - 1);
        size_t i = 0;
        for (const unsigned char* q = p; q < end && i < room; ++q) {
            const unsigned char c = *q;
            if (c == ',' || Stops(c)) break;
            out[i++] = c == '^' ? ' ' : static_cast<char>(c); // the file cannot hold a caret
        }
        out[i] = '\0';
    }
    pos = next;
    return ParseOutcome::Parsed;
}

ImportReader::ImportReader(LayoutKind kind) : kind_(kind), builder_(CurrentSettings().SortKeys) {}

ImportReader::~ImportReader() {
    for (InventoryRecord* r : records_) RecordFree(r);
}

bool ImportReader::Lines(const char* text, size_t size, size_t& pos) {
    for (;;) {
        InventoryRecord* r = RecordAlloc();
        if (!r) {
            complete_ = false;
            ended_ = true;
            return false;
        }
        RecordClear(r);
        const ParseOutcome outcome = kind_ == LayoutKind::Columns ? ColumnsParse(r, text, size, pos)
                                                                  : CommaParse(r, text, size, pos);
        if (outcome == ParseOutcome::Parsed) {
            try {
                records_.push_back(r);
            } catch (const std::bad_alloc&) {
                RecordFree(r);
                complete_ = false;
                ended_ = true;
                return false;
            }
            if (keyed_ && !builder_.Add(r)) keyed_ = false;
            continue;
        }
        RecordFree(r);
        if (outcome == ParseOutcome::Ended) {
            // Nothing after a line that begins with Ctrl-Z is imported.
            ended_ = true;
            return false;
        }
        return true;
    }
}

void ImportReader::Feed(const char* data, size_t size) {
    if (ended_ || size == 0) return;
    // The CR of an LF CR line end that the last piece split.
    if (crMayFollow_) {
        crMayFollow_ = false;
        if (*data == '\r') {
            ++data;
            --size;
        }
    }
    if (!carry_.empty()) {
        // Complete the line carried over from the pieces before.
        const void* lf = memchr(data, '\n', size);
        const size_t take = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : size;
        // Only the first kImportLineMax bytes of a line are looked at.
        if (carry_.size() < kImportLineMax)
            carry_.append(data, std::min(take, kImportLineMax - carry_.size()));
        if (!lf) return;
        carry_.push_back('\n');
        size_t pos = 0;
        const bool more = Lines(carry_.data(), carry_.size(), pos);
        carry_.clear();
        if (!more) return;
        data += take + 1;
        size -= take + 1;
        if (size == 0) {
            crMayFollow_ = true;
            return;
        }
        if (*data == '\r') {
            ++data;
            --size;
        }
    }
    size_t pos = 0;
    if (!Lines(data, size, pos)) return;
    if (pos < size)
        carry_.assign(data + pos, std::min(size - pos, kImportLineMax));
    else
        crMayFollow_ = size > 0 && data[size - 1] == '\n';
}

InventoryRecord* ImportReader::Finish() {
    // Bytes after the last line feed are not imported.
    carry_.clear();
    ended_ = true;
    InventoryRecord* first =
        keyed_ ? builder_.Finish() : ListBuildUnkeyed(records_, CurrentSettings().SortKeys);
    records_.clear();
    return first;
}

InventoryRecord* ImportParse(const char* data, size_t size, LayoutKind kind) {
    ImportReader reader(kind);
    reader.Feed(data, size);
    return reader.Finish();
}

InventoryRecord* ImportRead(int fd, LayoutKind kind, bool* complete) {
    ImportReader reader(kind);
    static char block[64 * 1024];
    bool readFailed = false;
    try {
        for (;;) {
            const ssize_t n = read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readFailed = true;
            if (n <= 0) break;
            reader.Feed(block, static_cast<size_t>(n));
        }
        InventoryRecord* first = reader.Finish();
        if (complete) *complete = !readFailed && reader.complete();
        return first;
    } catch (const std::bad_alloc&) {
        // No memory for a long line: the import fails as a read does; the reader frees
        // the records it holds.
        if (complete) *complete = false;
        return nullptr;
    }
}

void ImportInstall(InventoryRecord* first, const std::string& fileName) {
    App().currentFileName = fileName;
    // A later Save must not write the database over the file it was imported from.
    App().importedUnsaved = true;
    ListFreeAll(App().anchor);
    App().anchor = first;
    WS().PostRefill();
    TitleUpdate();
}

void ImportOpen(LayoutKind kind) {
    // The records about to be replaced may hold unsaved changes; a save the user asked for
    // that did not happen stops the import.
    if (!UnsavedChangesResolve()) return;
    const std::optional<std::string> chosen = OpenFileAsk(kStrImport, kStrImportPattern);
    if (!chosen) return;

    // Only a regular file is read: a folder cannot be, and a device or pipe could block or
    // never end.
    const int fd = DatabaseOpen(*chosen);
    if (fd < 0) {
        WarningMessage("Can't open input file in ImportOpen");
        return;
    }
    // The file is read whole before anything is replaced, so a failed read loses nothing.
    bool complete = true;
    InventoryRecord* first = ImportRead(fd, kind, &complete);
    close(fd);
    if (!complete) {
        ListFreeAll(first);
        WarningMessage("Can't read input file in ImportOpen");
        return;
    }
    ImportInstall(first, *chosen);
}
