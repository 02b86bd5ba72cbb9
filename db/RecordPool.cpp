#include "db/RecordPool.h"

#include "db/InventoryRecord.h"

#include <cstring>
#include <sys/mman.h>

// The leak checker of the sanitizer builds scans only memory it allocated itself; the
// pool's mappings hold the only pointers to the list heads, so they are scanned as roots.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TAVIMO_POOL_ROOT(m, n) __lsan_register_root_region(m, n)
#else
#define TAVIMO_POOL_ROOT(m, n) ((void)(m), (void)(n))
#endif

static_assert(kRecordsPerBlock == 5, "five records per block");

namespace {

// Blocks are carved from larger anonymous mappings so that 100k records do not need
// 20,000 separate system calls; pages are committed by the system as they are touched.
constexpr size_t kBlocksPerChunk = 1024;

struct Pool {
    InventoryRecord* freeList = nullptr;
    char* chunk = nullptr; // current mapping
    size_t chunkBlocksUsed = kBlocksPerChunk;
    char* block = nullptr; // current block
    int blockRecordsUsed = kRecordsPerBlock;
    size_t blocks = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

char* NewBlock(Pool& p) {
    if (p.chunkBlocksUsed == kBlocksPerChunk) {
        void* m = mmap(nullptr, kBlocksPerChunk * kPoolBlockSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) return nullptr;
        madvise(m, kBlocksPerChunk * kPoolBlockSize, MADV_HUGEPAGE);
        TAVIMO_POOL_ROOT(m, kBlocksPerChunk * kPoolBlockSize);
        p.chunk = static_cast<char*>(m);
        p.chunkBlocksUsed = 0;
    }
    ++p.blocks;
    return p.chunk + kPoolBlockSize * p.chunkBlocksUsed++;
}

} // namespace

InventoryRecord* RecordAlloc() {
    Pool& p = ThePool();
    if (p.freeList) {
        InventoryRecord* r = p.freeList;
        p.freeList = r->next;
        // Released records lie anywhere; fetching the next one now hides the wait for it.
        __builtin_prefetch(p.freeList, 1);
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

void RecordFree(InventoryRecord* r) {
    if (!r) return;
    Pool& p = ThePool();
    r->next = p.freeList;
    p.freeList = r;
}

void RecordClear(InventoryRecord* r) {
    memset(r, 0, sizeof *r);
}

size_t RecordPoolBlockCount() {
    return ThePool().blocks;
}
