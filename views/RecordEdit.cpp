#include "views/RecordEdit.h"

#include <cstring>

void RecordFieldsCopy(InventoryRecord* to, const InventoryRecord& from) {
    for (int f = 0; f < kRecordFieldCount; ++f)
        memcpy(RecordField(to, f), RecordField(&from, f), static_cast<size_t>(RecordFieldWidth(f)));
}
