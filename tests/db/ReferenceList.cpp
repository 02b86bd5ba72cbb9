/*
 * Finds the place by walking from the first record forward past smaller keys, then back past
 * greater ones, building the keys afresh at each step, so records edited in place are compared by
 * their present text.
 */
#include "db/ReferenceList.h"

#include "db/RecordList.h"
#include "support/CurrentOrder.h"

#include <cstring>

InventoryRecord* ReferenceInsert(InventoryRecord* anchor, InventoryRecord* r) {
    r->prev = r->next = nullptr;
    InventoryRecord* p = anchor;
    if (!p) return r;
    while (p->prev) p = p->prev;
    char k[kSortKeyMax + 1], kp[kSortKeyMax + 1];
    SortKeyBuild(r, k);
    auto key = [&](InventoryRecord* q) {
        SortKeyBuild(q, kp);
        return kp;
    };
    while (strcmp(key(p), k) < 0 && p->next) p = p->next;
    while (strcmp(key(p), k) > 0 && p->prev) p = p->prev;
    if (strcmp(key(p), k) > 0 && !p->prev) {
        r->next = p;
        p->prev = r;
    } else {
        // Equal keys land here, right behind the first of them: in a sorted list, X1, X2, X3
        // inserted in turn give X1, X3, X2.
        r->prev = p;
        r->next = p->next;
        if (p->next) p->next->prev = r;
        p->next = r;
    }
    while (p->prev) p = p->prev;
    return r->prev ? p : r;
}

InventoryRecord* ReferenceBuild(const std::vector<InventoryRecord*>& records) {
    InventoryRecord* anchor = nullptr;
    for (InventoryRecord* r : records) anchor = ReferenceInsert(anchor, r);
    return anchor;
}
