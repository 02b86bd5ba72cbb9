/*
 * Walks the list from its first record, comparing at most 32 bytes of each policy with case
 * counting.
 */
#include "views/CompanyLookup.h"

#include "db/RecordList.h"

#include <cstring>

const char* CompanyLookup(InventoryRecord* anchor, const char* policy) {
    for (InventoryRecord* r = ListFirst(anchor); r; r = ListNext(r))
        if (strncmp(RecordField(r, FieldId::InsPolicy), policy, 32) == 0)
            return RecordField(r, FieldId::InsCompany);
    return nullptr;
}
