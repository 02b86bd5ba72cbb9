// One possession: two list links and 22 fixed-width, NUL-terminated CP437 text fields.
#pragma once

#include <cstddef>

struct InventoryRecord {
    InventoryRecord* prev; // preceding record, null for the first
    InventoryRecord* next; // following record, null for the last; chains the pool's free list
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
    char group[5][2];
};

// The 22 text fields in record (and file) order.
constexpr int kRecordFieldCount = 22;
constexpr int kFieldGroup1 = 17;

// The 16 user-editable fields: import, export and search use this order.
enum class FieldId : int {
    Item,
    Serial,
    Cost,
    Value,
    Day,
    Month,
    Year,
    Place,
    Street,
    CityStateZip,
    Quantity,
    Warranty,
    Manufacturer,
    InsPolicy,
    InsCompany,
    Description,
};
constexpr int kFieldIdCount = 16;

// The 14 columns of the record table and the print layout.
enum class ColumnId : int {
    Item,
    Serial,
    Cost,
    Value,
    Date,
    Place,
    Street,
    CityStateZip,
    Quantity,
    Warranty,
    Manufacturer,
    InsPolicy,
    InsCompany,
    Description,
};
constexpr int kColumnIdCount = 14;

// The 12 sortable fields, numbered as stored in the settings file.
enum class SortKey : int {
    Item = 1,
    Serial,
    Cost,
    Value,
    Date,
    Place,
    Quantity,
    Warranty,
    Manufacturer,
    InsPolicy,
    InsCompany,
    Description,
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
