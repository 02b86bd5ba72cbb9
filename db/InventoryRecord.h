// One possession: two list links, its list's shared head and its 22 CP437 text fields. The
// fields take the room their text takes: one block holding the 22 texts one after the other,
// each ended by a NUL. The fixed widths of the fields are the rules for what each may hold
// (at most its width minus one bytes), not the room it takes.
#pragma once

#include "db/Fields.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

struct ListHead;

struct InventoryRecord {
    InventoryRecord* prev; // preceding record, null for the first
    InventoryRecord* next; // following record, null for the last
    // The fields' block, null when every field is empty, with three notes in the bits above
    // any address: the top bit is set when the block is the record's own allocation (otherwise
    // it lies in the storage of the batch the record was made in, an open or an import, and is
    // released with it), the five below it tell which groups the record belongs to, so that
    // the walks over a viewed group read no field, and the ten below those name the head of
    // the list the record is linked in (db/ListHead.h), none when unlinked.
    uintptr_t text;
};

// The widths of the fields, terminator included: the longest text a field holds is its width
// minus one.
int RecordFieldWidth(int index);

// Field `index` (0..21, record order) of a record: its NUL-terminated text, valid until the
// record is changed or released.
const char* RecordField(const InventoryRecord* r, int index);
inline const char* RecordField(const InventoryRecord* r, FieldId f) {
    return RecordField(r, static_cast<int>(f));
}

// Sets field `index` to `text`, cut to the field's width minus one. False (the record
// unchanged) only when there is no memory for the record's new block.
bool RecordFieldSet(InventoryRecord* r, int index, const char* text);
inline bool RecordFieldSet(InventoryRecord* r, FieldId f, const char* text) {
    return RecordFieldSet(r, static_cast<int>(f), text);
}

// Length of the text of field `index`: what the table, the print layout and an export show.
// A field never holds more than its width minus one.
size_t RecordFieldLength(const InventoryRecord* r, int index);
inline size_t RecordFieldHeldLength(const InventoryRecord* r, int index) {
    return RecordFieldLength(r, index);
}

// Every field of a record at once, for work that reads many of them: one walk over the block.
struct RecordTexts {
    const char* text[kRecordFieldCount];
    uint16_t length[kRecordFieldCount];
};
// Only the first `count` fields are filled in when fewer are asked for.
void RecordTextsOf(const InventoryRecord* r, RecordTexts& out, int count = kRecordFieldCount);

// A record's fields at their fixed widths, as the readers of files and the dialogs fill them
// field by field before a record takes them (RecordAssign).
struct RecordDraft {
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
char* DraftField(RecordDraft* d, int index);
const char* DraftField(const RecordDraft* d, int index);
// Sets field `index` of a draft to `text`, cut to the field's width minus one.
void DraftFieldSet(RecordDraft* d, int index, const char* text);
// Every field empty (only the first byte of each is written).
void DraftClear(RecordDraft* d);
// A record's fields as a draft.
void DraftOf(const InventoryRecord* r, RecordDraft* d);

// Bytes a record's block takes for the fields of `d` (each cut to its width minus one).
size_t DraftPackedSize(const RecordDraft& d);
// Writes that block at `out` (DraftPackedSize bytes); returns its length.
size_t DraftPack(const RecordDraft& d, char* out);

// Replaces every field of `r` by those of `d`, in a block of the record's own. False (the
// record unchanged) only when there is no memory for it.
bool RecordAssign(InventoryRecord* r, const RecordDraft& d);
// Every field of `to` becomes that of `from`. False as RecordAssign.
bool RecordFieldsCopyFrom(InventoryRecord* to, const InventoryRecord* from);

// How InventoryRecord::text holds a block and its notes. User-space addresses take 47 bits.
constexpr int kTextGroupsAt = 58;
constexpr int kTextHeadAt = 48;
constexpr int kTextHeadBits = kTextGroupsAt - kTextHeadAt;
constexpr uintptr_t kTextOwned = uintptr_t{1} << 63;
constexpr uintptr_t kTextHead = ((uintptr_t{1} << kTextHeadBits) - 1) << kTextHeadAt;
constexpr uintptr_t kTextAddress = (uintptr_t{1} << kTextHeadAt) - 1;
// Bit g set when group g + 1's flag is "1".
unsigned BlockGroups(const char* block);
unsigned DraftGroups(const RecordDraft& d);
inline uintptr_t RecordTextMake(const char* block, bool owned, unsigned groups) {
    if (!block) return 0;
    return reinterpret_cast<uintptr_t>(block) | (owned ? kTextOwned : 0) |
           (static_cast<uintptr_t>(groups) << kTextGroupsAt);
}

// Gives `r` the block and notes of `text` (as RecordTextMake makes it), keeping the note of
// its list; returns the block and notes it had, without that note, which is how a block
// word is held apart from a record.
inline uintptr_t RecordTextSwap(InventoryRecord* r, uintptr_t text) {
    const uintptr_t old = r->text & ~kTextHead;
    r->text = (r->text & kTextHead) | (text & ~kTextHead);
    return old;
}
inline void RecordTextSet(InventoryRecord* r, uintptr_t text) {
    r->text = (r->text & kTextHead) | (text & ~kTextHead);
}

// The record's block, null for none, and whether it is the record's own.
inline const char* RecordBlock(const InventoryRecord* r) {
    return reinterpret_cast<const char*>(r->text & kTextAddress);
}
inline bool RecordBlockOwned(const InventoryRecord* r) {
    return (r->text & kTextOwned) != 0;
}
// Bit g set when the record belongs to group g + 1 (its flag is "1").
inline unsigned RecordGroups(const InventoryRecord* r) {
    return static_cast<unsigned>(r->text >> kTextGroupsAt) & ((1u << kGroupCount) - 1);
}
// Releases a block that is a record's own (`text` as InventoryRecord::text holds it); a
// block that lies in a batch's storage goes with the batch.
inline void RecordBlockRelease(uintptr_t text) {
    if (text & kTextOwned) free(reinterpret_cast<void*>(text & kTextAddress));
}
// Bytes of a block as InventoryRecord::text holds it (0 for none).
size_t RecordBlockBytes(uintptr_t text);
