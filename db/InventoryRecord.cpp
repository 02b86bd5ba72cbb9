/*
 * Turns a record's fields into one packed block of NUL-terminated texts and back. Reads walk the
 * terminators from the block's start, since no offsets are stored, so reaching a late field means
 * passing the earlier ones. Changes never edit a block in place: the new size is measured, a block
 * of exactly that size is allocated and filled, and only then does BlockReplace release the old
 * one and store the new. The table of places gives the fixed-width draft the same field numbering
 * as the block.
 */
#include "db/InventoryRecord.h"

#include "db/ParallelChunks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct FieldPlace {
    size_t offset;
    int width;
};

#define TAV_FIELD(member)                                                                          \
    { offsetof(RecordDraft, member), sizeof(RecordDraft::member) }
// The rows stand in field-index order, which is also the order of the texts in a block. The last
// five rows point into the single `group` array, two bytes apart: one flag character and its NUL.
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
    {offsetof(RecordDraft, group), 2},
    {offsetof(RecordDraft, group) + 2, 2},
    {offsetof(RecordDraft, group) + 4, 2},
    {offsetof(RecordDraft, group) + 6, 2},
    {offsetof(RecordDraft, group) + 8, 2},
};
#undef TAV_FIELD

// What a record with no block shows in every field.
constexpr char kEmpty[1] = {'\0'};

// The scan stops at the width minus one, so a longer text is cut there: "123" for the day, width
// 3, counts as 2 bytes.
size_t Cut(const char* text, int index) {
    return strnlen(text, static_cast<size_t>(kPlaces[index].width - 1));
}

} // namespace

int RecordFieldWidth(int index) {
    return kPlaces[index].width;
}

namespace {

// The block's terminators found sixteen bytes at a time. The loads are aligned, so that none
// reaches into a page the block does not touch; the bytes they take beyond the block's last
// terminator are never looked at. Like strlen, then, it reads a little past what it uses,
// which the sanitizers are told not to watch here.
#if defined(__SSE2__)
class Terminators {
  public:
    __attribute__((no_sanitize("address", "thread"))) explicit Terminators(const char* block)
        : chunk_(
              reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t{15})) {
        // Drops the zero bytes that lie before the block in its first chunk. With a block 5 bytes
        // into the chunk, bits 0 to 4 are cleared and the first terminator found is the block's
        // own.
        mask_ = Mask() & (~0u << (block - chunk_));
    }
    // The next terminator.
    __attribute__((no_sanitize("address", "thread"))) const char* Next() {
        // The caller must not ask for more terminators than the block has: nothing here knows
        // where the block ends, and the scan would run on into other memory.
        while (mask_ == 0) {
            chunk_ += 16;
            mask_ = Mask();
        }
        const char* at = chunk_ + __builtin_ctz(mask_);
        // Clears the lowest set bit, so that several terminators in one chunk, as empty fields
        // leave, come out one per call.
        mask_ &= mask_ - 1;
        return at;
    }

  private:
    __attribute__((no_sanitize("address", "thread"))) unsigned Mask() const {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(chunk_));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    }
    const char* chunk_;
    unsigned mask_;
};
#endif
// One byte after another.
class ScalarTerminators {
  public:
    explicit ScalarTerminators(const char* block) : at_(block) {}
    const char* Next() {
        const char* end = at_ + strlen(at_);
        at_ = end + 1;
        return end;
    }

  private:
    const char* at_;
};
#if !defined(__SSE2__)
using Terminators = ScalarTerminators;
#endif

// Whether the splits go sixteen bytes at a time: read once, for the benchmarks' switch.
bool VectorSplit() {
    static const bool on = SpeedDeviceOn(SpeedDevice::Vector);
    return on;
}

template <typename Ends>
const char* FieldAt(const char* p, int index) {
    // A field starts one byte after the terminator of the field before it. For index 3 two
    // terminators are skipped and the third is the one used. Index 0 has none before it, so
    // RecordField answers it without coming here.
    Ends ends(p);
    for (int i = 1; i < index; ++i) ends.Next();
    return ends.Next() + 1;
}

template <typename Ends>
void TextsSplit(const char* p, RecordTexts& out, int count) {
    Ends ends(p);
    for (int i = 0; i < count; ++i) {
        const char* end = ends.Next();
        out.text[i] = p;
        out.length[i] = static_cast<uint16_t>(end - p);
        p = end + 1;
    }
}

} // namespace

const char* RecordField(const InventoryRecord* r, int index) {
    const char* p = RecordBlock(r);
    if (!p) return kEmpty;
    if (index == 0) return p;
    return VectorSplit() ? FieldAt<Terminators>(p, index) : FieldAt<ScalarTerminators>(p, index);
}

size_t RecordFieldLength(const InventoryRecord* r, int index) {
    return strlen(RecordField(r, index));
}

// The pointers filled in lead into the record's block, so they last only until that block is
// replaced.
void RecordTextsOf(const InventoryRecord* r, RecordTexts& out, int count) {
    const char* p = RecordBlock(r);
    if (!p) {
        for (int i = 0; i < count; ++i) {
            out.text[i] = kEmpty;
            out.length[i] = 0;
        }
        return;
    }
    if (VectorSplit())
        TextsSplit<Terminators>(p, out, count);
    else
        TextsSplit<ScalarTerminators>(p, out, count);
}

char* DraftField(RecordDraft* d, int index) {
    return reinterpret_cast<char*>(d) + kPlaces[index].offset;
}

const char* DraftField(const RecordDraft* d, int index) {
    return reinterpret_cast<const char*>(d) + kPlaces[index].offset;
}

void DraftFieldSet(RecordDraft* d, int index, const char* text) {
    char* out = DraftField(d, index);
    const size_t n = Cut(text, index);
    // The text may overlap the field it goes into, for instance when it is a later part of the
    // same field; memcpy would not allow that.
    memmove(out, text, n);
    out[n] = '\0';
}

void DraftClear(RecordDraft* d) {
    // Whatever followed the first byte stays in place; readers of the draft stop at the NUL.
    for (const FieldPlace& f : kPlaces) reinterpret_cast<char*>(d)[f.offset] = '\0';
}

void DraftOf(const InventoryRecord* r, RecordDraft* d) {
    RecordTexts t;
    RecordTextsOf(r, t);
    for (int f = 0; f < kRecordFieldCount; ++f) {
        char* out = DraftField(d, f);
        const size_t n = std::min<size_t>(t.length[f], static_cast<size_t>(kPlaces[f].width - 1));
        memcpy(out, t.text[f], n);
        out[n] = '\0';
    }
}

// An empty field still costs its terminator, so a wholly empty draft gives 22, the value
// RecordAssign tests for.
size_t DraftPackedSize(const RecordDraft& d) {
    size_t n = 0;
    for (int f = 0; f < kRecordFieldCount; ++f) n += Cut(DraftField(&d, f), f) + 1;
    return n;
}

size_t DraftPack(const RecordDraft& d, char* out) {
    char* at = out;
    for (int f = 0; f < kRecordFieldCount; ++f) {
        const char* text = DraftField(&d, f);
        // The same cut as in DraftPackedSize, so that the bytes written match the room measured.
        const size_t n = Cut(text, f);
        memcpy(at, text, n);
        at[n] = '\0';
        at += n + 1;
    }
    return static_cast<size_t>(at - out);
}

namespace {

// Gives the record the block at `block` (its own allocation, or null) and releases its old one.
void BlockReplace(InventoryRecord* r, char* block) {
    // The old block may be freed here, so callers must have finished reading it. The group bits
    // are worked out anew from the new block, while RecordTextSet leaves the list-head bits as
    // they were.
    RecordBlockRelease(r->text);
    RecordTextSet(r, RecordTextMake(block, true, block ? BlockGroups(block) : 0));
}

} // namespace

bool RecordAssign(InventoryRecord* r, const RecordDraft& d) {
    const size_t n = DraftPackedSize(d);
    if (n == kRecordFieldCount) {
        // Every field empty: no block at all.
        BlockReplace(r, nullptr);
        return true;
    }
    char* block = static_cast<char*>(malloc(n));
    // Nothing of the record has been touched yet, which is what keeps it unchanged on failure.
    if (!block) return false;
    DraftPack(d, block);
    BlockReplace(r, block);
    return true;
}

// The other fields are copied straight from the old block, which stays alive until BlockReplace at
// the end; `text` may therefore point into this same record. Changing "Lamp" to "Desk lamp" makes
// the new block 5 bytes longer.
bool RecordFieldSet(InventoryRecord* r, int index, const char* text) {
    RecordTexts t;
    RecordTextsOf(r, t);
    const size_t cut = Cut(text, index);
    size_t n = 0;
    for (int f = 0; f < kRecordFieldCount; ++f) n += (f == index ? cut : t.length[f]) + 1;
    if (n == kRecordFieldCount) {
        BlockReplace(r, nullptr);
        return true;
    }
    char* block = static_cast<char*>(malloc(n));
    if (!block) return false;
    char* at = block;
    for (int f = 0; f < kRecordFieldCount; ++f) {
        const char* from = f == index ? text : t.text[f];
        const size_t len = f == index ? cut : t.length[f];
        memcpy(at, from, len);
        at[len] = '\0';
        at += len + 1;
    }
    BlockReplace(r, block);
    return true;
}

unsigned BlockGroups(const char* block) {
    const char* p = block;
    for (int i = 0; i < kFieldGroup1; ++i) p += strlen(p) + 1;
    unsigned groups = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        // Only the exact text "1" counts. With the first and third flags set the result is 1 | 4 =
        // 5. The second byte is looked at only after a '1', since an empty last flag is the
        // block's final byte.
        if (p[0] == '1' && p[1] == '\0') groups |= 1u << g;
        p += strlen(p) + 1;
    }
    return groups;
}

unsigned DraftGroups(const RecordDraft& d) {
    unsigned groups = 0;
    for (int g = 0; g < kGroupCount; ++g)
        if (d.group[g][0] == '1' && d.group[g][1] == '\0') groups |= 1u << g;
    return groups;
}

size_t RecordBlockBytes(uintptr_t text) {
    // The notes share the word with the address and must be masked off before it is used as a
    // pointer.
    const char* p = reinterpret_cast<const char*>(text & kTextAddress);
    if (!p) return 0;
    const char* at = p;
    for (int i = 0; i < kRecordFieldCount; ++i) at += strlen(at) + 1;
    return static_cast<size_t>(at - p);
}

// Going through a draft gives `to` an allocation of its own, even where the block of `from` lies
// in a batch's storage, so neither record depends on the other's block.
bool RecordFieldsCopyFrom(InventoryRecord* to, const InventoryRecord* from) {
    if (to == from) return true;
    RecordDraft d;
    DraftOf(from, &d);
    return RecordAssign(to, d);
}
