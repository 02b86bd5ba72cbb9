// What the list functions keep beside the links: one head shared by every record of a list,
// holding the records in list order. Only db's list files use it.
#pragma once

#include "db/InventoryRecord.h"

#include <vector>

struct ListHead {
    // Every record of the list in order; meaningful only while `valid`.
    std::vector<InventoryRecord*> order;
    bool valid = false;
};

// Counts one change of some list's links.
void ListChanged();
// A new head with room reserved for `n` records (none yet, not valid), or null when there is
// no memory for it; a list without a head is walked by its links.
ListHead* ListHeadNew(size_t n);
