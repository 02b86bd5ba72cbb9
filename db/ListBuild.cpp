#include "db/RecordList.h"

#include "db/ListHead.h"
#include "db/ParallelChunks.h"
#include "db/SortKey.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

namespace {

// One record's key, built once: its first sixteen bytes as two big-endian numbers (so that
// most comparisons are integer compares), the rest of its text and its arrival position.
constexpr uint32_t kHeadBytes = 16;
struct KeyedRecord {
    uint64_t head[2];
    const unsigned char* rest; // the bytes after the first sixteen
    InventoryRecord* record;
    uint32_t length;
    uint32_t arrival;
};

// Keys hold no NUL, so the zero bytes that pad a short key's head rank it before any
// longer key it is a prefix of.
int KeyedCompare(const KeyedRecord& a, const KeyedRecord& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0] ? -1 : 1;
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1] ? -1 : 1;
    const uint32_t n = std::min(a.length, b.length);
    if (n > kHeadBytes) {
        const int c = memcmp(a.rest, b.rest, n - kHeadBytes);
        if (c != 0) return c;
    }
    return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
}

bool KeyedLess(const KeyedRecord& a, const KeyedRecord& b) {
    const int c = KeyedCompare(a, b);
    return c != 0 ? c < 0 : a.arrival < b.arrival;
}

bool KeyedEqual(const KeyedRecord& a, const KeyedRecord& b) {
    return KeyedCompare(a, b) == 0;
}

// Storage for the key texts, in pieces that are never moved, growing to 1 MiB each.
class KeyArena {
  public:
    KeyArena() = default;
    KeyArena(const KeyArena&) = delete;
    KeyArena& operator=(const KeyArena&) = delete;
    ~KeyArena() {
        for (unsigned char* p : pieces_) delete[] p;
    }
    // Room for `n` bytes (at most kSortKeyMax); throws std::bad_alloc when there is none.
    unsigned char* Take(size_t n) {
        if (n > room_) {
            const size_t piece = std::min<size_t>(
                size_t{4096} << std::min<size_t>(pieces_.size(), 8), size_t{1} << 20);
            pieces_.reserve(pieces_.size() + 1);
            pieces_.push_back(new unsigned char[piece]);
            next_ = pieces_.back();
            room_ = piece;
        }
        unsigned char* p = next_;
        next_ += n;
        room_ -= n;
        return p;
    }

  private:
    std::vector<unsigned char*> pieces_;
    unsigned char* next_ = nullptr;
    size_t room_ = 0;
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
    KeyArena arena;
    // The first key, and how many bytes every key so far shares with it.
    unsigned char first[kSortKeyMax];
    uint32_t common = 0;
};

namespace {

// When every key starts with the same `shift` bytes, compares only what follows them: the
// heads then hold the first bytes that can differ, not a prefix that never does.
void KeysShift(KeyedRecord* begin, KeyedRecord* end, uint32_t shift) {
    for (KeyedRecord* at = begin; at != end; ++at) {
        KeyedRecord& k = *at;
        auto byte = [&k](uint32_t i) -> uint64_t {
            if (i >= k.length) return 0;
            if (i >= kHeadBytes) return k.rest[i - kHeadBytes];
            return (k.head[i / 8] >> (56 - 8 * (i % 8))) & 0xff;
        };
        uint64_t head[2] = {0, 0};
        for (uint32_t j = 0; j < kHeadBytes; ++j) head[j / 8] = head[j / 8] << 8 | byte(shift + j);
        k.head[0] = head[0];
        k.head[1] = head[1];
        k.length -= shift;
        k.rest = k.length > kHeadBytes ? k.rest + shift : nullptr;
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
void KeyedSortInto(KeyedRecord* keyed, size_t n, InventoryRecord** out) {
    size_t parts = 1;
    if (n >= kSortInPartsFrom)
        parts = std::min<size_t>(kSortPartsMax, ParallelThreads(n / (kSortInPartsFrom / 2)));
    size_t bounds[kSortPartsMax + 1];
    for (size_t i = 0; i <= parts; ++i) bounds[i] = n * i / parts;
    // The work captures one pointer, which std::function holds without allocating.
    struct Sort {
        KeyedRecord* keyed;
        const size_t* bounds;
    } sort{keyed, bounds};
    const Sort* w = &sort;
    ChunksRun(parts, ParallelThreads(parts), [w](size_t i) {
        std::sort(w->keyed + w->bounds[i], w->keyed + w->bounds[i + 1], KeyedLess);
    });
    size_t at[kSortPartsMax];
    for (size_t i = 0; i < parts; ++i) at[i] = bounds[i];
    size_t runStart = 0;
    const KeyedRecord* runKey = nullptr;
    for (size_t o = 0; o < n; ++o) {
        size_t best = parts;
        for (size_t p = 0; p < parts; ++p)
            if (at[p] < bounds[p + 1] &&
                (best == parts || KeyedLess(keyed[at[p]], keyed[at[best]])))
                best = p;
        const KeyedRecord& k = keyed[at[best]++];
        if (!runKey || !KeyedEqual(*runKey, k)) {
            if (o - runStart > 2) std::reverse(out + runStart + 1, out + o);
            runStart = o;
            runKey = &k;
        }
        out[o] = k.record;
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
    unsigned char head[kHeadBytes] = {};
    memcpy(head, key, std::min(len, kHeadBytes));
    for (int h = 0; h < 2; ++h) {
        k.head[h] = 0;
        for (int b = 0; b < 8; ++b) k.head[h] = k.head[h] << 8 | head[h * 8 + b];
    }
    try {
        if (!keys_) keys_ = std::make_unique<Keys>();
        std::vector<KeyedRecord>& keyed = keys_->keyed;
        if (keyed.size() == keyed.capacity()) keyed.reserve(std::max<size_t>(64, keyed.size() * 2));
        k.rest = nullptr;
        if (len > kHeadBytes) {
            unsigned char* rest = keys_->arena.Take(len - kHeadBytes);
            memcpy(rest, key + kHeadBytes, len - kHeadBytes);
            k.rest = rest;
        }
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
    k.record = r;
    k.length = len;
    k.arrival = static_cast<uint32_t>(keys_->keyed.size());
    keys_->keyed.push_back(k); // within the capacity reserved above
    return true;
}

namespace {

// Sorts the keys of a list (every one sharing its first `common` bytes) and links their
// records in that order; returns the first.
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

// Sorts the keys of a list (every one sharing its first `common` bytes) and links their
// records in that order; returns the first. Needs no memory beyond the list's stored order,
// and does without that.
// With `reuse` (n records long, no longer needed), its storage becomes the stored order.
InventoryRecord* KeyedLink(KeyedRecord* keyed, size_t n, uint32_t common,
                           std::vector<InventoryRecord*>* reuse = nullptr) {
    if (common >= 8)
        RangesRun(n, [keyed, common](size_t from, size_t to) {
            KeysShift(keyed + from, keyed + to, common);
        });
    ListHead* head = nullptr;
    if (reuse && reuse->size() == n && SpeedDeviceOn(SpeedDevice::Order)) {
        head = ListHeadNew(0);
        if (head) head->order.swap(*reuse);
    }
    if (!head) head = ListHeadNew(n);
    // Within the room reserved: no allocation.
    if (head) head->order.resize(n);
    InventoryRecord** order = head ? head->order.data() : nullptr;
    if (order) {
        KeyedSortInto(keyed, n, order);
    } else {
        // No room for the order: the keys are sorted where they are, and the links made from
        // them.
        std::sort(keyed, keyed + n, KeyedLess);
        RunsReverse(keyed, keyed + n, KeyedEqual);
    }
    auto at = [keyed, order](size_t i) { return order ? order[i] : keyed[i].record; };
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
constexpr size_t kKeyChunk = 1 << 13;

// The keys of `records` in arrival order, as ListBuilder::Add builds them, and the bytes
// every key shares with the first; their texts are kept in `arenas`. Throws std::bad_alloc.
void KeysBuildInChunks(const std::vector<InventoryRecord*>& records, const SortKeyOrder& keys,
                       std::unique_ptr<KeyedRecord[]>& keyed, std::unique_ptr<KeyArena[]>& arenas,
                       uint32_t& common) {
    const size_t n = records.size();
    const size_t chunks = (n + kKeyChunk - 1) / kKeyChunk;
    // Every key is written by the threads below; the storage is not cleared first.
    keyed.reset(new KeyedRecord[n]);
    LargePagesAdvise(keyed.get(), n * sizeof(KeyedRecord));
    arenas.reset(new KeyArena[chunks]);
    // Each chunk's first key and what the chunk's keys share with it.
    struct First {
        unsigned char key[kSortKeyMax];
        uint32_t length = 0;
        uint32_t common = 0;
    };
    std::unique_ptr<First[]> firsts(new First[chunks]);
    const KeyBytes bytes(keys);
    ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
        const size_t from = c * kKeyChunk;
        const size_t to = std::min(n, from + kKeyChunk);
        First& first = firsts[c];
        constexpr size_t kAhead = 8;
        for (size_t i = from; i < to; ++i) {
            if (i + kAhead < to) bytes.Prefetch(records[i + kAhead]);
            InventoryRecord* r = records[i];
            char key[kSortKeyMax + 1];
            const uint32_t len = static_cast<uint32_t>(SortKeyBuild(r, keys, key));
            KeyedRecord& k = keyed[i];
            unsigned char head[kHeadBytes] = {};
            memcpy(head, key, std::min(len, kHeadBytes));
            for (int h = 0; h < 2; ++h) {
                k.head[h] = 0;
                for (int b = 0; b < 8; ++b) k.head[h] = k.head[h] << 8 | head[h * 8 + b];
            }
            k.rest = nullptr;
            if (len > kHeadBytes) {
                unsigned char* rest = arenas[c].Take(len - kHeadBytes);
                memcpy(rest, key + kHeadBytes, len - kHeadBytes);
                k.rest = rest;
            }
            k.record = r;
            k.length = len;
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
    });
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
    InventoryRecord* first = KeyedLink(keys_->keyed.data(), keys_->keyed.size(), keys_->common);
    keys_.reset();
    return first;
}

namespace {

bool BuildKeyed(const std::vector<InventoryRecord*>& records, const SortKeyOrder& keys,
                InventoryRecord** first, std::vector<InventoryRecord*>* reuse) {
    if (records.size() >= kKeysInChunksFrom) {
        try {
            std::unique_ptr<KeyedRecord[]> keyed;
            std::unique_ptr<KeyArena[]> arenas;
            uint32_t common = 0;
            KeysBuildInChunks(records, keys, keyed, arenas, common);
            *first = KeyedLink(keyed.get(), records.size(), common, reuse);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    ListBuilder builder(keys);
    for (InventoryRecord* r : records)
        if (!builder.Add(r)) return false;
    *first = builder.Finish();
    return true;
}

} // namespace

bool ListBuildKeyed(const std::vector<InventoryRecord*>& records, const SortKeyOrder& keys,
                    InventoryRecord** first) {
    return BuildKeyed(records, keys, first, nullptr);
}

InventoryRecord* ListBuildTaking(std::vector<InventoryRecord*>& records, const SortKeyOrder& keys) {
    InventoryRecord* first = nullptr;
    if (BuildKeyed(records, keys, &first, &records)) {
        records.clear();
        return first;
    }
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
