#include "db/DatabaseFile.h"

#include "db/ParallelChunks.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"
#include "db/SortKey.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

size_t DatabaseLineBuild(const InventoryRecord* r, char out[1024]) {
    RecordTexts t;
    RecordTextsOf(r, t);
    size_t len = 0;
    for (int f = 0; f < kRecordFieldCount; ++f) {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(t.text[f]);
        const size_t start = len;
        // The field's bytes up to the first control byte; "^" cannot be held by the format
        // (it would split the field on reading) and is written as a space.
        for (size_t i = 0; i < t.length[f] && text[i] > 26; ++i)
            out[len++] = text[i] == '^' ? ' ' : static_cast<char>(text[i]);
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
            constexpr size_t kLineMax = 1024;
            // Room for typical lines; grown whenever one of the longest might not fit.
            text.resize(kLineMax + 192 * (to - from));
            size_t at = 0;
            for (size_t i = from; i < to; ++i) {
                RecordsAhead(records.data() + i, to - i);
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

// What the lines of one chunk of the text gave.
struct ChunkRead {
    size_t from = 0, to = 0; // the chunk's whole lines
    size_t first = 0;        // its first line's record number
    size_t lines = 0;
    bool foreign = false;
    bool complete = true;
};

// The first c.lines lines from c.from, each ended by a line feed, made into the batch's
// records from c.first on. Each line's fields are ended by a NUL where they lie, a field too long
// for its width cut and what follows moved up to it, so that the record's block is the line itself.
// A line of fewer than 22 fields has its block written apart, with the missing ones empty.
void ChunkParse(char* text, ChunkRead& c, RecordBatch& batch) {
    unsigned char* const p = reinterpret_cast<unsigned char*>(text);
    RecordBatch::Writer writer(batch);
    size_t record = c.first;
    size_t s = c.from;
    for (size_t line = 0; line < c.lines; ++line) {
        const size_t e =
            static_cast<size_t>(static_cast<unsigned char*>(memchr(p + s, '\n', c.to - s)) - p);
        InventoryRecord* r = batch.Record(record++);
        bool caret = false;
        unsigned groups = 0;
        size_t w = s, at = s;
        int field = 0;
        for (;;) {
            size_t j = at;
            while (j < e && !kStops.stop[p[j]]) ++j;
            const size_t n = std::min(j - at, static_cast<size_t>(RecordFieldWidth(field) - 1));
            if (w != at) memmove(p + w, p + at, n);
            w += n;
            const unsigned char stop = p[j];
            p[w++] = '\0';
            if (field >= kFieldGroup1 && n == 1 && p[w - 2] == '1')
                groups |= 1u << (field - kFieldGroup1);
            ++field;
            if (j == e) break;
            if (stop == '^')
                caret = true;
            else if (stop == '\0')
                c.foreign = true;
            at = j + 1;
            if (field == kRecordFieldCount) {
                // Bytes after the 22nd field are not read, but still tell a foreign file.
                if (memchr(p + at, '\0', e - at)) c.foreign = true;
                if (!caret && memchr(p + at, '^', e - at)) caret = true;
                break;
            }
        }
        if (e > s && !caret) c.foreign = true;
        if (field == kRecordFieldCount) {
            // Not linked yet: the word is written whole, without a read of the fresh node.
            r->text = RecordTextMake(reinterpret_cast<char*>(p + s), false, groups);
        } else if (w - s > static_cast<size_t>(field)) {
            char block[1024];
            const size_t have = w - s;
            memcpy(block, p + s, have);
            memset(block + have, 0, static_cast<size_t>(kRecordFieldCount - field));
            if (!writer.PutBlock(r, block, have + static_cast<size_t>(kRecordFieldCount - field))) {
                c.complete = false;
                c.lines = record - 1 - c.first;
                return;
            }
        }
        s = e + 1;
    }
}

// Lines of text at least this long are read in chunks on several threads.
constexpr size_t kParseChunkBytes = size_t{4} << 20;

} // namespace

DatabaseReadResult DatabaseParseInPlace(char* text, size_t size, const SortKeyOrder& keys) {
    DatabaseReadResult result;
    std::unique_ptr<char, decltype(&free)> own(text, &free);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // 0x1A at the start of a line ends the data; nothing after it is read.
    size_t end = size;
    for (size_t at = 0; at < size;) {
        const void* z = memchr(text + at, 0x1A, size - at);
        if (!z) break;
        const size_t i = static_cast<size_t>(static_cast<const char*>(z) - text);
        if (i == 0 || p[i - 1] == '\n') {
            end = i;
            break;
        }
        at = i + 1;
    }
    // Text after the last line feed is not a record, but it tells a foreign file all the same.
    size_t lines = end;
    while (lines > 0 && p[lines - 1] != '\n') --lines;
    if (lines < end) {
        if (memchr(text + lines, '\0', end - lines) || !memchr(text + lines, '^', end - lines))
            result.foreign = true;
    }
    if (lines == 0) return result;

    std::vector<ChunkRead> chunks;
    try {
        const size_t n = (lines + kParseChunkBytes - 1) / kParseChunkBytes;
        chunks.resize(n);
    } catch (const std::bad_alloc&) {
        result.complete = false;
        return result;
    }
    const size_t n = chunks.size();
    for (size_t c = 0; c < n; ++c) {
        chunks[c].from = c == 0 ? 0 : chunks[c - 1].to;
        size_t to = std::max(chunks[c].from, std::min(lines, (c + 1) * kParseChunkBytes));
        if (c + 1 == n) {
            to = lines;
        } else if (to < lines) {
            const void* lf = memchr(text + to, '\n', lines - to);
            to = static_cast<size_t>(static_cast<const char*>(lf) - text) + 1;
        }
        chunks[c].to = to;
    }
    ChunksRun(n, ParallelThreads(n), [&](size_t c) {
        ChunkRead& k = chunks[c];
        k.lines = static_cast<size_t>(std::count(text + k.from, text + k.to, '\n'));
    });
    size_t total = 0;
    for (ChunkRead& k : chunks) {
        k.first = total;
        total += k.lines;
    }
    // Without memory for every record, as many as there is memory for are read: the first
    // ones, so that what was read is kept.
    RecordBatch* batch = nullptr;
    for (size_t want = total; want > 0 && !batch; want /= 2) {
        batch = RecordBatch::New(want);
        if (!batch) continue;
        if (want < total) {
            result.complete = false;
            for (ChunkRead& k : chunks)
                k.lines = k.first >= want ? 0 : std::min(k.lines, want - k.first);
            total = want;
        }
    }
    if (!batch) {
        result.complete = false;
        return result;
    }
    // The text is the records' storage from here on: the batch frees it.
    if (!batch->Adopt(own.release())) {
        batch->Unused(0);
        result.complete = false;
        return result;
    }
    ChunksRun(n, ParallelThreads(n), [&](size_t c) { ChunkParse(text, chunks[c], *batch); });
    std::vector<InventoryRecord*> records;
    size_t used = 0;
    for (const ChunkRead& k : chunks) {
        result.foreign = result.foreign || k.foreign;
        if (!k.complete) result.complete = false;
    }
    // What was read up to memory running out is kept, nothing after it.
    size_t keep = 0;
    for (const ChunkRead& k : chunks) {
        keep = k.first + k.lines;
        if (!k.complete) break;
    }
    for (; keep > 0; keep /= 2) {
        try {
            records.reserve(keep);
            break;
        } catch (const std::bad_alloc&) {
            result.complete = false;
        }
    }
    for (const ChunkRead& k : chunks)
        for (size_t i = 0; i < k.lines && records.size() < keep; ++i)
            records.push_back(batch->Record(k.first + i));
    used = records.size();
    // Records past the first chunk that ran out of memory are not used; nor are those
    // within it past its end.
    if (used < total) {
        for (size_t i = records.size(); i < total; ++i) RecordTextSet(batch->Record(i), 0);
        batch->Unused(records.size());
    }
    if (records.empty()) return result;
    result.first = ListGather(ListBuildTaking(records, keys));
    return result;
}

DatabaseReader::DatabaseReader(const SortKeyOrder& keys) {
    std::copy(std::begin(keys), std::end(keys), std::begin(keys_));
}

DatabaseReader::~DatabaseReader() {
    free(text_);
}

void DatabaseReader::Feed(const char* data, size_t size) {
    if (!complete_ || size == 0) return;
    if (size_ + size > room_) {
        const size_t room = std::max(size_ + size, room_ * 2);
        char* grown = static_cast<char*>(realloc(text_, room));
        if (!grown) {
            complete_ = false;
            return;
        }
        text_ = grown;
        room_ = room;
        LargePagesAdvise(text_, room_);
    }
    memcpy(text_ + size_, data, size);
    size_ += size;
}

InventoryRecord* DatabaseReader::Finish() {
    char* text = text_;
    text_ = nullptr;
    const size_t size = size_;
    size_ = room_ = 0;
    if (!text) return nullptr;
    const DatabaseReadResult result = DatabaseParseInPlace(text, size, keys_);
    complete_ = complete_ && result.complete;
    foreign_ = result.foreign;
    return result.first;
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
    // The whole file in one buffer that becomes the records' storage: sized by the file, and
    // grown should the file grow while it is read.
    struct stat st;
    size_t room = fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1
                                                        : size_t{64} << 10;
    char* text = static_cast<char*>(malloc(room));
    DatabaseReadResult result;
    if (!text) {
        result.complete = false;
        return result;
    }
    // The records' fields are read in sort order, all over the text: large pages spare the
    // walks a miss of the address cache at nearly every record.
    LargePagesAdvise(text, room);
    size_t size = 0;
    bool readFailed = false;
    // A large file is read in pieces on several threads, each with its own offset: the system
    // sets up the buffer's fresh pages as it fills them, and that is most of a read's time.
    // What the file holds beyond the size taken is read after, as a small file is.
    constexpr size_t kPiece = size_t{8} << 20;
    const size_t known = room - 1;
    if (known >= 2 * kPiece && lseek(fd, 0, SEEK_CUR) == 0) {
        const size_t pieces = (known + kPiece - 1) / kPiece;
        std::vector<char> whole(pieces, 0);
        try {
            ChunksRun(pieces, ParallelThreads(pieces), [&](size_t k) {
                size_t at = k * kPiece;
                const size_t end = std::min(known, at + kPiece);
                while (at < end) {
                    const ssize_t n = pread(fd, text + at, end - at, static_cast<off_t>(at));
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) return;
                    at += static_cast<size_t>(n);
                }
                whole[k] = 1;
            });
        } catch (const std::bad_alloc&) {
        }
        if (std::all_of(whole.begin(), whole.end(), [](char w) { return w != 0; }) &&
            lseek(fd, static_cast<off_t>(known), SEEK_SET) == static_cast<off_t>(known))
            size = known;
        else if (lseek(fd, 0, SEEK_SET) != 0)
            readFailed = true;
    }
    for (; !readFailed;) {
        if (size == room) {
            char* grown = static_cast<char*>(realloc(text, room * 2));
            if (!grown) {
                readFailed = true;
                break;
            }
            text = grown;
            room *= 2;
        }
        const ssize_t n = read(fd, text + size, room - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readFailed = true;
        if (n <= 0) break;
        size += static_cast<size_t>(n);
    }
    result = DatabaseParseInPlace(text, size, keys);
    if (readFailed) result.complete = false;
    return result;
}

SaveResult DatabaseSave(const std::string& path, InventoryRecord* anchor) {
    return FileReplace(path, [&](int fd) { return DatabaseWrite(fd, anchor); });
}
