// The record list's ordered insertion walked literally, one record at a time, for comparing
// orders with the fast bulk build.
#pragma once

#include "db/Fields.h"
#include "db/InventoryRecord.h"

#include <vector>

// Inserts the records, in the given order, one by one into an empty list with the literal
// walk under the sort keys `keys`; returns the first record.
InventoryRecord* ReferenceBuild(const std::vector<InventoryRecord*>& records,
                                const SortKeyOrder& keys);
// The literal walk for one record.
InventoryRecord* ReferenceInsert(InventoryRecord* anchor, InventoryRecord* r,
                                 const SortKeyOrder& keys);
