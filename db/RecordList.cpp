/*
 * Keeps records in doubly linked lists, with a vector of the same records in order beside the
 * links. The links are the authority: a change that cannot be stored in the vector marks it not
 * valid, and ListOrder fills it again from the links. The vector is reached through the head
 * number in a record, and where there is none the links are walked. The view functions follow the
 * links too, passing over records outside the viewed groups.
 */
#include "db/RecordList.h"

#include "db/ListHead.h"
#include "db/ParallelChunks.h"
#include "db/RecordPool.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace {
uint64_t& ChangeCount() {
    static uint64_t count = 0;
    return count;
}
} // namespace

void ListChanged() {
    ++ChangeCount();
}

// One count serves all lists, so a different value tells that some list changed, not which one.
uint64_t ListChangeCount() {
    return ChangeCount();
}

std::atomic<ListHead*> gListHeads[kListHeadsMax];

namespace {

// The head numbers not in use, taken and given back under the lock; 0 is never one.
struct HeadNumbers {
    std::mutex mutex;
    std::vector<uint32_t> free;
    uint32_t next = 1;
};
HeadNumbers& TheHeadNumbers() {
    static HeadNumbers numbers;
    return numbers;
}

} // namespace

ListHead* ListHeadNew(size_t n) {
    if (!SpeedDeviceOn(SpeedDevice::Order)) return nullptr;
    auto* head = new (std::nothrow) ListHead;
    if (!head) return nullptr;
    try {
        head->order.reserve(n);
        HeadNumbers& numbers = TheHeadNumbers();
        std::lock_guard<std::mutex> lock(numbers.mutex);
        if (!numbers.free.empty()) {
            // A number given back is used again before a new one is drawn.
            head->number = numbers.free.back();
            numbers.free.pop_back();
        } else if (numbers.next < kListHeadsMax) {
            // Reserved before next moves on: if this throws, the number stays 0 and none is lost.
            // Only the first call allocates.
            numbers.free.reserve(kListHeadsMax); // given back later without allocating
            head->number = numbers.next++;
        }
    } catch (const std::bad_alloc&) {
    }
    // Still 0 when memory ran out or all the numbers are in use; both end as a list without a
    // head.
    if (head->number == 0) {
        delete head;
        return nullptr;
    }
    gListHeads[head->number].store(head, std::memory_order_relaxed);
    LargePagesAdvise(head->order.data(), n * sizeof(InventoryRecord*));
    return head;
}

void ListHeadDelete(ListHead* head) {
    if (!head) return;
    HeadNumbers& numbers = TheHeadNumbers();
    {
        std::lock_guard<std::mutex> lock(numbers.mutex);
        // The entry is cleared before the number is free again; the other way round, this could
        // wipe out the entry of a new head with the same number.
        gListHeads[head->number].store(nullptr, std::memory_order_relaxed);
        numbers.free.push_back(head->number); // within the room reserved
    }
    delete head;
}

// Gives the stored order, or null when the list has no head or the vector cannot be filled. The
// result points into the head, so it must not be kept across a change of the list. After a failure
// valid stays false, and the next call tries again.
const std::vector<InventoryRecord*>* ListOrder(InventoryRecord* r) {
    ListHead* head = r ? RecordHead(r) : nullptr;
    if (!head) return nullptr;
    if (!head->valid) {
        // Stored again after a change that could not store it.
        InventoryRecord* first = r;
        while (first->prev) first = first->prev;
        head->order.clear();
        try {
            for (InventoryRecord* p = first; p; p = p->next) head->order.push_back(p);
        } catch (const std::bad_alloc&) {
            head->order.clear();
            return nullptr;
        }
        head->valid = true;
    }
    return &head->order;
}

const ListHead* ListHeadOf(const InventoryRecord* r) {
    return r ? RecordHead(r) : nullptr;
}

InventoryRecord* ListFirst(InventoryRecord* r) {
    if (!r) return nullptr;
    // A valid order is not empty, because the head is deleted together with the list's last
    // record, so front() has something to return.
    if (const ListHead* head = RecordHead(r); head && head->valid) return head->order.front();
    while (r->prev) r = r->prev;
    return r;
}

InventoryRecord* ListLast(InventoryRecord* r) {
    if (!r) return nullptr;
    if (const ListHead* head = RecordHead(r); head && head->valid) return head->order.back();
    while (r->next) r = r->next;
    return r;
}

InventoryRecord* ListNext(InventoryRecord* r) {
    return r ? r->next : nullptr;
}
InventoryRecord* ListPrev(InventoryRecord* r) {
    return r ? r->prev : nullptr;
}

bool InViewedGroup(const InventoryRecord* r, const GroupView& view) {
    // Entry 0 shows every record. Entry g + 1 stands for bit g: a record with only bit 2 set is
    // shown by view[3], and one in no group only by view[0].
    if (view[0]) return true;
    const unsigned groups = RecordGroups(r);
    for (int g = 0; g < kGroupCount; ++g)
        if (view[g + 1] && (groups >> g & 1)) return true;
    return false;
}

// Stays on r when no later record is viewed, so the result may itself be outside the view.
InventoryRecord* ViewNext(InventoryRecord* r, const GroupView& view) {
    if (!r) return nullptr;
    for (InventoryRecord* p = r->next; p; p = p->next)
        if (InViewedGroup(p, view)) return p;
    return r;
}

InventoryRecord* ViewPrev(InventoryRecord* r, const GroupView& view) {
    if (!r) return nullptr;
    for (InventoryRecord* p = r->prev; p; p = p->prev)
        if (InViewedGroup(p, view)) return p;
    return r;
}

InventoryRecord* ViewFirst(InventoryRecord* r, const GroupView& view) {
    // ViewNext does not test the record it starts from, hence the step back. In A, B, C with A and
    // C viewed, it goes from A to C and back to A; with only B viewed, it goes to B and stays
    // there.
    return ViewPrev(ViewNext(ListFirst(r), view), view);
}
InventoryRecord* ViewLast(InventoryRecord* r, const GroupView& view) {
    return ViewNext(ViewPrev(ListLast(r), view), view);
}

InventoryRecord* ListRemove(InventoryRecord* r, const GroupView& view) {
    if (!r) return nullptr;
    ListChanged();
    // Both neighbours are kept, as r is freed before the list is entered again through one of
    // them.
    InventoryRecord* prev = r->prev;
    InventoryRecord* next = r->next;
    if (prev) prev->next = next;
    if (next) next->prev = prev;
    if (ListHead* head = RecordHead(r)) {
        if (!prev && !next) {
            ListHeadDelete(head);
        } else if (head->valid) {
            std::vector<InventoryRecord*>& order = head->order;
            const auto at = std::find(order.begin(), order.end(), r);
            if (at != order.end())
                order.erase(at);
            else
                head->valid = false;
        }
    }
    r->prev = r->next = nullptr;
    RecordHeadSet(r, nullptr);
    RecordFree(r);
    return ViewFirst(next ? next : prev, view);
}

// Takes r out without freeing it and returns what ListRelink needs to put it back. `at` is only a
// guess at r's index: it is checked, and the order is searched when it is wrong. r must not be
// null, and an anchor that points at r is left for the caller to move.
ListPlace ListUnlink(InventoryRecord* r, size_t at) {
    ListChanged();
    ListPlace place{r->prev, r->next, at};
    if (place.prev) place.prev->next = place.next;
    if (place.next) place.next->prev = place.prev;
    if (ListHead* head = RecordHead(r)) {
        if (!place.prev && !place.next) {
            ListHeadDelete(head);
            place.index = 0;
        } else if (head->valid) {
            std::vector<InventoryRecord*>& order = head->order;
            if (at >= order.size() || order[at] != r)
                at = static_cast<size_t>(std::find(order.begin(), order.end(), r) - order.begin());
            if (at < order.size()) {
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
                place.index = at;
            } else {
                head->valid = false;
            }
        }
    }
    r->prev = r->next = nullptr;
    RecordHeadSet(r, nullptr);
    return place;
}

// Puts r back between its former neighbours, or returns false with nothing changed when that place
// is gone. The neighbours are read here, so they must not have been freed.
bool ListRelink(InventoryRecord* anchor, InventoryRecord* r, const ListPlace& at) {
    InventoryRecord* const prev = at.prev;
    InventoryRecord* const next = at.next;
    if (!prev && !next) {
        // r was alone in its list, so its place exists only while the list is still empty.
        if (anchor) return false;
        ListChanged();
        r->prev = r->next = nullptr;
        ListHead* head = ListHeadNew(1);
        RecordHeadSet(r, head);
        if (head) {
            head->order.push_back(r);
            head->valid = true;
        }
        return true;
    }
    InventoryRecord* const beside = prev ? prev : next;
    if (!anchor || RecordHead(beside) != RecordHead(anchor)) return false;
    // If X has since gone in between the two, prev->next is X and the place is refused. Without a
    // prev, next must still be the first record.
    if ((prev && prev->next != next) || (next && next->prev != prev)) return false;
    ListChanged();
    r->prev = prev;
    r->next = next;
    if (prev) prev->next = r;
    if (next) next->prev = r;
    ListHead* head = RecordHead(beside);
    RecordHeadSet(r, head);
    if (!head || !head->valid) return true;
    std::vector<InventoryRecord*>& order = head->order;
    try {
        order.reserve(order.size() + 1);
    } catch (const std::bad_alloc&) {
        // The links already hold r, so the call has succeeded; only the order has to be filled
        // again later.
        head->valid = false;
        return true;
    }
    // The place before it was unlinked, unless the list changed meanwhile.
    size_t i = at.index;
    // In A, B, C, D, C is unlinked at index 2, leaving A, B, D. Index 2 still holds if B is at 1
    // and D at 2. Had A gone too, the order would be B, D and the test fails; B is then found at 0
    // and C goes in at 1.
    const bool placeHolds = i <= order.size() && (prev ? i > 0 && order[i - 1] == prev : i == 0) &&
                            (next ? i < order.size() && order[i] == next : i == order.size());
    if (!placeHolds) {
        if (prev) {
            i = static_cast<size_t>(std::find(order.begin(), order.end(), prev) - order.begin());
            if (i == order.size()) {
                head->valid = false;
                return true;
            }
            ++i;
        } else {
            i = 0;
        }
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(i), r);
    return true;
}

InventoryRecord* ListGather(InventoryRecord* first) {
    first = ListFirst(first);
    if (!SpeedDeviceOn(SpeedDevice::Gather)) return first;
    ListHead* head = first ? RecordHead(first) : nullptr;
    if (!head || !head->valid) return first;
    std::vector<InventoryRecord*>& order = head->order;
    // The records may have moved, so the first one is read again from the order, and callers must
    // go on with the result instead of their old pointer.
    return RecordsGather(order) ? order.front() : first;
}

void ListSwap(InventoryRecord*& anchor, InventoryRecord*& other) {
    ListChanged();
    // Swapping the anchors is enough, since a head is found through the records and not through
    // the anchor.
    std::swap(anchor, other);
}

void ListFreeAll(InventoryRecord*& anchor) {
    InventoryRecord* r = ListFirst(anchor);
    anchor = nullptr;
    if (!r) return;
    ListChanged();
    // Read now, because the head's number is stored in a record that is about to be freed.
    ListHead* head = RecordHead(r);
    if (const std::vector<InventoryRecord*>* order = ListOrder(r)) {
        RecordsFree(order->data(), order->size());
    } else {
        while (r) {
            // Saved first, as r's links cannot be read once it is freed.
            InventoryRecord* next = r->next;
            RecordFree(r);
            r = next;
        }
    }
    // Comes last because the order used above belongs to the head; null is allowed for a list
    // without one.
    ListHeadDelete(head);
}

int ListCount(InventoryRecord* anchor) {
    // ListOrder may fill the vector here, after which counting takes no walk.
    if (const std::vector<InventoryRecord*>* order = ListOrder(ListFirst(anchor)))
        return static_cast<int>(order->size());
    int n = 0;
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) ++n;
    return n;
}

bool ViewHasRecord(InventoryRecord* anchor, const GroupView& view) {
    // ViewFirst falls back to the list's first record when no record is in the viewed group.
    InventoryRecord* first = ViewFirst(anchor, view);
    return first && InViewedGroup(first, view);
}
