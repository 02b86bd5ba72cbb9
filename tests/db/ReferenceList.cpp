/*
 * Inserts records into a linked list by walking its links and rebuilding sort keys as it goes,
 * slow but easy to check by eye. Building starts from an empty list and passes the first record
 * that one insertion returns on to the next.
 */
#include "db/ReferenceList.h"

#include "db/RecordList.h"
#include "db/SortKey.h"

#include <cstring>

InventoryRecord* ReferenceInsert(InventoryRecord* anchor, InventoryRecord* r,
                                 const SortKeyOrder& keys) {
    r->prev = r->next = nullptr;
    InventoryRecord* p = anchor;
    if (!p) return r;
    while (p->prev) p = p->prev;
    char k[kSortKeyMax + 1], kp[kSortKeyMax + 1];
    SortKeyBuild(r, keys, k);
    auto key = [&](InventoryRecord* q) {
        SortKeyBuild(q, keys, kp);
        return kp;
    };
    while (strcmp(key(p), k) < 0 && p->next) p = p->next;
    while (strcmp(key(p), k) > 0 && p->prev) p = p->prev;
    if (strcmp(key(p), k) > 0 && !p->prev) {
        r->next = p;
        p->prev = r;
    } else {
        // An equal key goes after the first of its equals: X into X1, X2 gives X1, X, X2.
        r->prev = p;
        r->next = p->next;
        if (p->next) p->next->prev = r;
        p->next = r;
    }
    while (p->prev) p = p->prev;
    return r->prev ? p : r;
}

InventoryRecord* ReferenceBuild(const std::vector<InventoryRecord*>& records,
                                const SortKeyOrder& keys) {
    InventoryRecord* anchor = nullptr;
    for (InventoryRecord* r : records) anchor = ReferenceInsert(anchor, r, keys);
    return anchor;
}
