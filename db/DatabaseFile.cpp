#include "db/DatabaseFile.h"

#include "db/ParallelChunks.h"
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
        const size_t width = static_cast<size_t>(RecordFieldWidth(f)) - 1;
        size_t i = 0;
#if defined(__SSE2__)
        // Sixteen bytes at a time while they lie inside the field: each is stored with "^"
        // turned into a space, and the first control byte ends the field. A line is at most
        // 682 bytes, so the stores never reach past `out`.
        const __m128i caret = _mm_set1_epi8('^');
        const __m128i swap = _mm_set1_epi8('^' ^ ' ');
        const __m128i control = _mm_set1_epi8(26);
        bool ended = false;
        for (; i + 16 <= width; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            const __m128i fixed = _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, caret), swap));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + len), fixed);
            const int stops = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
            if (stops != 0) {
                len += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(stops)));
                ended = true;
                break;
            }
            len += 16;
        }
        if (!ended)
#endif
            for (; i < width && text[i] > 26; ++i) {
                // "^" cannot be held by the format; it would split the field on reading.
                out[len++] = text[i] == '^' ? ' ' : static_cast<char>(text[i]);
            }
        while (len > start && out[len - 1] == ' ') --len;
        if (f + 1 < kRecordFieldCount) out[len++] = '^';
    }
    out[len++] = '\n';
    return len;
}

namespace {

// Writes the file's bytes in pieces of at most 64 KiB, and has the disk start on each 8 MiB
// written while the rest is built, so that the flush before the rename has less to wait for
// (only a hint: its failure is not the write's).
struct DatabaseOut {
    int fd;
    off_t total = 0;
    off_t synced = 0;
    bool Put(const char* data, size_t size) {
        constexpr size_t kPiece = 64 * 1024;
        constexpr off_t kSyncStep = off_t{8} << 20;
        for (size_t at = 0; at < size; at += kPiece) {
            const size_t n = std::min(kPiece, size - at);
            if (!FileWriteAll(fd, data + at, n)) return false;
            total += static_cast<off_t>(n);
            if (total - synced >= kSyncStep) {
                sync_file_range(fd, synced, total - synced, SYNC_FILE_RANGE_WRITE);
                synced = total;
            }
        }
        return true;
    }
};

} // namespace

bool DatabaseWrite(int fd, InventoryRecord* anchor, size_t chunkRecords) {
    DatabaseOut out{fd};
    chunkRecords = std::max<size_t>(1, chunkRecords);
    const std::vector<InventoryRecord*>* order = ListOrder(anchor);
    if (order && order->size() > chunkRecords) {
        // A long list: its lines are built a chunk of records at a time on several threads,
        // and written in list order.
        const std::vector<InventoryRecord*>& records = *order;
        const size_t n = records.size();
        auto build = [&](size_t chunk, std::string& text) {
            const size_t from = chunk * chunkRecords;
            const size_t to = std::min(n, from + chunkRecords);
            constexpr size_t kAhead = 6;
            constexpr size_t kLineMax = 1024;
            // Room for typical lines; grown whenever one of the longest might not fit.
            text.resize(kLineMax + 192 * (to - from));
            size_t at = 0;
            for (size_t i = from; i < to; ++i) {
                if (i + kAhead < to) RecordPrefetch(records[i + kAhead]);
                if (text.size() - at < kLineMax) text.resize(text.size() + text.size() / 2);
                at += DatabaseLineBuild(records[i], text.data() + at);
            }
            text.resize(at);
        };
        auto put = [&](const std::string& text) { return out.Put(text.data(), text.size()); };
        const size_t chunks = (n + chunkRecords - 1) / chunkRecords;
        try {
            if (!ChunksInOrder(chunks, ParallelThreads(chunks), build, put)) return false;
            return FileTruncate(fd, out.total);
        } catch (const std::bad_alloc&) {
            // No memory for the chunks: the file is written again from its start, one line
            // after the other, as a short list is.
            if (lseek(fd, 0, SEEK_SET) != 0) return false;
            out = DatabaseOut{fd};
        }
    }
    std::string buffer;
    buffer.reserve(64 * 1024);
    char line[1024];
    bool written = true;
    ListForEach(anchor, [&](const InventoryRecord* r) {
        if (!written) return;
        buffer.append(line, DatabaseLineBuild(r, line));
        if (buffer.size() > 63 * 1024) {
            written = out.Put(buffer.data(), buffer.size());
            buffer.clear();
        }
    });
    if (!written || !out.Put(buffer.data(), buffer.size())) return false;
    return FileTruncate(fd, out.total);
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

DatabaseReadResult DatabaseRead(int fd, const SortKeyOrder& keys) {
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
    DatabaseReadResult result;
    result.first = reader.Finish();
    result.complete = !readFailed && reader.complete();
    result.foreign = reader.foreign();
    return result;
}

SaveResult DatabaseSave(const std::string& path, InventoryRecord* anchor) {
    return FileReplace(path, [&](int fd) { return DatabaseWrite(fd, anchor); });
}
