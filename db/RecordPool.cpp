#include "db/RecordPool.h"

#include "db/InventoryRecord.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <thread>

// The address sanitizer's builds: gcc names it with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAVIMO_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIMO_POOL_ASAN 1
#endif
#endif

// The leak checker of the sanitizer builds scans only memory it allocated itself; the
// pool's mappings hold the only pointers to the list heads, so they are scanned as roots.
// The sanitizer sees the mappings as memory in use throughout. A released record is marked
// unaddressable, all but the link that chains the free list, so that any use of it is
// reported; it becomes addressable again, whole, when handed out.
#if defined(TAVIMO_POOL_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define TAVIMO_POOL_ROOT(m, n) __lsan_register_root_region(m, n)
#define TAVIMO_POOL_POISON(m, n) ASAN_POISON_MEMORY_REGION(m, n)
#define TAVIMO_POOL_UNPOISON(m, n) ASAN_UNPOISON_MEMORY_REGION(m, n)
#else
#define TAVIMO_POOL_ROOT(m, n) ((void)(m), (void)(n))
#define TAVIMO_POOL_POISON(m, n) ((void)(m), (void)(n))
#define TAVIMO_POOL_UNPOISON(m, n) ((void)(m), (void)(n))
#endif

static_assert(kRecordsPerBlock == 5, "five records per block");
// The sanitizer marks memory in 8-byte granules: the free-list link must fill one alone, and
// records (cut back to back from aligned blocks) must start and end on granule boundaries.
static_assert(offsetof(InventoryRecord, next) % 8 == 0 && sizeof(InventoryRecord::next) == 8,
              "the free-list link fills one granule");
static_assert(sizeof(InventoryRecord) % 8 == 0 && kPoolBlockSize % 8 == 0,
              "records lie on granule boundaries");

namespace {

// Blocks are carved from larger anonymous mappings so that 100k records do not need
// 20,000 separate system calls; pages are committed by the system as they are touched.
constexpr size_t kBlocksPerChunk = 1024;
constexpr size_t kChunkBytes = kBlocksPerChunk * kPoolBlockSize;
// At most this many mappings are made ahead of use, and never more than are in use already,
// so that a small inventory does not commit memory it will not fill.
constexpr size_t kChunksAhead = 4;
// Threads that commit them: one zeroes pages about as fast as a read fills them.
constexpr size_t kCommitters = 2;

// The system zeroes every page before its first use, which costs about as much as reading
// the records into it. Helper threads commit the mappings made ahead of use, so that this
// happens beside the work that fills them. Only system calls touch the memory there: the
// records themselves are written by the pool's own thread alone.
class Committer {
  public:
    void Queue(char* m) {
#if defined(MADV_POPULATE_WRITE)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!forkSafe_) {
                // A child process has none of the threads: it starts its own when it needs
                // them, and no lock is left held for it by a thread it does not have.
                if (pthread_atfork(ForkPrepare, ForkParent, ForkChild) != 0) return;
                forkSafe_ = true;
            }
            // A second thread starts once the first has work queued behind it.
            if (started_ < kCommitters && work_.size() >= started_) {
                try {
                    std::thread([this] { Run(); }).detach();
                    ++started_;
                } catch (const std::system_error&) {
                    // No thread: the pages are committed as they are touched.
                }
            }
            try {
                work_.push_back(m);
            } catch (const std::bad_alloc&) {
                return;
            }
        }
        wake_.notify_one();
#else
        (void)m;
#endif
    }

  private:
    [[noreturn]] void Run() {
        for (;;) {
            char* m;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return !work_.empty(); });
                m = work_.front();
                work_.pop_front();
            }
#if defined(MADV_POPULATE_WRITE)
            // Failing (no memory now) is harmless: the pages are committed when touched.
            madvise(m, kChunkBytes, MADV_POPULATE_WRITE);
#endif
        }
    }
    static void ForkPrepare();
    static void ForkParent();
    static void ForkChild();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<char*> work_;
    bool forkSafe_ = false;
    size_t started_ = 0; // threads running
};

struct Pool {
    InventoryRecord* freeList = nullptr;
    char* chunk = nullptr;                // current mapping
    size_t chunkBlocks = kBlocksPerChunk; // blocks the current mapping holds
    size_t chunkBlocksUsed = kBlocksPerChunk;
    size_t chunks = 0;       // mappings taken into use
    std::deque<char*> ahead; // mappings made ahead of use, being committed
    Committer committer;
    char* block = nullptr; // current block
    int blockRecordsUsed = kRecordsPerBlock;
    size_t blocks = 0;
};

// Never destroyed: the helper thread may still be waiting on it when the program ends.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

void Committer::ForkPrepare() {
    ThePool().committer.mutex_.lock();
}

void Committer::ForkParent() {
    ThePool().committer.mutex_.unlock();
}

void Committer::ForkChild() {
    Committer& c = ThePool().committer;
    c.started_ = 0;
    c.work_.clear();
    // The parent's threads may have been waiting on it; none of them is here.
    new (&c.wake_) std::condition_variable();
    c.mutex_.unlock();
}

char* ChunkMap(size_t bytes = kChunkBytes) {
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    madvise(m, bytes, MADV_HUGEPAGE);
    TAVIMO_POOL_ROOT(m, bytes);
    return static_cast<char*>(m);
}

char* NewBlock(Pool& p) {
    if (p.chunkBlocksUsed == p.chunkBlocks) {
        char* m = nullptr;
        if (!p.ahead.empty()) {
            m = p.ahead.front();
            p.ahead.pop_front();
        } else {
            m = ChunkMap();
            if (!m) return nullptr;
        }
        p.chunk = m;
        p.chunkBlocks = kBlocksPerChunk;
        p.chunkBlocksUsed = 0;
        ++p.chunks;
        // A pool that has grown past its first mapping is likely to go on growing.
        try {
            while (p.chunks > 1 && p.ahead.size() < std::min(p.chunks - 1, kChunksAhead)) {
                p.ahead.push_back(nullptr);
                char* next = ChunkMap();
                if (!next) {
                    p.ahead.pop_back();
                    break;
                }
                p.ahead.back() = next;
                p.committer.Queue(next);
            }
        } catch (const std::bad_alloc&) {
            // Without room to note a mapping ahead, the pages are committed as they are touched.
        }
    }
    ++p.blocks;
    return p.chunk + kPoolBlockSize * p.chunkBlocksUsed++;
}

// Marks a released record unaddressable but for its free-list link.
void PoisonReleased(InventoryRecord* r) {
    char* m = reinterpret_cast<char*>(r);
    constexpr size_t link = offsetof(InventoryRecord, next);
    constexpr size_t rest = link + sizeof r->next;
    TAVIMO_POOL_POISON(m, link);
    TAVIMO_POOL_POISON(m + rest, sizeof *r - rest);
}

} // namespace

InventoryRecord* RecordAlloc() {
    Pool& p = ThePool();
    if (p.freeList) {
        InventoryRecord* r = p.freeList;
        p.freeList = r->next;
        // Released records lie anywhere; fetching the next one now hides the wait for it.
        __builtin_prefetch(p.freeList, 1);
        TAVIMO_POOL_UNPOISON(r, sizeof *r);
        r->list = nullptr;
        return r;
    }
    if (p.blockRecordsUsed == kRecordsPerBlock) {
        char* b = NewBlock(p);
        if (!b) return nullptr;
        p.block = b;
        p.blockRecordsUsed = 0;
    }
    auto* r = reinterpret_cast<InventoryRecord*>(p.block +
                                                 sizeof(InventoryRecord) * p.blockRecordsUsed++);
    r->list = nullptr;
    return r;
}

InventoryRecord* RecordAllocClear() {
    if (ThePool().freeList) {
        InventoryRecord* r = RecordAlloc();
        RecordClear(r);
        return r;
    }
    // Carved from a mapping that nothing has written to: the system gave it zeroed.
    return RecordAlloc();
}

size_t RecordsAllocClear(InventoryRecord** out, size_t n) {
    Pool& p = ThePool();
    size_t got = 0;
    for (; got < n && p.freeList; ++got) {
        out[got] = RecordAlloc();
        RecordClear(out[got]);
    }
    // Many fresh records at once: once the current mapping is used up, one mapping for the
    // rest, not committed ahead, so that the threads that fill the records take its pages
    // side by side instead of waiting for the committers' hold on the address space.
    constexpr size_t kRecordsPerChunk = kBlocksPerChunk * kRecordsPerBlock;
    while (got < n) {
        if (p.blockRecordsUsed == kRecordsPerBlock) {
            char* b = nullptr;
            if (p.chunkBlocksUsed == p.chunkBlocks && n - got >= 2 * kRecordsPerChunk) {
                const size_t chunks = (n - got + kRecordsPerChunk - 1) / kRecordsPerChunk;
                if (char* m = ChunkMap(chunks * kChunkBytes)) {
                    p.chunk = m;
                    p.chunkBlocks = chunks * kBlocksPerChunk;
                    p.chunkBlocksUsed = 1;
                    p.chunks += chunks;
                    ++p.blocks;
                    b = m;
                }
            }
            if (!b) b = NewBlock(p);
            if (!b) break;
            p.block = b;
            p.blockRecordsUsed = 0;
        }
        // Carved from a mapping that nothing has written to: zero, links and list null.
        out[got++] = reinterpret_cast<InventoryRecord*>(p.block + sizeof(InventoryRecord) *
                                                                      p.blockRecordsUsed++);
    }
    return got;
}

void RecordFree(InventoryRecord* r) {
    if (!r) return;
    Pool& p = ThePool();
#if defined(TAVIMO_POOL_ASAN)
    // Releasing a record twice would chain it into the free list twice and hand it out to
    // two owners: reading a field of a released record makes the sanitizer report it here.
    static_cast<void>(*static_cast<ListHead* volatile*>(&r->list));
#endif
    r->next = p.freeList;
    p.freeList = r;
    PoisonReleased(r);
}

void RecordClear(InventoryRecord* r) {
    memset(r, 0, sizeof *r);
}

size_t RecordPoolBlockCount() {
    return ThePool().blocks;
}
