#include "db/DatabaseFile.h"

#include "app/AppState.h"
#include "app/WindowSystem.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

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
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        size_t n = DatabaseLineBuild(r, line);
        buffer.append(line, n);
        total += static_cast<off_t>(n);
        if (buffer.size() >= kChunk) {
            if (!WriteAll(fd, buffer.data(), buffer.size())) return false;
            buffer.clear();
        }
    }
    if (!WriteAll(fd, buffer.data(), buffer.size())) return false;
    return ftruncate(fd, total) == 0;
}

DatabaseReader::DatabaseReader() = default;

DatabaseReader::~DatabaseReader() {
    if (pending_) RecordFree(pending_);
}

void DatabaseReader::EndLine() {
    if (pending_) records_.push_back(pending_);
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
            pending_ = RecordAlloc();
            if (!pending_) {
                complete_ = false;
                ended_ = true;
                break;
            }
            RecordClear(pending_);
            StartField();
        }
        if (field_ >= kRecordFieldCount) {
            // Bytes after the 22nd field are ignored up to the line's end.
            const void* lf = memchr(p + i, '\n', size - i);
            if (!lf) break;
            i = static_cast<size_t>(static_cast<const unsigned char*>(lf) - p);
        } else {
            size_t j = i;
            while (j < size && !kStops.stop[p[j]]) ++j;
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
            // The separator or any other control byte (a carriage return, say) ends the
            // field; a line feed stays, so the rest of a short line comes out empty.
            ++field_;
            StartField();
        }
        ++i;
    }
}

InventoryRecord* DatabaseReader::Finish() {
    // Text after the last line feed is not a record.
    if (pending_) RecordFree(pending_);
    pending_ = nullptr;
    ended_ = true;
    InventoryRecord* first = ListBuild(records_);
    records_.clear();
    return first;
}

InventoryRecord* DatabaseParse(const char* data, size_t size) {
    DatabaseReader reader;
    reader.Feed(data, size);
    return reader.Finish();
}

InventoryRecord* DatabaseRead(int fd) {
    WS().WaitPointer(true);
    DatabaseReader reader;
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
    WS().WaitPointer(false);
    StartupLoading() = false;
    // Saving a part as if it were the whole would lose the rest, so the user must know.
    if (readFailed || !reader.complete())
        WarningMessage("Only part of the database could be read; saving it now would lose "
                       "the rest.");
    return first;
}

SaveResult FileReplace(const std::string& path, const std::function<bool(int fd)>& writer) {
    if (path.empty()) return SaveResult::OpenFailed;
    // The rename would replace a file that may not be written (read-only, or a folder), so
    // an existing file must open for writing first.
    int probe = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe >= 0)
        close(probe);
    else if (errno != ENOENT)
        return SaveResult::OpenFailed;
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return SaveResult::OpenFailed;
    // The new file keeps the old one's permissions, or the usual ones for a new file.
    struct stat st;
    mode_t mode;
    if (stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    (void)fchmod(fd, mode);
    bool ok = writer(fd) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(temp.c_str());
        return SaveResult::WriteFailed;
    }
    return SaveResult::Ok;
}

SaveResult FileReplace(const std::string& path, const std::string& text) {
    return FileReplace(path, [&](int fd) { return WriteAll(fd, text.data(), text.size()); });
}

SaveResult DatabaseSave(const std::string& path, InventoryRecord* anchor) {
    return FileReplace(path, [&](int fd) { return DatabaseWrite(fd, anchor); });
}
