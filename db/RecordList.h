// The in-memory database: a doubly linked list of records kept in sort-key order and reached
// through one pointer, the anchor, which also marks the current record. The functions take
// the sort keys and the viewed group they work under; the commands pass the settings' ones.
#pragma once

#include "db/InventoryRecord.h"
#include "db/SortKey.h"

#include <cstddef>
#include <cstdint>

#include <functional>
#include <memory>
#include <vector>

// The list functions keep, beside the links, the records of each list in order, so that
// finding the first or last record takes no walk and a walk of the whole list need not wait
// for each record before it can ask for the next. A list linked by hand has no such order
// and is walked by its links.
InventoryRecord* ListFirst(InventoryRecord* r);
InventoryRecord* ListLast(InventoryRecord* r);
InventoryRecord* ListNext(InventoryRecord* r);
InventoryRecord* ListPrev(InventoryRecord* r);

// Whether a record is in the viewed group `view`.
bool InViewedGroup(const InventoryRecord* r, const GroupView& view);
// The walks over the records in `view`. ViewNext and ViewPrev give back their argument at
// the end of the view; ViewFirst and ViewLast give the list's first or last record when no
// record is in it.
InventoryRecord* ViewNext(InventoryRecord* r, const GroupView& view);
InventoryRecord* ViewPrev(InventoryRecord* r, const GroupView& view);
InventoryRecord* ViewFirst(InventoryRecord* r, const GroupView& view);
InventoryRecord* ViewLast(InventoryRecord* r, const GroupView& view);

// Links a new record (both links null) into its place under the sort keys `keys`; returns
// the first record.
InventoryRecord* ListInsert(InventoryRecord* anchor, InventoryRecord* r, const SortKeyOrder& keys);
// Rebuilds the whole list in the order of the sort keys `keys`; returns the first record.
InventoryRecord* ListResort(InventoryRecord* anchor, const SortKeyOrder& keys);
// Builds a list from unlinked records given one by one in arrival order, in the order that
// inserting them one by one into an empty list under the sort keys `keys` gives; each key is
// built once, as its record arrives (while the record is still in the cache).
class ListBuilder {
  public:
    explicit ListBuilder(const SortKeyOrder& keys);
    ~ListBuilder();
    ListBuilder(const ListBuilder&) = delete;
    ListBuilder& operator=(const ListBuilder&) = delete;
    // Takes a record; false (and the record is not taken) when there is no memory for its key.
    bool Add(InventoryRecord* r);
    // Links the records taken and returns the first (null for none); the builder is empty
    // again afterwards. Needs no memory of its own.
    InventoryRecord* Finish();

  private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
    SortKeyOrder sortKeys_;
};

// Links unlinked records, given in arrival order, into a new list exactly as inserting them
// one by one into an empty list would; returns the first record (null for none). Each key is
// built once; without memory for the keys the same order is reached without them.
InventoryRecord* ListBuild(std::vector<InventoryRecord*>& records, const SortKeyOrder& keys);
// The same as ListBuild for records no longer needed: `records` may become the list's stored
// order, and is left empty or reordered. `done`, when given, is called once before `records`
// changes: until then others may read it.
InventoryRecord* ListBuildTaking(std::vector<InventoryRecord*>& records, const SortKeyOrder& keys,
                                 const std::function<void()>& done = {});
// The same as ListBuild, leaving `records` as it is, but false (with nothing linked) when
// there is no memory for the keys.
bool ListBuildKeyed(const std::vector<InventoryRecord*>& records, const SortKeyOrder& keys,
                    InventoryRecord** first);
// The same order found without storage for keys, slower: what ListBuild falls back to.
InventoryRecord* ListBuildUnkeyed(std::vector<InventoryRecord*>& records, const SortKeyOrder& keys);
// Moves the records of a list just built (nothing else refers to them) into one batch in list
// order, so that walks over the list read them one after another; returns the new first
// record. Leaves the list as it is when that cannot be done.
InventoryRecord* ListGather(InventoryRecord* first);
// Unlinks a record, releases it to the pool and returns ViewFirst (in `view`) of what remains.
InventoryRecord* ListRemove(InventoryRecord* r, const GroupView& view);
// Where a record was before it was unlinked: its neighbours then, and its place in the list's
// stored order (only a guess that saves a search; it is checked before use).
struct ListPlace {
    InventoryRecord* prev = nullptr;
    InventoryRecord* next = nullptr;
    size_t index = 0;
};
// Unlinks a record without releasing it (its links and head become null) and returns where
// it was; `at` is a guess of its place in the stored order. A search of the stored order when
// the guess is wrong, never a walk of the links.
ListPlace ListUnlink(InventoryRecord* r, size_t at = 0);
// Links an unlinked record back at `at` into the list at `anchor`: between at.prev and
// at.next when they are still neighbours in that list, or as its only record when both are
// null and the list is empty. False, with nothing changed, when they are not.
bool ListRelink(InventoryRecord* anchor, InventoryRecord* r, const ListPlace& at);
// Exchanges two whole lists, each reached through its anchor, counting a change.
void ListSwap(InventoryRecord*& anchor, InventoryRecord*& other);
// Releases every record of the list to the pool and sets `anchor` to null.
void ListFreeAll(InventoryRecord*& anchor);
int ListCount(InventoryRecord* anchor);

// Whether any record of the list is in the viewed group `view`, that is, whether the table
// shows a row.
bool ViewHasRecord(InventoryRecord* anchor, const GroupView& view);

// The records of r's list in list order; null when the list keeps none (linked by hand, or
// no memory for it). Valid until the list next changes.
const std::vector<InventoryRecord*>* ListOrder(InventoryRecord* r);
// What names the list `r` is linked in while it lasts (its head), null for none: lists are
// told apart by it.
const ListHead* ListHeadOf(const InventoryRecord* r);
// Counts every change of any list's links made through these functions: a view built from a
// list can tell whether the list has changed since.
uint64_t ListChangeCount();

// Asks for a record's fields to be fetched ahead of their use; reads the record's node.
// A prefetch has no effect the compiler can see, so that it takes a function made only of
// prefetches for one without effects and drops its calls: the empty statement that is said to
// use the address keeps them.
inline void Prefetch(const void* p) {
    __builtin_prefetch(p);
    __asm__ volatile("" : : "r"(p));
}
inline void RecordPrefetch(const InventoryRecord* r) {
    const char* block = RecordBlock(r);
    Prefetch(block);
    Prefetch(block + 64);
    Prefetch(block + 128);
}
// In a walk over `records` (the `left` records from the one in use): asks for the node of the
// record far ahead and, its node fetched by then, for the fields of the one near ahead, so that
// neither waits.
inline void RecordsAhead(InventoryRecord* const* records, size_t left) {
    constexpr size_t kNodeAhead = 16, kFieldsAhead = 8;
    if (left > kNodeAhead) Prefetch(records[kNodeAhead]);
    if (left > kFieldsAhead) RecordPrefetch(records[kFieldsAhead]);
}

// Calls f(r) for every record of the list in order, reading ahead; f must not change the
// list's links.
template <typename F>
void ListForEach(InventoryRecord* anchor, F&& f) {
    if (const std::vector<InventoryRecord*>* order = ListOrder(anchor)) {
        const size_t n = order->size();
        for (size_t i = 0; i < n; ++i) {
            RecordsAhead(order->data() + i, n - i);
            f((*order)[i]);
        }
        return;
    }
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) f(r);
}
