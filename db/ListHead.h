// What the list functions keep beside the links: one head shared by every record of a list,
// holding the records in list order. Only db's list files use it.
#pragma once

#include "db/InventoryRecord.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct ListHead {
    // Every record of the list in order; meaningful only while `valid`.
    std::vector<InventoryRecord*> order;
    bool valid = false;
    // The head's number, which its records keep in their block word (never 0).
    uint32_t number = 0;
};

// Counts one change of some list's links.
void ListChanged();
// A new head with room reserved for `n` records (none yet, not valid), or null when there is
// no memory for it or every head number is taken; a list without a head is walked by its
// links.
ListHead* ListHeadNew(size_t n);
// Releases a head and its number.
void ListHeadDelete(ListHead* head);

// The heads by number, 0 for none. A head's number is taken before any record names it and
// given back after none does.
constexpr uint32_t kListHeadsMax = uint32_t{1} << kTextHeadBits;
extern std::atomic<ListHead*> gListHeads[kListHeadsMax];

// The head of the list `r` is linked in, null for none.
inline ListHead* RecordHead(const InventoryRecord* r) {
    const uint32_t number = static_cast<uint32_t>((r->text & kTextHead) >> kTextHeadAt);
    return number ? gListHeads[number].load(std::memory_order_relaxed) : nullptr;
}
inline void RecordHeadSet(InventoryRecord* r, const ListHead* head) {
    r->text =
        (r->text & ~kTextHead) | (head ? static_cast<uintptr_t>(head->number) << kTextHeadAt : 0);
}
