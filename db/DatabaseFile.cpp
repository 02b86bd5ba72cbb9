#include "db/DatabaseFile.h"

#include "app/AppState.h"
#include "app/WindowSystem.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

size_t DatabaseLineBuild(const InventoryRecord* r, char out[1024]) {
    size_t len = 0;
    for (int f = 0; f < kRecordFieldCount; ++f) {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(RecordField(r, f));
        size_t start = len;
        // The field's bytes up to the first control byte (normally its terminator).
        size_t width = static_cast<size_t>(RecordFieldWidth(f)) - 1;
        for (size_t i = 0; i < width && text[i] > 26; ++i) {
            // "^" cannot be held by the format; it would split the field on reading.
            out[len++] = text[i] == '^' ? ' ' : static_cast<char>(text[i]);
        }
        while (len > start && out[len - 1] == ' ') --len;
        if (f + 1 < kRecordFieldCount) out[len++] = '^';
    }
    out[len++] = '\n';
    return len;
}

bool DatabaseWrite(int fd, InventoryRecord* anchor) {
    // Lines are gathered into one buffer and written in large pieces.
    constexpr size_t kChunk = 64 * 1024;
    std::string buffer;
    buffer.reserve(kChunk + 1024);
    off_t total = 0;
    char line[1024];
    bool written = true;
    constexpr off_t kSyncStep = off_t{8} << 20;
    off_t synced = 0;
    ListForEach(anchor, [&](const InventoryRecord* r) {
        if (!written) return;
        size_t n = DatabaseLineBuild(r, line);
        buffer.append(line, n);
        total += static_cast<off_t>(n);
        if (buffer.size() >= kChunk) {
            written = FileWriteAll(fd, buffer.data(), buffer.size());
            buffer.clear();
            // The disk starts on what is written while the rest is being built, so that the
            // flush before the rename has less to wait for. Only a hint: its failure is not
            // the write's.
            if (total - synced >= kSyncStep) {
                sync_file_range(fd, synced, total - synced, SYNC_FILE_RANGE_WRITE);
                synced = total;
            }
        }
    });
    if (!written || !FileWriteAll(fd, buffer.data(), buffer.size())) return false;
    return FileTruncate(fd, total);
}

DatabaseReader::DatabaseReader(const SortKeyOrder& keys) : builder_(keys) {}

DatabaseReader::~DatabaseReader() {
    if (pending_) RecordFree(pending_);
}

void DatabaseReader::EndLine() {
    if (lineHasBytes_ && !lineHasCaret_) foreign_ = true;
    if (pending_ && !builder_.Add(pending_)) {
        // No memory for one more record: what was read so far is kept.
        RecordFree(pending_);
        complete_ = false;
        ended_ = true;
    }
    pending_ = nullptr;
    field_ = 0;
    lineStart_ = true;
}

namespace {

// Bytes that end a field: the separator and every control byte up to 0x1A.
struct StopTable {
    bool stop[256];
    constexpr StopTable() : stop() {
        for (int c = 0; c <= 26; ++c) stop[c] = true;
        stop[static_cast<unsigned char>('^')] = true;
    }
};
constexpr StopTable kStops;

// The position of the first byte at or after `i` that ends a field, or `size`.
size_t FieldEnd(const unsigned char* p, size_t i, size_t size) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: a byte ends a field when it is "^" or at most 26.
    const __m128i caret = _mm_set1_epi8('^');
    const __m128i control = _mm_set1_epi8(26);
    while (i + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i stops =
            _mm_or_si128(_mm_cmpeq_epi8(v, caret), _mm_cmpeq_epi8(_mm_min_epu8(v, control), v));
        const int mask = _mm_movemask_epi8(stops);
        if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#endif
    while (i < size && !kStops.stop[p[i]]) ++i;
    return i;
}

} // namespace

void DatabaseReader::StartField() {
    if (field_ < kRecordFieldCount) {
        out_ = RecordField(pending_, field_);
        room_ = static_cast<size_t>(RecordFieldWidth(field_) - 1);
    }
}

void DatabaseReader::Feed(const char* data, size_t size) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size && !ended_) {
        if (lineStart_) {
            // 0x1A at the start of a line ends the data; nothing after it is read.
            if (p[i] == 0x1A) {
                ended_ = true;
                break;
            }
            lineStart_ = false;
            lineHasBytes_ = p[i] != '\n';
            lineHasCaret_ = false;
            pending_ = RecordAllocClear();
            if (!pending_) {
                complete_ = false;
                ended_ = true;
                break;
            }
            StartField();
        }
        if (field_ >= kRecordFieldCount) {
            // Bytes after the 22nd field are ignored up to the line's end.
            const void* lf = memchr(p + i, '\n', size - i);
            const size_t end =
                lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - p) : size;
            if (memchr(p + i, '\0', end - i)) foreign_ = true;
            if (!lineHasCaret_ && memchr(p + i, '^', end - i)) lineHasCaret_ = true;
            i = end;
            if (!lf) break;
        } else {
            const size_t j = FieldEnd(p, i, size);
            // A field too long for its width (a file written elsewhere) is cut.
            size_t n = std::min(j - i, room_);
            memcpy(out_, p + i, n);
            out_ += n;
            room_ -= n;
            i = j;
            if (i == size) break;
        }
        if (p[i] == '\n') {
            EndLine();
        } else {
            if (p[i] == '^')
                lineHasCaret_ = true;
            else if (p[i] == '\0')
                foreign_ = true;
            // The separator or any other control byte (a carriage return, say) ends the
            // field; a line feed stays, so the rest of a short line comes out empty.
            ++field_;
            StartField();
        }
        ++i;
    }
}

InventoryRecord* DatabaseReader::Finish() {
    // Text after the last line feed is not a record, but it tells a foreign file all the same.
    if (!lineStart_ && lineHasBytes_ && !lineHasCaret_) foreign_ = true;
    if (pending_) RecordFree(pending_);
    pending_ = nullptr;
    ended_ = true;
    return builder_.Finish();
}

InventoryRecord* DatabaseParse(const char* data, size_t size, const SortKeyOrder& keys) {
    DatabaseReader reader(keys);
    reader.Feed(data, size);
    return reader.Finish();
}

int DatabaseOpen(const std::string& path) {
    if (path.empty()) return -1;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; blocking again keeps read() plain.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

InventoryRecord* DatabaseRead(int fd, const SortKeyOrder& keys, bool* foreign) {
    WS().WaitPointer(true);
    DatabaseReader reader(keys);
    static char block[64 * 1024];
    bool readFailed = false;
    for (;;) {
        ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readFailed = true;
        if (n <= 0) break;
        reader.Feed(block, static_cast<size_t>(n));
    }
    InventoryRecord* first = reader.Finish();
    if (foreign) *foreign = reader.foreign();
    WS().WaitPointer(false);
    StartupLoading() = false;
    // Saving a part as if it were the whole would lose the rest, so the user must know.
    if (readFailed || !reader.complete())
        WarningMessage("Only part of the database could be read; saving it now would lose "
                       "the rest.");
    return first;
}

SaveResult DatabaseSave(const std::string& path, InventoryRecord* anchor) {
    return FileReplace(path, [&](int fd) { return DatabaseWrite(fd, anchor); });
}
