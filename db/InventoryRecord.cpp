/*
 * Reaches a record's text fields by number through one table of byte offsets and widths; the
 * accessors index it unchecked, so callers must pass 0 to 21.
 */
#include "db/InventoryRecord.h"

#include <cstring>

namespace {

struct FieldPlace {
    size_t offset;
    int width;
};

#define TAV_FIELD(member)                                                                          \
    { offsetof(InventoryRecord, member), sizeof(InventoryRecord::member) }
// Entry order is the field numbering and must match the FieldId values the header casts to an
// index; the last five step through the two-byte group slots.
constexpr FieldPlace kPlaces[kRecordFieldCount] = {
    TAV_FIELD(item),
    TAV_FIELD(serial),
    TAV_FIELD(cost),
    TAV_FIELD(value),
    TAV_FIELD(day),
    TAV_FIELD(month),
    TAV_FIELD(year),
    TAV_FIELD(place),
    TAV_FIELD(street),
    TAV_FIELD(cityStateZip),
    TAV_FIELD(quantity),
    TAV_FIELD(warranty),
    TAV_FIELD(manufacturer),
    TAV_FIELD(insPolicy),
    TAV_FIELD(insCompany),
    TAV_FIELD(description),
    TAV_FIELD(photo),
    {offsetof(InventoryRecord, group), 2},
    {offsetof(InventoryRecord, group) + 2, 2},
    {offsetof(InventoryRecord, group) + 4, 2},
    {offsetof(InventoryRecord, group) + 6, 2},
    {offsetof(InventoryRecord, group) + 8, 2},
};
#undef TAV_FIELD

} // namespace

char* RecordField(InventoryRecord* r, int index) {
    return reinterpret_cast<char*>(r) + kPlaces[index].offset;
}

const char* RecordField(const InventoryRecord* r, int index) {
    return reinterpret_cast<const char*>(r) + kPlaces[index].offset;
}

int RecordFieldWidth(int index) {
    return kPlaces[index].width;
}

void RecordFieldSet(InventoryRecord* r, int index, const char* text) {
    char* dst = RecordField(r, index);
    // Leaves a byte for the terminator: day, width 3, stores "123" as "12".
    size_t n = strnlen(text, static_cast<size_t>(kPlaces[index].width - 1));
    memcpy(dst, text, n);
    // Bytes past the terminator keep their old contents.
    dst[n] = '\0';
}

size_t RecordFieldLength(const InventoryRecord* r, int index) {
    return strnlen(RecordField(r, index), static_cast<size_t>(kPlaces[index].width));
}

size_t RecordFieldHeldLength(const InventoryRecord* r, int index) {
    // An unterminated three-byte day counts 2 here but 3 in RecordFieldLength.
    return strnlen(RecordField(r, index), static_cast<size_t>(kPlaces[index].width - 1));
}
