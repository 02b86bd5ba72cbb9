#include "db/RecordList.h"

#include "db/ListHead.h"
#include "db/ParallelChunks.h"
#include "db/SortKey.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <thread>

namespace {

// One record's key, built once, in 24 bytes: its first sixteen bytes as two big-endian
// numbers (so that most comparisons are integer compares), where the rest of its text lies
// among the keys' texts, and its arrival position, which also names its record. Keys hold
// no NUL, so the zero bytes that pad a short key's head tell its length.
constexpr uint32_t kHeadBytes = 16;
struct KeyedRecord {
    uint64_t head[2];
    // 0 for a key of at most sixteen bytes; otherwise one more than where, in its chunk's
    // texts, the rest's length (two bytes) lies, the rest right after it.
    uint32_t rest;
    uint32_t arrival; // position among the records given
};
static_assert(sizeof(KeyedRecord) == 24);
static_assert(kSortKeyMax < 65536);

// One chunk's key texts beyond their heads, one after another; it may move while it grows,
// since keys refer to it by offset.
class KeyPiece {
  public:
    KeyPiece() = default;
    KeyPiece(const KeyPiece&) = delete;
    KeyPiece& operator=(const KeyPiece&) = delete;
    ~KeyPiece() { free(data_); }
    void Swap(KeyPiece& other) {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    // Room for `n` bytes more, at least `first` bytes at the first call; where they start.
    // Throws std::bad_alloc.
    unsigned char* Extend(uint32_t n, uint32_t* at, size_t first = 4096) {
        if (size_ + n > capacity_) {
            const uint32_t capacity = static_cast<uint32_t>(
                std::max<size_t>(capacity_ ? 2 * size_t{capacity_} : first, size_t{size_} + n));
            auto* grown = static_cast<unsigned char*>(realloc(data_, capacity));
            if (!grown) throw std::bad_alloc();
            data_ = grown;
            capacity_ = capacity;
        }
        *at = size_;
        size_ += n;
        return data_ + *at;
    }
    // Gives back the room never used, when the system can.
    void Trim() {
        if (size_ == capacity_ || size_ == 0) return;
        if (auto* trimmed = static_cast<unsigned char*>(realloc(data_, size_))) {
            data_ = trimmed;
            capacity_ = size_;
        }
    }
    const unsigned char* data() const { return data_; }

  private:
    unsigned char* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

// The key texts of a list, a piece per chunk of arrivals, and room for where each piece
// starts once they are complete, so that sorting them needs no memory.
struct KeyTexts {
    std::unique_ptr<KeyPiece[]> pieces;
    std::unique_ptr<const unsigned char*[]> starts;
    size_t count = 0;
    // Chunk of an arrival: arrival >> shift.
    unsigned shift = 63;
    // Throws std::bad_alloc.
    void Make(size_t n, unsigned chunkShift) {
        pieces.reset(new KeyPiece[n]);
        starts.reset(new const unsigned char*[n]());
        count = n;
        shift = chunkShift;
    }
};

// What comparisons read: each piece's start, once the texts are complete.
struct KeyRests {
    explicit KeyRests(const KeyTexts& texts) : starts(texts.starts.get()), shift(texts.shift) {
        for (size_t i = 0; i < texts.count; ++i) texts.starts[i] = texts.pieces[i].data();
    }
    // The length of a key's rest, and the rest; for keys with one.
    const unsigned char* At(const KeyedRecord& k) const {
        return starts[static_cast<uint64_t>(k.arrival) >> shift] + k.rest - 1;
    }
    static uint32_t Length(const unsigned char* at) {
        uint16_t n;
        memcpy(&n, at, 2);
        return n;
    }
    const unsigned char* const* starts;
    unsigned shift;
};

// The heads of a key of `len` bytes at `key`.
inline void HeadSet(KeyedRecord& k, const unsigned char* key, uint32_t len) {
    unsigned char head[kHeadBytes] = {};
    memcpy(head, key, std::min(len, kHeadBytes));
    uint64_t h0, h1;
    memcpy(&h0, head, 8);
    memcpy(&h1, head + 8, 8);
    k.head[0] = __builtin_bswap64(h0);
    k.head[1] = __builtin_bswap64(h1);
}

// The rest of a key of `len` bytes (more than kHeadBytes), as a piece holds it: its length,
// then its bytes. Returns KeyedRecord::rest for it. Throws std::bad_alloc.
// With `first`, the room the piece takes at once when it is first written.
uint32_t RestAppend(KeyPiece& piece, const char* key, uint32_t len, size_t first = 4096) {
    const uint16_t n = static_cast<uint16_t>(len - kHeadBytes);
    uint32_t at = 0;
    unsigned char* to = piece.Extend(2u + n, &at, first);
    memcpy(to, &n, 2);
    memcpy(to + 2, key + kHeadBytes, n);
    return at + 1;
}

// The record of an arrival. Records made many at once lie one after another in their batch
// (an open has one batch, an import one per piece it reads), so where the records given are
// a few such runs, an arrival gives its record's address without a look at them, and their
// storage is free for other use.
struct RecordsGiven {
    // Looks the records up; needs no memory.
    explicit RecordsGiven(InventoryRecord* const* records) : records(records) {}
    // Finds the runs, up to kRunsMax of them. Throws std::bad_alloc.
    RecordsGiven(InventoryRecord* const* records, size_t n) : records(records) {
        constexpr size_t kRunsMax = 4096;
        for (size_t i = 0; i < n; ++i) {
            if (i > 0 && records[i] == records[i - 1] + 1) continue;
            if (runs.size() == kRunsMax) {
                runs.clear();
                return;
            }
            runs.push_back({i, records[i]});
        }
    }
    // Whether the records given are never read.
    bool Runs() const { return !runs.empty(); }
    InventoryRecord* operator()(uint32_t arrival) const {
        if (runs.empty()) return records[arrival];
        if (runs.size() == 1) return runs[0].base + arrival;
        // The last run that starts at or before the arrival.
        size_t lo = 0, hi = runs.size();
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            (runs[mid].start <= arrival ? lo : hi) = mid;
        }
        return runs[lo].base + (arrival - runs[lo].start);
    }
    struct Run {
        size_t start;
        InventoryRecord* base;
    };
    InventoryRecord* const* records;
    std::vector<Run> runs;
};

// The padding of a short key's head ranks it before any longer key it is a prefix of; a key
// whose head equals another's and has no rest is the shorter of the two.
struct KeyedOrder {
    const KeyRests& rests;
    int Compare(const KeyedRecord& a, const KeyedRecord& b) const {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0] ? -1 : 1;
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1] ? -1 : 1;
        if (!a.rest || !b.rest) return (a.rest != 0) - (b.rest != 0);
        const unsigned char* ra = rests.At(a);
        const unsigned char* rb = rests.At(b);
        const uint32_t la = KeyRests::Length(ra), lb = KeyRests::Length(rb);
        const int c = memcmp(ra + 2, rb + 2, std::min(la, lb));
        if (c != 0) return c;
        return la == lb ? 0 : la < lb ? -1 : 1;
    }
    bool operator()(const KeyedRecord& a, const KeyedRecord& b) const {
        const int c = Compare(a, b);
        return c != 0 ? c < 0 : a.arrival < b.arrival;
    }
    bool Equal(const KeyedRecord& a, const KeyedRecord& b) const { return Compare(a, b) == 0; }
};

// Inserting one by one puts each record with an equal key directly after the first of them,
// so a run of equal keys is its first arrival followed by the rest in reverse.
template <typename It, typename Equal>
void RunsReverse(It begin, It end, Equal equal) {
    for (It i = begin; i != end;) {
        It j = i + 1;
        while (j != end && equal(*i, *j)) ++j;
        if (j - i > 2) std::reverse(i + 1, j);
        i = j;
    }
}

int FullCompare(const InventoryRecord* a, const InventoryRecord* b, const SortKeyOrder& keys) {
    char ka[kSortKeyMax + 1], kb[kSortKeyMax + 1];
    SortKeyBuild(a, keys, ka);
    SortKeyBuild(b, keys, kb);
    return strcmp(ka, kb);
}

} // namespace

struct ListBuilder::Keys {
    std::vector<KeyedRecord> keyed;
    std::vector<InventoryRecord*> records;
    KeyTexts texts;
    Keys() { texts.Make(1, 63); }
    // The first key, and how many bytes every key so far shares with it.
    unsigned char first[kSortKeyMax];
    uint32_t common = 0;
};

namespace {

// When every key starts with the same `shift` bytes, compares only what follows them: the
// heads then hold the first bytes that can differ, not a prefix that never does.
void KeysShift(KeyedRecord* begin, KeyedRecord* end, uint32_t shift, const KeyRests& rests) {
    for (KeyedRecord* key = begin; key != end; ++key) {
        KeyedRecord& k = *key;
        unsigned char* at = k.rest ? const_cast<unsigned char*>(rests.At(k)) : nullptr;
        const unsigned char* rest = at ? at + 2 : nullptr;
        uint32_t len = kHeadBytes;
        if (at) {
            len += KeyRests::Length(at);
        } else {
            while (len > 0 && ((k.head[(len - 1) / 8] >> (8 * (7 - (len - 1) % 8))) & 0xff) == 0)
                --len;
        }
        auto byte = [&k, len, rest](uint32_t i) -> unsigned char {
            if (i >= len) return 0;
            if (i >= kHeadBytes) return rest[i - kHeadBytes];
            return static_cast<unsigned char>(k.head[i / 8] >> (56 - 8 * (i % 8)));
        };
        unsigned char head[kHeadBytes];
        for (uint32_t j = 0; j < kHeadBytes; ++j) head[j] = byte(shift + j);
        const uint32_t length = len - shift;
        HeadSet(k, head, std::min(length, kHeadBytes));
        if (length > kHeadBytes) {
            // The rest now starts `shift` bytes on; its length goes just before it, over
            // bytes the head now holds.
            const uint16_t n = static_cast<uint16_t>(length - kHeadBytes);
            memcpy(at + shift, &n, 2);
            k.rest += shift;
        } else {
            k.rest = 0;
        }
    }
}

// Lists at least this long are sorted in parts on several threads, then merged.
constexpr size_t kSortInPartsFrom = 1 << 14;
constexpr size_t kSortPartsMax = 8;

// Sorts by key and arrival into `out`, the records in their new order, with each run of equal
// keys as inserting one by one leaves it (RunsReverse). A long list is sorted in parts on
// several threads, in place, and the parts merged straight into `out`, so that the sort needs
// no storage beyond the keys and the order it makes. The order is total, so the result is
// what one sort gives, however many parts there are.
struct SortParts {
    size_t parts = 1;
    size_t bounds[kSortPartsMax + 1];
};

// The sort's first step: the parts, each sorted in place.
SortParts KeyedSortParts(KeyedRecord* keyed, size_t n, const KeyedOrder& less) {
    SortParts sorted;
    size_t& parts = sorted.parts;
    size_t* bounds = sorted.bounds;
    if (n >= kSortInPartsFrom)
        parts = std::min<size_t>(kSortPartsMax, ParallelThreads(n / (kSortInPartsFrom / 2)));
    for (size_t i = 0; i <= parts; ++i) bounds[i] = n * i / parts;
    // The work captures one pointer, which std::function holds without allocating.
    struct Sort {
        KeyedRecord* keyed;
        const size_t* bounds;
        const KeyedOrder* less;
    } sort{keyed, bounds, &less};
    const Sort* w = &sort;
    ChunksRun(parts, ParallelThreads(parts), [w](size_t i) {
        std::sort(w->keyed + w->bounds[i], w->keyed + w->bounds[i + 1], *w->less);
    });
    return sorted;
}

// The sort's second step: the parts merged into `out`.
void KeyedMergeInto(const KeyedRecord* keyed, size_t n, const SortParts& sorted,
                    const KeyedOrder& less, const RecordsGiven& records, InventoryRecord** out) {
    const size_t parts = sorted.parts;
    const size_t* bounds = sorted.bounds;
    size_t at[kSortPartsMax];
    for (size_t i = 0; i < parts; ++i) at[i] = bounds[i];
    size_t runStart = 0;
    const KeyedRecord* runKey = nullptr;
    for (size_t o = 0; o < n; ++o) {
        size_t best = parts;
        for (size_t p = 0; p < parts; ++p)
            if (at[p] < bounds[p + 1] && (best == parts || less(keyed[at[p]], keyed[at[best]])))
                best = p;
        const KeyedRecord& k = keyed[at[best]++];
        // The records given lie in arrival order, which the sorted keys visit anywhere.
        if (!records.Runs() && at[best] + 8 < bounds[best + 1])
            __builtin_prefetch(records.records + keyed[at[best] + 8].arrival);
        if (!runKey || !less.Equal(*runKey, k)) {
            if (o - runStart > 2) std::reverse(out + runStart + 1, out + o);
            runStart = o;
            runKey = &k;
        }
        out[o] = records(k.arrival);
    }
    if (n - runStart > 2) std::reverse(out + runStart + 1, out + n);
}

} // namespace

ListBuilder::ListBuilder(const SortKeyOrder& keys) {
    std::copy(std::begin(keys), std::end(keys), sortKeys_);
}
ListBuilder::~ListBuilder() = default;

bool ListBuilder::Add(InventoryRecord* r) {
    char key[kSortKeyMax + 1];
    const uint32_t len = static_cast<uint32_t>(SortKeyBuild(r, sortKeys_, key));
    KeyedRecord k;
    HeadSet(k, reinterpret_cast<const unsigned char*>(key), len);
    k.rest = 0;
    try {
        if (!keys_) keys_ = std::make_unique<Keys>();
        std::vector<KeyedRecord>& keyed = keys_->keyed;
        if (keyed.size() == keyed.capacity()) keyed.reserve(std::max<size_t>(64, keyed.size() * 2));
        std::vector<InventoryRecord*>& records = keys_->records;
        if (records.size() == records.capacity())
            records.reserve(std::max<size_t>(64, records.size() * 2));
        if (len > kHeadBytes) k.rest = RestAppend(keys_->texts.pieces[0], key, len);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (keys_->keyed.empty()) {
        memcpy(keys_->first, key, len);
        keys_->common = len;
    } else {
        uint32_t& common = keys_->common;
        common = std::min(common, len);
        for (uint32_t i = 0; i < common; ++i)
            if (keys_->first[i] != static_cast<unsigned char>(key[i])) common = i;
    }
    k.arrival = static_cast<uint32_t>(keys_->keyed.size());
    keys_->keyed.push_back(k);   // within the capacity reserved above
    keys_->records.push_back(r); // likewise
    return true;
}

namespace {

// Lists at least this long have their keys shifted and their records linked a chunk at a
// time on several threads.
constexpr size_t kLinkInChunksFrom = 1 << 15;
constexpr size_t kLinkChunk = 1 << 14;

// Runs work(from, to) over [0, n) in chunks, on several threads when n is large. The work
// must not throw; what it captures is reached through one pointer, so that std::function
// holds it without allocating.
template <typename Work>
void RangesRun(size_t n, const Work& work) {
    if (n < kLinkInChunksFrom) {
        work(size_t{0}, n);
        return;
    }
    const size_t chunks = (n + kLinkChunk - 1) / kLinkChunk;
    const Work* w = &work;
    ChunksRun(chunks, ParallelThreads(chunks),
              [w, n](size_t c) { (*w)(c * kLinkChunk, std::min(n, (c + 1) * kLinkChunk)); });
}

// Sorts the keys of `records` (every one sharing its first `common` bytes) and links the
// records in that order; returns the first. Needs no memory beyond the list's stored order,
// and does without that.
// With `reuse` (the records given, no longer needed), its storage becomes the stored order
// where the records are found without it; `done` is called first, once the keys are sorted,
// after which `reuse` may change.
InventoryRecord* KeyedLink(KeyedRecord* keyed, size_t n, uint32_t common,
                           const RecordsGiven& records, const KeyTexts& texts,
                           std::vector<InventoryRecord*>* reuse = nullptr,
                           const std::function<void()>& done = {}) {
    const KeyRests rests(texts);
    if (common >= 8)
        RangesRun(n, [keyed, common, &rests](size_t from, size_t to) {
            KeysShift(keyed + from, keyed + to, common, rests);
        });
    const KeyedOrder less{rests};
    const SortParts sorted = KeyedSortParts(keyed, n, less);
    if (done) done();
    ListHead* head = nullptr;
    if (reuse && reuse->size() == n && records.Runs()) {
        head = ListHeadNew(0);
        if (head) head->order.swap(*reuse);
    }
    if (!head) head = ListHeadNew(n);
    // Within the room reserved: no allocation.
    if (head) head->order.resize(n);
    InventoryRecord** order = head ? head->order.data() : nullptr;
    if (order) {
        KeyedMergeInto(keyed, n, sorted, less, records, order);
    } else {
        // No room for the order: the keys are sorted where they are, and the links made from
        // them.
        std::sort(keyed, keyed + n, less);
        RunsReverse(keyed, keyed + n, [&less](const KeyedRecord& a, const KeyedRecord& b) {
            return less.Equal(a, b);
        });
    }
    auto at = [keyed, order, &records](size_t i) {
        return order ? order[i] : records(keyed[i].arrival);
    };
    RangesRun(n, [&at, n, head](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            InventoryRecord* r = at(i);
            r->prev = i > 0 ? at(i - 1) : nullptr;
            r->next = i + 1 < n ? at(i + 1) : nullptr;
            RecordHeadSet(r, head);
        }
    });
    if (head) head->valid = true;
    ListChanged();
    return at(0);
}

// The start of a record's block, where its key fields lie, asked for ahead of its use.
struct KeyBytes {
    explicit KeyBytes(const SortKeyOrder&) {}
    void Prefetch(const InventoryRecord* r) const { RecordPrefetch(r); }
};

// Lists at least this long have their keys built a chunk of records at a time on several
// threads.
constexpr size_t kKeysInChunksFrom = 1 << 15;
constexpr unsigned kKeyChunkShift = 13;
constexpr size_t kKeyChunk = size_t{1} << kKeyChunkShift;

// The keys of `records` in arrival order, as ListBuilder::Add builds them, and the bytes
// every key shares with the first; their texts are kept in `texts`, a piece per chunk.
// Throws std::bad_alloc.
void KeysBuildInChunks(const std::vector<InventoryRecord*>& records, const SortKeyOrder& keys,
                       std::unique_ptr<KeyedRecord[]>& keyed, KeyTexts& texts, uint32_t& common) {
    const size_t n = records.size();
    const size_t chunks = (n + kKeyChunk - 1) / kKeyChunk;
    // Every key is written by the threads below; the storage is not cleared first.
    keyed.reset(new KeyedRecord[n]);
    LargePagesAdvise(keyed.get(), n * sizeof(KeyedRecord));
    texts.Make(chunks, kKeyChunkShift);
    // Each chunk's first key and what the chunk's keys share with it.
    struct First {
        unsigned char key[kSortKeyMax];
        uint32_t length = 0;
        uint32_t common = 0;
    };
    std::unique_ptr<First[]> firsts(new First[chunks]);
    std::unique_ptr<bool[]> failed(new bool[chunks]());
    const KeyBytes bytes(keys);
    ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
        const size_t from = c * kKeyChunk;
        const size_t to = std::min(n, from + kKeyChunk);
        First& first = firsts[c];
        // Filled here and put in its place once done: the pieces lie side by side, and
        // threads writing next to each other would contend for their cache lines.
        KeyPiece piece;
        constexpr size_t kAhead = 8;
        try {
            for (size_t i = from; i < to; ++i) {
                if (i + kAhead < to) bytes.Prefetch(records[i + kAhead]);
                InventoryRecord* r = records[i];
                char key[kSortKeyMax + 1];
                const uint32_t len = static_cast<uint32_t>(SortKeyBuild(r, keys, key));
                KeyedRecord& k = keyed[i];
                HeadSet(k, reinterpret_cast<const unsigned char*>(key), len);
                k.rest = 0;
                if (len > kHeadBytes) k.rest = RestAppend(piece, key, len, (to - from) * 24);
                k.arrival = static_cast<uint32_t>(i);
                if (i == from) {
                    memcpy(first.key, key, len);
                    first.length = first.common = len;
                } else {
                    first.common = std::min(first.common, len);
                    for (uint32_t b = 0; b < first.common; ++b)
                        if (first.key[b] != static_cast<unsigned char>(key[b])) first.common = b;
                }
            }
            // Only the room the texts take is kept.
            piece.Trim();
            texts.pieces[c].Swap(piece);
        } catch (const std::bad_alloc&) {
            failed[c] = true;
        }
    });
    for (size_t c = 0; c < chunks; ++c)
        if (failed[c]) throw std::bad_alloc();
    // What every key shares with the very first: within each chunk what its keys share
    // with the chunk's first, and what that shares with the very first.
    common = firsts[0].common;
    for (size_t c = 1; c < chunks; ++c) {
        uint32_t shared = std::min({common, firsts[c].common, firsts[c].length});
        for (uint32_t b = 0; b < shared; ++b)
            if (firsts[c].key[b] != firsts[0].key[b]) shared = b;
        common = shared;
    }
}

} // namespace

InventoryRecord* ListBuilder::Finish() {
    if (!keys_ || keys_->keyed.empty()) return nullptr;
    InventoryRecord* first = KeyedLink(keys_->keyed.data(), keys_->keyed.size(), keys_->common,
                                       RecordsGiven(keys_->records.data()), keys_->texts);
    keys_.reset();
    return first;
}

namespace {

bool BuildKeyed(const std::vector<InventoryRecord*>& records, const SortKeyOrder& keys,
                InventoryRecord** first, std::vector<InventoryRecord*>* reuse = nullptr,
                const std::function<void()>& done = {}) {
    if (records.size() >= kKeysInChunksFrom) {
        try {
            std::unique_ptr<KeyedRecord[]> keyed;
            KeyTexts texts;
            uint32_t common = 0;
            KeysBuildInChunks(records, keys, keyed, texts, common);
            const RecordsGiven given(records.data(), records.size());
            *first = KeyedLink(keyed.get(), records.size(), common, given, texts, reuse, done);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    ListBuilder builder(keys);
    for (InventoryRecord* r : records)
        if (!builder.Add(r)) return false;
    // The linking writes the records' block words, where their list's head is noted.
    if (done) done();
    *first = builder.Finish();
    return true;
}

} // namespace

bool ListBuildKeyed(const std::vector<InventoryRecord*>& records, const SortKeyOrder& keys,
                    InventoryRecord** first) {
    return BuildKeyed(records, keys, first);
}

InventoryRecord* ListBuildTaking(std::vector<InventoryRecord*>& records, const SortKeyOrder& keys,
                                 const std::function<void()>& done) {
    bool called = false;
    auto once = [&called, &done] {
        if (!called && done) done();
        called = true;
    };
    InventoryRecord* first = nullptr;
    if (BuildKeyed(records, keys, &first, &records, once)) {
        once();
        std::vector<InventoryRecord*>().swap(records);
        return first;
    }
    once();
    return ListBuildUnkeyed(records, keys);
}

InventoryRecord* ListBuild(std::vector<InventoryRecord*>& records, const SortKeyOrder& keys) {
    InventoryRecord* first = nullptr;
    // No memory for the keys: the same order without them.
    return ListBuildKeyed(records, keys, &first) ? first : ListBuildUnkeyed(records, keys);
}

InventoryRecord* ListBuildUnkeyed(std::vector<InventoryRecord*>& records,
                                  const SortKeyOrder& keys) {
    if (records.empty()) return nullptr;
    // Keys are built as they are compared; std::stable_sort manages without a buffer when
    // it cannot have one.
    std::stable_sort(records.begin(), records.end(),
                     [&keys](const InventoryRecord* a, const InventoryRecord* b) {
                         return FullCompare(a, b, keys) < 0;
                     });
    RunsReverse(records.begin(), records.end(),
                [&keys](const InventoryRecord* a, const InventoryRecord* b) {
                    return FullCompare(a, b, keys) == 0;
                });
    ListHead* head = ListHeadNew(records.size());
    InventoryRecord* prev = nullptr;
    for (InventoryRecord* r : records) {
        r->prev = prev;
        r->next = nullptr;
        RecordHeadSet(r, head);
        if (head) head->order.push_back(r); // within the room reserved
        if (prev) prev->next = r;
        prev = r;
    }
    if (head) head->valid = true;
    ListChanged();
    return records.front();
}

InventoryRecord* ListResort(InventoryRecord* anchor, const SortKeyOrder& keys) {
    InventoryRecord* first = ListFirst(anchor);
    if (!first) return nullptr;
    ListHead* old = RecordHead(first);
    std::vector<InventoryRecord*> records;
    if (const std::vector<InventoryRecord*>* order = ListOrder(first))
        records = *order;
    else
        for (InventoryRecord* r = first; r; r = r->next) records.push_back(r);
    InventoryRecord* sorted = ListBuild(records, keys);
    // Every record now shares the new head.
    ListHeadDelete(old);
    return sorted;
}
