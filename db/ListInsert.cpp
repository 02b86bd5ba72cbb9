/*
 * Puts a record into a list kept in sort-key order and gives back the list's first record. The
 * place is searched along the head's stored order, and links and order are then changed together;
 * a list without a usable order is searched along its links instead. An empty list gets a new head
 * with its first record.
 */
#include "db/ListHead.h"
#include "db/RecordList.h"

#include <cstring>
#include <new>

namespace {

// The walk over links, for a list linked by hand; `p` is its first record.
InventoryRecord* InsertByLinks(InventoryRecord* p, InventoryRecord* r, const SortKeyOrder& keys) {
    char k[kSortKeyMax + 1], kp[kSortKeyMax + 1];
    SortKeyBuild(r, keys, k);
    SortKeyBuild(p, keys, kp);
    // With keys 1, 3, 3 and a new 2, this loop stops at the first 3 and the next one steps back to
    // 1, so r goes in after 1. A new 3 also stops at the first 3 and lands between the two.
    while (strcmp(kp, k) < 0 && p->next) {
        p = p->next;
        SortKeyBuild(p, keys, kp);
    }
    while (strcmp(kp, k) > 0 && p->prev) {
        p = p->prev;
        SortKeyBuild(p, keys, kp);
    }
    RecordHeadSet(r, nullptr);
    if (strcmp(kp, k) > 0 && !p->prev) {
        r->prev = nullptr;
        r->next = p;
        p->prev = r;
        return r;
    }
    r->prev = p;
    r->next = p->next;
    if (p->next) p->next->prev = r;
    p->next = r;
    return ListFirst(p);
}

} // namespace

// The same walk as over the links (forward past smaller keys, back over greater ones), done
// over the list's stored order, so that the records it compares are fetched ahead.
InventoryRecord* ListInsert(InventoryRecord* anchor, InventoryRecord* r, const SortKeyOrder& keys) {
    InventoryRecord* first = ListFirst(anchor);
    ListChanged();
    if (!first) {
        r->prev = r->next = nullptr;
        ListHead* head = ListHeadNew(1);
        RecordHeadSet(r, head);
        if (head) {
            head->order.push_back(r);
            head->valid = true;
        }
        return r;
    }
    if (!ListOrder(first)) return InsertByLinks(first, r, keys);
    ListHead* head = RecordHead(first);
    std::vector<InventoryRecord*>& order = head->order;
    try {
        // Room is made before a link is touched, so the inserts below need no memory and cannot
        // leave links and order disagreeing.
        order.reserve(order.size() + 1);
    } catch (const std::bad_alloc&) {
        head->valid = false;
        return InsertByLinks(first, r, keys);
    }
    constexpr size_t kAhead = 8;
    const size_t n = order.size();
    char k[kSortKeyMax + 1], kp[kSortKeyMax + 1];
    SortKeyBuild(r, keys, k);
    size_t i = 0;
    SortKeyBuild(order[0], keys, kp);
    while (strcmp(kp, k) < 0 && i + 1 < n) {
        // At i = 0 this fetches order[8]; the test keeps the index inside the vector near its end.
        if (i + kAhead < n) RecordPrefetch(order[i + kAhead]);
        SortKeyBuild(order[++i], keys, kp);
    }
    while (strcmp(kp, k) > 0 && i > 0) {
        if (i >= kAhead) RecordPrefetch(order[i - kAhead]);
        SortKeyBuild(order[--i], keys, kp);
    }
    InventoryRecord* p = order[i];
    RecordHeadSet(r, head);
    if (strcmp(kp, k) > 0 && i == 0) {
        r->prev = nullptr;
        r->next = p;
        p->prev = r;
        order.insert(order.begin(), r);
        return r;
    }
    r->prev = p;
    r->next = p->next;
    if (p->next) p->next->prev = r;
    p->next = r;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(i) + 1, r);
    // r went in behind another record here, so the first record is the one it was before.
    return order.front();
}
