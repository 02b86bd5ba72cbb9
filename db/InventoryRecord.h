// One possession: two list links, its list's shared head and 22 fixed-width, NUL-terminated CP437
// text fields.
#pragma once

#include "db/Fields.h"

#include <cstddef>

struct ListHead;

struct InventoryRecord {
    InventoryRecord* prev; // preceding record, null for the first
    InventoryRecord* next; // following record, null for the last; chains the pool's free list
    ListHead* list;        // what the list functions keep beside the links; null unlinked
    char item[33];
    char serial[33];
    char cost[33];
    char value[33];
    char day[3];
    char month[4];
    char year[5];
    char place[33];
    char street[33];
    char cityStateZip[33];
    char quantity[7];
    char warranty[33];
    char manufacturer[33];
    char insPolicy[33];
    char insCompany[33];
    char description[257];
    char photo[33];
    char group[kGroupCount][2];
};

// Field `index` (0..21, record order) of a record, and its width including the terminator.
char* RecordField(InventoryRecord* r, int index);
const char* RecordField(const InventoryRecord* r, int index);
int RecordFieldWidth(int index);

// Field text of a FieldId.
inline const char* RecordField(const InventoryRecord* r, FieldId f) {
    return RecordField(r, static_cast<int>(f));
}
inline char* RecordField(InventoryRecord* r, FieldId f) {
    return RecordField(r, static_cast<int>(f));
}

// Copies `text` into field `index`, cut to the field's width minus one.
void RecordFieldSet(InventoryRecord* r, int index, const char* text);

// Length of the text of field `index`, never reading past the field: one that fills its whole
// width without a terminator counts all of it. What the table and the print layout show.
size_t RecordFieldLength(const InventoryRecord* r, int index);
// Length of the text of field `index` as far as a field can hold it: at most its width minus
// one, as RecordFieldSet cuts. What an export writes, so that it imports back unchanged.
size_t RecordFieldHeldLength(const InventoryRecord* r, int index);
