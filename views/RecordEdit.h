// What the Change dialog's edit puts into a record: every field, apart from the links.
#pragma once

#include "db/InventoryRecord.h"

// Copies the 22 fields of `from` into `to`, byte for byte; `to` keeps its links and its
// place in its list.
void RecordFieldsCopy(InventoryRecord* to, const InventoryRecord& from);
