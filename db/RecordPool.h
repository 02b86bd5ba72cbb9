// The record pool: 4096-byte blocks cut into five records; released records are reused,
// last released first, and storage is never returned to the system.
#pragma once

#include "db/InventoryRecord.h"

#include <cstddef>

constexpr size_t kPoolBlockSize = 4096;
constexpr int kRecordsPerBlock = kPoolBlockSize / sizeof(InventoryRecord);

// A record from the pool, content undefined; null only when the system has no memory left.
InventoryRecord* RecordAlloc();
// A record with both links null and all 22 fields empty, as RecordAlloc and RecordClear
// give it, without clearing one that has never been used (fresh memory is zero already).
InventoryRecord* RecordAllocClear();
// Up to `n` records as RecordAllocClear gives them, stored at `out`; fewer only when the
// system has no memory left. Records never used are not touched here, so that the threads
// that fill them are the ones that take their pages.
size_t RecordsAllocClear(InventoryRecord** out, size_t n);
// Returns a record that is not linked into the list.
void RecordFree(InventoryRecord* r);
// Both links null and all 22 fields empty.
void RecordClear(InventoryRecord* r);

// Number of 4096-byte blocks cut so far.
size_t RecordPoolBlockCount();
