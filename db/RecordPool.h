// Where records live. A record made alone (an Add, a test) has a node and a block of its
// own. Records made many at once (an open, an import) come from a batch: their nodes in one
// allocation and their blocks in a few large pieces, all released with the batch's last
// record.
#pragma once

#include "db/InventoryRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A record with both links null and every field empty; null only when the system has no
// memory left.
InventoryRecord* RecordAlloc();
// Releases a record that is not linked into a list, and its block.
void RecordFree(InventoryRecord* r);
// RecordFree of each of `n` records, at one go.
void RecordsFree(InventoryRecord* const* records, size_t n);
// Both links null and every field empty.
void RecordClear(InventoryRecord* r);

class RecordBatch {
  public:
    // A batch of `n` records, each with both links null and every field empty; null when there
    // is no memory for it.
    static RecordBatch* New(size_t n);
    size_t size() const { return size_; }
    InventoryRecord* Record(size_t i) { return nodes_ + i; }
    // Records from `n` on are never used: releasing the others releases the batch.
    void Unused(size_t n);
    // The batch frees `piece` (from malloc) when it is released; false (and `piece` freed)
    // when there is no memory to note it.
    bool Adopt(char* piece);

    // Packs drafts into the batch's storage, a large piece at a time; one writer per thread.
    class Writer {
      public:
        explicit Writer(RecordBatch& batch) : batch_(batch) {}
        // Gives `r` (a record of the batch, not linked yet) the fields of `d`; false when there
        // is no memory.
        bool Put(InventoryRecord* r, const RecordDraft& d);
        // Gives `r` the block of `n` bytes at `text` (22 NUL-ended texts), copied.
        bool PutBlock(InventoryRecord* r, const char* text, size_t n);

      private:
        char* Room(size_t n);
        RecordBatch& batch_;
        char* at_ = nullptr;
        size_t room_ = 0;
    };

  private:
    friend void RecordsFree(InventoryRecord* const* records, size_t n);
    friend bool RecordsGather(std::vector<InventoryRecord*>& order);
    RecordBatch() = default;
    ~RecordBatch();
    void Release(size_t n);
    // Counts `n` records released, under the registry's lock; true when none is left, the
    // batch then out of the registry and to be deleted.
    bool Released(size_t n);
    InventoryRecord* nodes_ = nullptr;
    size_t size_ = 0;
    size_t live_ = 0; // records not yet released, counted under the registry's lock
    std::vector<char*> pieces_;
};

// Moves the records of a list just made (`order`, its records in list order, from batches
// that hold no other record in use, or made alone) into one new batch, in list order, so that
// walks of the list read the records one after another; `order` and the links follow. False,
// with nothing changed, when a batch holds other records or there is no memory for it.
bool RecordsGather(std::vector<InventoryRecord*>& order);

// Has every large allocation made apart and given back to the system when it is freed: the C
// library otherwise raises that bound each time a large block goes, after which the records'
// storage of the next open or import comes from memory it keeps. Called once at start.
void RecordMemorySettle();

// Batches with a record still in use, and records not yet released (made alone or in a
// batch): what tests of the storage look at.
size_t RecordBatchesInUse();
size_t RecordsInUse();
