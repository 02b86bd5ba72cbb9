/*
 * Hands a draft's fields to a record and passes on whether that worked.
 */
#include "views/RecordEdit.h"

bool RecordFieldsCopy(InventoryRecord* to, const RecordDraft& from) {
    return RecordAssign(to, from);
}
