#include "exchange/Export.h"

#include "db/ParallelChunks.h"
#include "db/RecordList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kLineEnd[] = "\n\r"; // LF CR, in that order

// Output gathered into large pieces and written at most 64 KiB at a time; the first failed
// write is remembered. Every 8 MiB written the disk is asked to start on them while the rest
// is built, so that the flush before the file is put in place has less to wait for (only a
// hint: its failure is not the write's).
class Output {
  public:
    explicit Output(int fd) : fd_(fd) { buffer_.reserve(kPiece + 2048); }
    std::string& Text() { return buffer_; }
    void Flush(bool always = false) {
        if (!always && buffer_.size() < kPiece) return;
        WriteAll(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    bool Done() {
        Flush(true);
        return ok_;
    }
    // Writes `size` bytes at `data` after what was written before.
    bool Put(const char* data, size_t size) {
        for (size_t at = 0; ok_ && at < size; at += kPiece)
            WriteAll(data + at, std::min(kPiece, size - at));
        return ok_;
    }
    off_t Total() const { return total_; }

  private:
    void WriteAll(const char* p, size_t n) {
        constexpr off_t kSyncStep = off_t{8} << 20;
        while (ok_ && n > 0) {
            const ssize_t w = write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok_ = false;
                break;
            }
            p += w;
            n -= static_cast<size_t>(w);
            total_ += w;
        }
        if (ok_ && total_ - synced_ >= kSyncStep) {
            sync_file_range(fd_, synced_, total_ - synced_, SYNC_FILE_RANGE_WRITE);
            synced_ = total_;
        }
    }
    static constexpr size_t kPiece = 64 * 1024;
    int fd_;
    std::string buffer_;
    bool ok_ = true;
    off_t total_ = 0;
    off_t synced_ = 0;
};

// The fields to write, in line order: for each position 1 to 16 the fields placed there.
int WrittenFields(const FieldLayout& layout, int order[kFieldIdCount]) {
    int count = 0;
    for (int k = 1; k <= kFieldIdCount; ++k)
        for (int f = 0; f < kFieldIdCount; ++f)
            if (layout.position[f] == k && count < kFieldIdCount) order[count++] = f;
    return count;
}

// Calls `handle` for each record of the viewed group: from ViewFirst until ViewNext gives
// back its own argument.
template <typename Handle>
void ViewWalk(InventoryRecord* anchor, const GroupView& view, Handle handle) {
    InventoryRecord* previous = nullptr;
    for (InventoryRecord* r = ViewFirst(anchor, view); r && r != previous; r = ViewNext(r, view)) {
        handle(r);
        previous = r;
    }
}

// The list's order, when the walk of the viewed group can be done over it in chunks of
// `chunkRecords`: it is longer than one chunk, and the walk starts at a record of the viewed
// group, so that it visits exactly the order's records in that group. Null otherwise (no
// record, or none in the group, where the walk takes the list's first record alone).
const std::vector<InventoryRecord*>* ViewOrder(InventoryRecord* anchor, const GroupView& view,
                                               size_t chunkRecords) {
    InventoryRecord* first = ViewFirst(anchor, view);
    if (!first || !InViewedGroup(first, view)) return nullptr;
    const std::vector<InventoryRecord*>* order = ListOrder(first);
    return order && order->size() > chunkRecords ? order : nullptr;
}

// Calls `handle` for each record of the viewed group among records [from, to) of `order`,
// reading ahead.
template <typename Handle>
void ViewChunkWalk(const std::vector<InventoryRecord*>& order, size_t from, size_t to,
                   const GroupView& view, Handle handle) {
    for (size_t i = from; i < to; ++i) {
        RecordsAhead(order.data() + i, to - i);
        const InventoryRecord* r = order[i];
        if (InViewedGroup(r, view)) handle(r);
    }
}

// Each byte as SeparatorsTranslate leaves it.
struct TranslateTable {
    char to[256];
    constexpr TranslateTable() : to() {
        for (int c = 0; c < 256; ++c) to[c] = static_cast<char>(c);
        to[static_cast<unsigned char>(',')] = ';';
        to[static_cast<unsigned char>('^')] = ',';
    }
};
constexpr TranslateTable kTranslate;

// Room for the longest comma-delimited line (every field full, a separator between two, the
// line end: 640 bytes).
constexpr size_t kCommaLineMax = 1024;

// One comma-delimited line of `r` with its line end at `out`; returns its length. The
// values are joined by carets and the whole line translated, then the last separator is
// dropped: the same as copying each value translated with a comma between two values.
size_t CommaLineBuild(const InventoryRecord* r, const int* order, int count, char* out) {
    char* p = out;
    for (int k = 0; k < count; ++k) {
        if (k > 0) *p++ = ',';
        const char* value = RecordField(r, order[k]);
        const size_t n = RecordFieldHeldLength(r, order[k]);
        for (size_t i = 0; i < n; ++i) p[i] = kTranslate.to[static_cast<unsigned char>(value[i])];
        p += n;
    }
    *p++ = kLineEnd[0];
    *p++ = kLineEnd[1];
    return static_cast<size_t>(p - out);
}

// A columnar line: its fields, their widths and its length with the line end; `blank` is a
// line of spaces with the line end, copied under every line before its values.
struct ColumnsLine {
    int count = 0;
    int field[kFieldIdCount];
    size_t width[kFieldIdCount];
    size_t length = 0;
    std::string blank;

    explicit ColumnsLine(const FieldLayout& layout) {
        count = WrittenFields(layout, field);
        for (int k = 0; k < count; ++k) {
            width[k] = static_cast<size_t>(std::max(layout.width[field[k]], 0));
            length += width[k];
        }
        length += 2;
        blank.assign(length - 2, ' ');
        blank.append(kLineEnd, 2);
    }
    void Build(const InventoryRecord* r, char* out) const {
        std::memcpy(out, blank.data(), length);
        RecordTexts t;
        RecordTextsOf(r, t);
        for (int k = 0; k < count; ++k) {
            const int f = field[k];
            const size_t n = std::min<size_t>(t.length[f], width[k]);
            std::memcpy(out, t.text[f], n);
            out += width[k];
        }
    }
};

// Builds the lines of the viewed group's records in chunks of `chunkRecords` of `order` on
// several threads, `build(r, text, at)` appending one record's line at text[at] and giving
// the new end (text grown by the builder as it needs), and writes them in order. False when
// a write failed. Throws std::bad_alloc when there is no memory for the chunks; `out` has
// then written at most a beginning of the same bytes.
template <typename Build>
bool ChunksWrite(Output& out, const std::vector<InventoryRecord*>& order, const GroupView& view,
                 size_t chunkRecords, size_t reserve, Build build) {
    const size_t n = order.size();
    const size_t chunks = (n + chunkRecords - 1) / chunkRecords;
    auto chunkBuild = [&](size_t chunk, std::string& text) {
        const size_t from = chunk * chunkRecords;
        const size_t to = std::min(n, from + chunkRecords);
        text.resize(reserve * (to - from));
        size_t at = 0;
        ViewChunkWalk(order, from, to, view,
                      [&](const InventoryRecord* r) { at = build(r, text, at); });
        text.resize(at);
    };
    auto take = [&](const std::string& text) { return out.Put(text.data(), text.size()); };
    return ChunksInOrder(chunks, ParallelThreads(chunks), chunkBuild, take);
}

// After a chunked write that ran out of memory: the file is written again from its start.
bool OutputRestart(Output& out, int fd) {
    if (out.Total() > 0 && lseek(fd, 0, SEEK_SET) != 0) return false;
    out = Output(fd);
    return true;
}

// The records of a columnar chunk: as asked, but not so many that a chunk of long lines
// takes more than a few megabytes.
size_t ColumnsChunkRecords(size_t chunkRecords, size_t lineLength) {
    constexpr size_t kChunkBytes = size_t{4} << 20;
    return std::max<size_t>(1, std::min(chunkRecords, kChunkBytes / lineLength));
}

// WidthsMeasure over the fields marked in `wanted`; the others stay 0.
void FieldsMeasure(InventoryRecord* anchor, const GroupView& view, const bool wanted[kFieldIdCount],
                   int lengths[kFieldIdCount], size_t chunkRecords) {
    int fields[kFieldIdCount];
    int count = 0;
    for (int f = 0; f < kFieldIdCount; ++f) {
        lengths[f] = 0;
        if (wanted[f]) fields[count++] = f;
    }
    if (count == 0) return;
    auto take = [&](int* into, const InventoryRecord* r) {
        RecordTexts t;
        RecordTextsOf(r, t);
        for (int k = 0; k < count; ++k) {
            const int f = fields[k];
            into[f] = std::max(into[f], static_cast<int>(t.length[f]));
        }
    };
    if (const std::vector<InventoryRecord*>* order = ViewOrder(anchor, view, chunkRecords)) {
        try {
            const size_t n = order->size();
            const size_t chunks = (n + chunkRecords - 1) / chunkRecords;
            std::vector<int> measured(chunks * kFieldIdCount, 0);
            ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
                int* into = measured.data() + c * kFieldIdCount;
                const size_t from = c * chunkRecords;
                ViewChunkWalk(*order, from, std::min(n, from + chunkRecords), view,
                              [&](const InventoryRecord* r) { take(into, r); });
            });
            for (size_t c = 0; c < chunks; ++c)
                for (int f = 0; f < kFieldIdCount; ++f)
                    lengths[f] = std::max(lengths[f], measured[c * kFieldIdCount + f]);
            return;
        } catch (const std::bad_alloc&) {
            // No memory for the chunks' lengths: one walk needs none.
            for (int f = 0; f < kFieldIdCount; ++f) lengths[f] = 0;
        }
    }
    ViewWalk(anchor, view, [&](const InventoryRecord* r) { take(lengths, r); });
}

} // namespace

void SeparatorsTranslate(char* line, size_t length) {
    for (size_t i = 0; i < length; ++i)
        line[i] = kTranslate.to[static_cast<unsigned char>(line[i])];
}

void WidthsMeasure(InventoryRecord* anchor, const GroupView& view, int lengths[kFieldIdCount],
                   size_t chunkRecords) {
    bool all[kFieldIdCount];
    std::fill(all, all + kFieldIdCount, true);
    FieldsMeasure(anchor, view, all, lengths, std::max<size_t>(1, chunkRecords));
}

bool CommaWrite(int fd, InventoryRecord* anchor, const GroupView& view, const FieldLayout& layout,
                size_t chunkRecords) {
    chunkRecords = std::max<size_t>(1, chunkRecords);
    int order[kFieldIdCount];
    const int count = WrittenFields(layout, order);
    Output out(fd);
    if (const std::vector<InventoryRecord*>* records = ViewOrder(anchor, view, chunkRecords)) {
        // A long list: its lines are built a chunk of records at a time on several threads.
        // Room for typical lines; grown whenever one of the longest might not fit.
        auto build = [&](const InventoryRecord* r, std::string& text, size_t at) {
            if (text.size() - at < kCommaLineMax)
                text.resize(text.size() + text.size() / 2 + kCommaLineMax);
            return at + CommaLineBuild(r, order, count, text.data() + at);
        };
        try {
            return ChunksWrite(out, *records, view, chunkRecords, 192, build) && out.Done();
        } catch (const std::bad_alloc&) {
            // No memory for the chunks: the file is written again, one line after the other.
            if (!OutputRestart(out, fd)) return false;
        }
    }
    char line[kCommaLineMax];
    ViewWalk(anchor, view, [&](const InventoryRecord* r) {
        out.Text().append(line, CommaLineBuild(r, order, count, line));
        out.Flush();
    });
    return out.Done();
}

bool RecordsWrite(int fd, InventoryRecord* anchor, const GroupView& view, const std::string& head,
                  const std::function<void(const InventoryRecord*, std::string&)>& append,
                  size_t chunkRecords) {
    chunkRecords = std::max<size_t>(1, chunkRecords);
    if (const std::vector<InventoryRecord*>* order = ViewOrder(anchor, view, chunkRecords)) {
        // A long list: its texts are built a chunk of records at a time on several threads.
        try {
            if (!FileWriteAll(fd, head.data(), head.size())) return false;
            const size_t n = order->size();
            const size_t chunks = (n + chunkRecords - 1) / chunkRecords;
            auto build = [&](size_t chunk, std::string& text) {
                const size_t from = chunk * chunkRecords;
                text.clear();
                ViewChunkWalk(*order, from, std::min(n, from + chunkRecords), view,
                              [&](const InventoryRecord* r) { append(r, text); });
            };
            auto take = [&](const std::string& text) {
                return FileWriteAll(fd, text.data(), text.size());
            };
            return ChunksInOrder(chunks, ParallelThreads(chunks), build, take);
        } catch (const std::bad_alloc&) {
            // No memory for the chunks: the file is written again, one record after the other.
            if (lseek(fd, 0, SEEK_SET) != 0) return false;
        }
    }
    constexpr size_t kPiece = 64 * 1024;
    std::string out = head;
    InventoryRecord* previous = nullptr;
    for (InventoryRecord* r = ViewFirst(anchor, view); r && r != previous; r = ViewNext(r, view)) {
        // ViewFirst gives the list's first record when no record is in the viewed group.
        if (!InViewedGroup(r, view)) break;
        append(r, out);
        if (out.size() >= kPiece) {
            if (!FileWriteAll(fd, out.data(), out.size())) return false;
            out.clear();
        }
        previous = r;
    }
    return FileWriteAll(fd, out.data(), out.size());
}

bool ColumnsWrite(int fd, InventoryRecord* anchor, const GroupView& view, FieldLayout& layout,
                  size_t chunkRecords) {
    chunkRecords = std::max<size_t>(1, chunkRecords);
    // Only the automatic widths are measured.
    bool automatic[kFieldIdCount];
    for (int f = 0; f < kFieldIdCount; ++f) automatic[f] = layout.width[f] == 0;
    int measured[kFieldIdCount];
    FieldsMeasure(anchor, view, automatic, measured, chunkRecords);
    for (int f = 0; f < kFieldIdCount; ++f)
        if (automatic[f]) layout.width[f] = measured[f] + 2;
    const ColumnsLine line(layout);
    Output out(fd);
    const size_t chunk = ColumnsChunkRecords(chunkRecords, line.length);
    if (const std::vector<InventoryRecord*>* records = ViewOrder(anchor, view, chunk)) {
        // Every line has the same length: a chunk's text never needs to grow.
        auto build = [&](const InventoryRecord* r, std::string& text, size_t at) {
            line.Build(r, text.data() + at);
            return at + line.length;
        };
        try {
            return ChunksWrite(out, *records, view, chunk, line.length, build) && out.Done();
        } catch (const std::bad_alloc&) {
            if (!OutputRestart(out, fd)) return false;
        }
    }
    ViewWalk(anchor, view, [&](const InventoryRecord* r) {
        std::string& text = out.Text();
        const size_t at = text.size();
        text.resize(at + line.length);
        line.Build(r, text.data() + at);
        out.Flush();
    });
    return out.Done();
}

UserMessages ExportFileWrite(const std::string& path, InventoryRecord* anchor,
                             const GroupView& view, FieldLayout& layout, LayoutKind kind) {
    // The file is written beside its final name and put in place only once it is complete,
    // so a failed write leaves no shortened file that looks like a finished export.
    return ExportSaveMessages(FileReplace(path,
                                          [&](int fd) {
                                              return kind == LayoutKind::Columns
                                                         ? ColumnsWrite(fd, anchor, view, layout)
                                                         : CommaWrite(fd, anchor, view, layout);
                                          }),
                              path);
}

UserMessages ExportSaveMessages(SaveResult result, const std::string& path) {
    if (result == SaveResult::NotRegular) return {WarningText(NotRegularFileText(path))};
    if (result == SaveResult::OpenFailed) return {WarningText("Could not open file for Export")};
    if (result == SaveResult::WriteFailed)
        return {WarningText("Could not write file for Export; nothing was exported")};
    return {};
}
