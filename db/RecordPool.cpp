#include "db/RecordPool.h"

#include "db/ParallelChunks.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <mutex>
#include <new>
#include <utility>

// The address sanitizer's builds: gcc names it with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAVIMO_STORE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIMO_STORE_ASAN 1
#endif
#endif

// A released record of a batch stays in the batch's allocation until the batch goes; the
// sanitizer builds mark it unaddressable, so that any use of it is reported.
#if defined(TAVIMO_STORE_ASAN)
#include <sanitizer/asan_interface.h>
#define TAVIMO_STORE_POISON(m, n) ASAN_POISON_MEMORY_REGION(m, n)
#define TAVIMO_STORE_UNPOISON(m, n) ASAN_UNPOISON_MEMORY_REGION(m, n)
#else
#define TAVIMO_STORE_POISON(m, n) ((void)(m), (void)(n))
#define TAVIMO_STORE_UNPOISON(m, n) ((void)(m), (void)(n))
#endif

namespace {

// The batches in use, by the address of their nodes, so that a record can be told to be a
// batch's (and which) from its address alone. Like malloc, one for the whole program.
struct Registry {
    std::mutex mutex;
    std::vector<RecordBatch*> batches; // sorted by the address of their first record
    std::atomic<size_t> records{0};    // records in use
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// The batch whose nodes hold `r`, or null; under the registry's lock.
RecordBatch* BatchOf(Registry& reg, InventoryRecord* r) {
    auto it = std::upper_bound(reg.batches.begin(), reg.batches.end(), r,
                               [](InventoryRecord* x, RecordBatch* b) {
                                   return std::less<InventoryRecord*>()(x, b->Record(0));
                               });
    if (it == reg.batches.begin()) return nullptr;
    RecordBatch* b = *(it - 1);
    return std::less<InventoryRecord*>()(r, b->Record(0) + b->size()) ? b : nullptr;
}

} // namespace

InventoryRecord* RecordAlloc() {
    auto* r = static_cast<InventoryRecord*>(calloc(1, sizeof(InventoryRecord)));
    if (r) TheRegistry().records.fetch_add(1, std::memory_order_relaxed);
    return r;
}

void RecordClear(InventoryRecord* r) {
    RecordBlockRelease(r->text);
    memset(r, 0, sizeof *r);
}

RecordBatch* RecordBatch::New(size_t n) {
    if (n == 0) return nullptr;
    auto* b = new (std::nothrow) RecordBatch;
    if (!b) return nullptr;
    b->nodes_ = static_cast<InventoryRecord*>(calloc(n, sizeof(InventoryRecord)));
    if (!b->nodes_) {
        delete b;
        return nullptr;
    }
    // Walks in sort order visit the nodes all over the batch: see DatabaseRead.
    LargePagesAdvise(b->nodes_, n * sizeof(InventoryRecord));
    b->size_ = n;
    b->live_ = n;
    Registry& reg = TheRegistry();
    reg.records.fetch_add(n, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(reg.mutex);
    try {
        auto at = std::upper_bound(reg.batches.begin(), reg.batches.end(), b,
                                   [](RecordBatch* x, RecordBatch* y) {
                                       return std::less<InventoryRecord*>()(x->nodes_, y->nodes_);
                                   });
        reg.batches.insert(at, b);
    } catch (const std::bad_alloc&) {
        free(b->nodes_);
        delete b;
        return nullptr;
    }
    return b;
}

RecordBatch::~RecordBatch() {
    TAVIMO_STORE_UNPOISON(nodes_, size_ * sizeof(InventoryRecord));
    free(nodes_);
    for (char* p : pieces_) free(p);
}

bool RecordBatch::Adopt(char* piece) {
    Registry& reg = TheRegistry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    try {
        pieces_.push_back(piece);
    } catch (const std::bad_alloc&) {
        free(piece);
        return false;
    }
    return true;
}

void RecordBatch::Unused(size_t n) {
    if (n >= size_) return;
    for (size_t i = n; i < size_; ++i) RecordBlockRelease(nodes_[i].text), nodes_[i].text = 0;
    TAVIMO_STORE_POISON(nodes_ + n, (size_ - n) * sizeof(InventoryRecord));
    Release(size_ - n);
}

bool RecordBatch::Released(size_t n) {
    TheRegistry().records.fetch_sub(n, std::memory_order_relaxed);
    live_ -= n;
    if (live_ > 0) return false;
    std::vector<RecordBatch*>& batches = TheRegistry().batches;
    batches.erase(std::find(batches.begin(), batches.end(), this));
    return true;
}

void RecordBatch::Release(size_t n) {
    Registry& reg = TheRegistry();
    bool last;
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        last = Released(n);
    }
    if (last) delete this;
}

void RecordsFree(InventoryRecord* const* records, size_t n) {
    Registry& reg = TheRegistry();
    std::vector<RecordBatch*> gone;
    std::unique_lock<std::mutex> lock(reg.mutex);
    // Records of one batch come in runs: each run is counted at once.
    RecordBatch* run = nullptr;
    size_t runLength = 0;
    auto endRun = [&] {
        if (run && run->Released(runLength)) gone.push_back(run);
        run = nullptr;
        runLength = 0;
    };
    for (size_t i = 0; i < n; ++i) {
        InventoryRecord* r = records[i];
        if (!r) continue;
        RecordBlockRelease(r->text);
        r->text = 0;
        RecordBatch* batch =
            run && r >= run->Record(0) && r < run->Record(0) + run->size() ? run : BatchOf(reg, r);
        if (!batch) {
            free(r);
            reg.records.fetch_sub(1, std::memory_order_relaxed);
            continue;
        }
        if (batch != run) {
            endRun();
            run = batch;
        }
        TAVIMO_STORE_POISON(r, sizeof *r);
        ++runLength;
    }
    endRun();
    lock.unlock();
    for (RecordBatch* b : gone) delete b;
}

void RecordFree(InventoryRecord* r) {
    RecordsFree(&r, 1);
}

bool RecordsGather(std::vector<InventoryRecord*>& order) {
    const size_t n = order.size();
    if (n == 0) return true;
    Registry& reg = TheRegistry();
    // The batches the records come from, each with how many of its records are in the list.
    std::vector<std::pair<RecordBatch*, size_t>> from;
    std::vector<InventoryRecord*> alone;
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        try {
            RecordBatch* run = nullptr;
            for (InventoryRecord* r : order) {
                RecordBatch* b = run && r >= run->Record(0) && r < run->Record(0) + run->size()
                                     ? run
                                     : BatchOf(reg, r);
                run = b;
                if (!b) {
                    alone.push_back(r);
                    continue;
                }
                auto it = std::find_if(from.begin(), from.end(),
                                       [b](const auto& f) { return f.first == b; });
                if (it == from.end())
                    from.emplace_back(b, 1);
                else
                    ++it->second;
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (const auto& [b, count] : from)
            if (b->live_ != count) return false;
    }
    RecordBatch* to = RecordBatch::New(n);
    if (!to) return false;
    try {
        for (const auto& f : from)
            to->pieces_.reserve(to->pieces_.size() + f.first->pieces_.size());
    } catch (const std::bad_alloc&) {
        to->Unused(0);
        return false;
    }
    InventoryRecord* const nodes = to->nodes_;
    const size_t chunks = (n + 16383) / 16384;
    ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
        const size_t end = std::min(n, (c + 1) * 16384);
        for (size_t i = c * 16384; i < end; ++i) {
            if (i + 16 < end) __builtin_prefetch(order[i + 16]);
            InventoryRecord& r = nodes[i];
            r.text = order[i]->text; // its list's head too
            r.prev = i > 0 ? nodes + i - 1 : nullptr;
            r.next = i + 1 < n ? nodes + i + 1 : nullptr;
        }
    });
    for (size_t i = 0; i < n; ++i) order[i] = nodes + i;
    // The old batches' storage now belongs to the new one; their nodes go.
    std::vector<RecordBatch*> gone;
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (const auto& [b, count] : from) {
            to->pieces_.insert(to->pieces_.end(), b->pieces_.begin(), b->pieces_.end());
            b->pieces_.clear();
            if (b->Released(count)) gone.push_back(b);
        }
        reg.records.fetch_sub(alone.size(), std::memory_order_relaxed);
    }
    for (RecordBatch* b : gone) delete b;
    for (InventoryRecord* r : alone) free(r);
    return true;
}

void RecordMemorySettle() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

size_t RecordsInUse() {
    return TheRegistry().records.load(std::memory_order_relaxed);
}

size_t RecordBatchesInUse() {
    Registry& reg = TheRegistry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.batches.size();
}

char* RecordBatch::Writer::Room(size_t n) {
    if (n > room_) {
        constexpr size_t kPiece = size_t{1} << 20;
        const size_t size = std::max(kPiece, n);
        char* piece = static_cast<char*>(malloc(size));
        if (!piece || !batch_.Adopt(piece)) return nullptr;
        at_ = piece;
        room_ = size;
    }
    char* p = at_;
    at_ += n;
    room_ -= n;
    return p;
}

bool RecordBatch::Writer::Put(InventoryRecord* r, const RecordDraft& d) {
    const size_t n = DraftPackedSize(d);
    if (n == kRecordFieldCount) {
        r->text = 0; // not linked yet, as below
        return true;
    }
    char* p = Room(n);
    if (!p) return false;
    DraftPack(d, p);
    // A batch's records are not linked yet, so there is no head to keep; writing the word
    // without reading it first costs one fault per fresh page of nodes, not two.
    r->text = RecordTextMake(p, false, DraftGroups(d));
    return true;
}

bool RecordBatch::Writer::PutBlock(InventoryRecord* r, const char* text, size_t n) {
    char* p = Room(n);
    if (!p) return false;
    memcpy(p, text, n);
    r->text = RecordTextMake(p, false, BlockGroups(p)); // not linked yet, as in Put
    return true;
}
