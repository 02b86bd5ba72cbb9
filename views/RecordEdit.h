// What the Change dialog's edit puts into a record: every field, apart from the links.
#pragma once

#include "db/InventoryRecord.h"

// Gives `to` the 22 fields of `from`, byte for byte; `to` keeps its links and its place in its
// list. False (nothing changed) when there is no memory for them.
bool RecordFieldsCopy(InventoryRecord* to, const RecordDraft& from);
