#include "exchange/Import.h"

#include "db/DatabaseFile.h"
#include "db/ParallelChunks.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char kCtrlZ = 0x1A;

// Texts at least this long are read a chunk of lines at a time on several threads, chunks of
// about kLineChunkBytes.
constexpr size_t kLinesInChunksFrom = size_t{1} << 20;
constexpr size_t kLineChunkBytes = size_t{1} << 18;

// Imports of at least this many records are handed to the work beside on a thread of its
// own, beside the linking.
constexpr size_t kBesideFrom = 20000;

// The first byte of [p, end) that ends a field's text, or `end`: a byte below 0x1B, and a
// comma (comma-delimited, `caretStops` false) or a caret (columns, `caretStops` true). In a
// comma-delimited field, *caret tells whether a caret came before it. Sixteen bytes at a time
// where the processor can.
// Whether TextEnd goes sixteen bytes at a time: read once, for the benchmarks' switch.
bool VectorScan() {
    static const bool on = SpeedDeviceOn(SpeedDevice::Vector);
    return on;
}

template <bool caretStops>
const unsigned char* TextEnd(const unsigned char* p, const unsigned char* end, bool* caret) {
#if defined(__SSE2__)
    const __m128i other = _mm_set1_epi8(caretStops ? '^' : ',');
    const __m128i carets = _mm_set1_epi8('^');
    const __m128i control = _mm_set1_epi8(0x1A);
    while (VectorScan() && end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int stops = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, other), _mm_cmpeq_epi8(_mm_min_epu8(v, control), v)));
        const int before = stops ? (1 << __builtin_ctz(static_cast<unsigned>(stops))) - 1 : 0xFFFF;
        if (!caretStops && (_mm_movemask_epi8(_mm_cmpeq_epi8(v, carets)) & before)) *caret = true;
        if (stops) return p + __builtin_ctz(static_cast<unsigned>(stops));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const unsigned char c = *p;
        if (c <= 0x1A || c == (caretStops ? '^' : ',')) break;
        if (!caretStops && c == '^') *caret = true;
    }
    return p;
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

ParseOutcome ColumnsParseWith(const ImportPlan& plan, RecordDraft* r, const char* text, size_t size,
                              size_t& pos) {
    const unsigned char* line;
    size_t length, next;
    const ParseOutcome outcome = LineFind(text, size, pos, line, length, next);
    if (outcome != ParseOutcome::Parsed) return outcome;
    for (int k = 0; k < plan.count; ++k) {
        const size_t start = static_cast<size_t>(plan.position[k] - 1);
        // A field that starts at or past the line feed is empty.
        if (start >= length) continue;
        const int f = plan.field[k];
        const size_t room = static_cast<size_t>(RecordFieldWidth(f) - 1);
        const unsigned char* p = line + start;
        const size_t n = std::min({static_cast<size_t>(plan.width[k]), length - start, room});
        const size_t taken = static_cast<size_t>(TextEnd<true>(p, p + n, nullptr) - p);
        char* out = DraftField(r, f);
        memcpy(out, p, taken);
        out[taken] = '\0';
    }
    pos = next;
    return ParseOutcome::Parsed;
}

ParseOutcome CommaParseWith(const ImportPlan& plan, RecordDraft* r, const char* text, size_t size,
                            size_t& pos) {
    const unsigned char* line;
    size_t length, next;
    const ParseOutcome outcome = LineFind(text, size, pos, line, length, next);
    if (outcome != ParseOutcome::Parsed) return outcome;
    // One walk over the line: `start` is where field number `field` starts, and no comma
    // lies in it before `scan`.
    const unsigned char* start = line;
    const unsigned char* scan = line;
    const unsigned char* const end = line + length;
    int field = 1;
    for (int k = 0; k < plan.count; ++k) {
        const int n = plan.position[k];
        while (field < n) {
            if (scan == end || *scan != ',') {
                scan = static_cast<const unsigned char*>(
                    memchr(scan, ',', static_cast<size_t>(end - scan)));
                // A field number beyond the line's last field gives an empty field.
                if (!scan) break;
            }
            start = scan = scan + 1;
            ++field;
        }
        if (!scan) break;
        const int f = plan.field[k];
        bool caret = false;
        const unsigned char* stop = TextEnd<false>(start, end, &caret);
        const size_t taken = std::min(static_cast<size_t>(stop - start),
                                      static_cast<size_t>(RecordFieldWidth(f) - 1));
        char* out = DraftField(r, f);
        memcpy(out, start, taken);
        out[taken] = '\0';
        if (caret) std::replace(out, out + taken, '^', ' '); // the file cannot hold a caret
        scan = std::max(scan, stop);
    }
    pos = next;
    return ParseOutcome::Parsed;
}

} // namespace

ImportPlan ImportPlanOf(const FieldLayout& layout, LayoutKind kind) {
    ImportPlan plan;
    for (int f = 0; f < kFieldIdCount; ++f) {
        const int position = layout.position[f];
        if (position <= 0 || (kind == LayoutKind::Columns && layout.width[f] <= 0)) continue;
        plan.field[plan.count] = f;
        plan.position[plan.count] = position;
        plan.width[plan.count] = layout.width[f];
        ++plan.count;
    }
    // Comma-delimited fields are found in one walk over the line, so by their places.
    if (kind == LayoutKind::Comma) {
        int order[kFieldIdCount];
        for (int k = 0; k < plan.count; ++k) order[k] = k;
        std::stable_sort(order, order + plan.count,
                         [&](int a, int b) { return plan.position[a] < plan.position[b]; });
        ImportPlan sorted;
        sorted.count = plan.count;
        for (int k = 0; k < plan.count; ++k) {
            sorted.field[k] = plan.field[order[k]];
            sorted.position[k] = plan.position[order[k]];
            sorted.width[k] = plan.width[order[k]];
        }
        plan = sorted;
    }
    return plan;
}

namespace {

// One line of either kind into `r`, through a draft of its fields.
ParseOutcome ParseIntoRecord(const FieldLayout& layout, LayoutKind kind, InventoryRecord* r,
                             const char* text, size_t size, size_t& pos) {
    RecordDraft d;
    DraftOf(r, &d);
    const ImportPlan plan = ImportPlanOf(layout, kind);
    const ParseOutcome outcome = kind == LayoutKind::Columns
                                     ? ColumnsParseWith(plan, &d, text, size, pos)
                                     : CommaParseWith(plan, &d, text, size, pos);
    if (outcome == ParseOutcome::Parsed) RecordAssign(r, d);
    return outcome;
}

} // namespace

ParseOutcome ColumnsParse(const FieldLayout& layout, InventoryRecord* r, const char* text,
                          size_t size, size_t& pos) {
    return ParseIntoRecord(layout, LayoutKind::Columns, r, text, size, pos);
}

ParseOutcome CommaParse(const FieldLayout& layout, InventoryRecord* r, const char* text,
                        size_t size, size_t& pos) {
    return ParseIntoRecord(layout, LayoutKind::Comma, r, text, size, pos);
}

ImportReader::ImportReader(const FieldLayout& layout, LayoutKind kind, const SortKeyOrder& keys)
    : kind_(kind), plan_(ImportPlanOf(layout, kind)), builder_(keys) {
    std::copy(std::begin(keys), std::end(keys), std::begin(sortKeys_));
}

ImportReader::~ImportReader() {
    RecordsFree(records_.data(), records_.size());
}

bool ImportReader::Lines(const char* text, size_t size, size_t& pos) {
    for (;;) {
        RecordDraft d;
        DraftClear(&d);
        const ParseOutcome outcome = kind_ == LayoutKind::Columns
                                         ? ColumnsParseWith(plan_, &d, text, size, pos)
                                         : CommaParseWith(plan_, &d, text, size, pos);
        InventoryRecord* r = nullptr;
        if (outcome == ParseOutcome::Parsed) {
            r = RecordAlloc();
            if (!r || !RecordAssign(r, d)) {
                RecordFree(r);
                complete_ = false;
                ended_ = true;
                return false;
            }
            try {
                records_.push_back(r);
            } catch (const std::bad_alloc&) {
                RecordFree(r);
                complete_ = false;
                ended_ = true;
                return false;
            }
            if (keyed_ && !chunked_ && !builder_.Add(r)) keyed_ = false;
            continue;
        }
        if (outcome == ParseOutcome::Ended) {
            // Nothing after a line that begins with Ctrl-Z is imported.
            ended_ = true;
            return false;
        }
        return true;
    }
}

bool ImportReader::LinesInChunks(const char* text, size_t size, size_t& pos) {
    // Every line feed ends a line, so a chunk starts after the first line feed (and the CR
    // of an LF CR) at or after its even share of the text.
    const size_t chunks = (size - pos + kLineChunkBytes - 1) / kLineChunkBytes;
    std::unique_ptr<size_t[]> start, stop, lines, before;
    std::unique_ptr<bool[]> ends;
    try {
        start.reset(new size_t[chunks + 1]);
        stop.reset(new size_t[chunks]);
        lines.reset(new size_t[chunks]);
        before.reset(new size_t[chunks]);
        ends.reset(new bool[chunks]);
    } catch (const std::bad_alloc&) {
        return Lines(text, size, pos);
    }
    start[0] = pos;
    for (size_t c = 1; c < chunks; ++c) {
        const size_t from = std::max(start[c - 1], pos + c * kLineChunkBytes);
        const void* lf = from < size ? memchr(text + from, '\n', size - from) : nullptr;
        size_t at = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) + 1 : size;
        if (at < size && text[at] == '\r') ++at;
        start[c] = at;
    }
    start[chunks] = size;

    // The whole lines of each chunk, up to a line that begins with Ctrl-Z.
    ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
        size_t at = start[c], n = 0;
        bool ended = false;
        while (at < start[c + 1]) {
            if (static_cast<unsigned char>(text[at]) == kCtrlZ) {
                ended = true;
                break;
            }
            const void* lf = memchr(text + at, '\n', start[c + 1] - at);
            if (!lf) break; // the last chunk's unfinished line
            at = static_cast<size_t>(static_cast<const char*>(lf) - text) + 1;
            if (at < size && text[at] == '\r') ++at;
            ++n;
        }
        lines[c] = n;
        stop[c] = at;
        ends[c] = ended;
    });
    size_t used = 0, total = 0;
    bool ended = false;
    while (used < chunks && !ended) {
        before[used] = total;
        total += lines[used];
        ended = ends[used++];
    }

    // The records, in arrival order as reading line by line takes them, from one batch.
    const size_t base = records_.size();
    RecordBatch* batch = total > 0 ? RecordBatch::New(total) : nullptr;
    if (total > 0 && !batch) {
        complete_ = false;
        ended_ = true;
        return false;
    }
    try {
        records_.resize(base + total);
    } catch (const std::bad_alloc&) {
        if (batch) batch->Unused(0);
        complete_ = false;
        ended_ = true;
        return false;
    }
    for (size_t i = 0; i < total; ++i) records_[base + i] = batch->Record(i);
    chunked_ = true;
    const bool isColumns = kind_ == LayoutKind::Columns;
    // Each chunk's records that got their fields; fewer only when memory ran out.
    std::unique_ptr<size_t[]> done(new size_t[used]());
    ChunksRun(used, ParallelThreads(used), [&](size_t c) {
        if (lines[c] == 0) return;
        RecordBatch::Writer writer(*batch);
        InventoryRecord* const* r = records_.data() + base + before[c];
        size_t at = start[c];
        RecordDraft d;
        for (size_t i = 0; i < lines[c]; ++i) {
            DraftClear(&d);
            isColumns ? ColumnsParseWith(plan_, &d, text, size, at)
                      : CommaParseWith(plan_, &d, text, size, at);
            if (!writer.Put(r[i], d)) return;
            done[c] = i + 1;
        }
    });
    size_t got = total;
    for (size_t c = 0; c < used; ++c)
        if (done[c] < lines[c]) {
            got = before[c] + done[c];
            break;
        }
    if (got < total) {
        // What came after the first record without memory for its fields is not kept.
        for (size_t i = got; i < total; ++i) RecordTextSet(records_[base + i], 0);
        batch->Unused(got);
        records_.resize(base + got);
    }
    if (got < total) {
        // The pool ran out: what was read is kept, as when reading line by line.
        complete_ = false;
        ended_ = true;
        return false;
    }
    if (ended) {
        ended_ = true;
        return false;
    }
    // Past the last whole line: the start of an unfinished one, or the end. It lies in the
    // last chunk that holds any text; the chunks after it start at the end.
    size_t last = chunks - 1;
    while (last > 0 && start[last] == size) --last;
    pos = stop[last];
    return true;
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
    if (!(size >= kLinesInChunksFrom ? LinesInChunks(data, size, pos) : Lines(data, size, pos)))
        return;
    if (pos < size)
        carry_.assign(data + pos, std::min(size - pos, kImportLineMax));
    else
        crMayFollow_ = size > 0 && data[size - 1] == '\n';
}

InventoryRecord* ImportReader::Finish(RecordsBeside* beside, bool* taken) {
    // Bytes after the last line feed are not imported.
    carry_.clear();
    ended_ = true;
    // The records are handed over on a thread of their own while their keys are built and
    // sorted: the work beside reads their fields, the sort only its keys, and neither changes
    // records_. The linking waits for it, since it writes the records' block words.
    bool took = false;
    // Nothing may escape the thread; work that fails counts as not done.
    auto take = [&]() noexcept {
        try {
            took = beside->Take(records_);
        } catch (...) {
            took = false;
        }
    };
    const bool taking = keyed_ && chunked_;
    if (taking) {
        // records_'s storage may become the list's order, without the room its growth left;
        // shrunk before anything else reads it.
        try {
            records_.shrink_to_fit();
        } catch (const std::bad_alloc&) {
        }
    }
    std::thread thread;
    if (beside && records_.size() >= kBesideFrom) {
        try {
            thread = std::thread(take);
        } catch (const std::system_error&) {
            // No thread: they are handed over after the linking.
        } catch (const std::bad_alloc&) {
            // The same without memory for one.
        }
    }
    auto besideDone = [&] {
        if (thread.joinable())
            thread.join();
        else if (beside)
            take();
    };
    InventoryRecord* first = nullptr;
    if (taking) {
        // The work beside is done before the linking changes records_.
        first = ListBuildTaking(records_, sortKeys_, besideDone);
        records_.clear();
        if (taken) *taken = took;
        return first;
    }
    // The linking writes the records' block words (their list's head is noted there), which
    // the work beside reads: it is done first.
    besideDone();
    if (keyed_) first = builder_.Finish();
    // Without keys, the same order is found without them; that reorders records_, so only
    // once the work beside is done.
    if (!keyed_) first = ListBuildUnkeyed(records_, sortKeys_);
    records_.clear();
    if (taken) *taken = took;
    return first;
}

InventoryRecord* ImportParse(const char* data, size_t size, const FieldLayout& layout,
                             LayoutKind kind, const SortKeyOrder& keys) {
    ImportReader reader(layout, kind, keys);
    reader.Feed(data, size);
    return reader.Finish();
}

namespace {

std::function<size_t(size_t)>& ReadHook() {
    static std::function<size_t(size_t)> hook;
    return hook;
}

} // namespace

void ImportReadHookSet(std::function<size_t(size_t)> hook) {
    ReadHook() = std::move(hook);
}

InventoryRecord* ImportRead(int fd, const FieldLayout& layout, LayoutKind kind,
                            const SortKeyOrder& keys, bool* complete, RecordsBeside* beside,
                            bool* taken) {
    ImportReader reader(layout, kind, keys);
    // Large pieces, so that most lines are read a chunk at a time on several threads; a
    // small block when there is no memory for them.
    static char small[64 * 1024];
    constexpr size_t kPiece = size_t{8} << 20;
    std::unique_ptr<char[]> large(new (std::nothrow) char[kPiece]);
    char* const block = large ? large.get() : small;
    const size_t blockSize = large ? kPiece : sizeof small;
    bool readFailed = false;
    try {
        for (;;) {
            const size_t want = ReadHook() ? std::min(blockSize, ReadHook()(blockSize)) : blockSize;
            const ssize_t n = read(fd, block, want);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readFailed = true;
            if (n <= 0) break;
            reader.Feed(block, static_cast<size_t>(n));
        }
        // The piece is not needed for the linking, which needs room of its own.
        large.reset();
        InventoryRecord* first = reader.Finish(beside, taken);
        if (complete) *complete = !readFailed && reader.complete();
        return first;
    } catch (const std::bad_alloc&) {
        // No memory for a long line: the import fails as a read does; the reader frees
        // the records it holds.
        if (complete) *complete = false;
        return nullptr;
    }
}

ImportFileResult ImportFileRead(const std::string& path, const FieldLayout& layout, LayoutKind kind,
                                const SortKeyOrder& keys, RecordsBeside* beside) {
    ImportFileResult result;
    const int fd = DatabaseOpen(path);
    if (fd < 0) {
        result.messages.push_back(WarningText("Can't open input file in ImportOpen"));
        return result;
    }
    // The file is read whole before anything is replaced, so a failed read loses nothing.
    // What the work beside makes of the records counts only if the import succeeds.
    bool complete = true, taken = false;
    InventoryRecord* first = ImportRead(fd, layout, kind, keys, &complete, beside, &taken);
    close(fd);
    if (!complete) {
        ListFreeAll(first);
        result.messages.push_back(WarningText("Can't read input file in ImportOpen"));
        return result;
    }
    // A file without a line (empty, or all NULs) would leave no records: the ones there stay.
    if (!first) {
        result.messages.push_back(
            WarningText("Could not find a line in file for Import; nothing was imported"));
        return result;
    }
    result.read = true;
    result.first = first;
    result.taken = taken;
    return result;
}
