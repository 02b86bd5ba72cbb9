// Shared body of the two import fuzz targets. The first 64 bytes give the layout (16
// positions, then 16 widths, two bytes each), the rest is the import file. Every record must
// have fields that fit their widths and hold no "^" or control byte, Photo and the groups
// empty; and the text fed in two pieces must give the same records as fed whole.
#pragma once

#include "db/RecordList.h"
#include "exchange/FieldLayout.h"
#include "exchange/Import.h"
#include "settings/Settings.h"

#include <cstdlib>
#include <cstring>

namespace {

// The checks are not what is being explored: they give the fuzzer no coverage feedback and
// run at full speed, and the address sanitizer still watches them.
#define TAV_CHECKER __attribute__((no_sanitize("coverage")))

// Checks every field of every record of the list.
TAV_CHECKER void ImportFuzzCheck(InventoryRecord* anchor) {
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        for (int f = 0; f < kRecordFieldCount; ++f) {
            const unsigned char* text = reinterpret_cast<const unsigned char*>(RecordField(r, f));
            const size_t width = static_cast<size_t>(RecordFieldWidth(f));
            size_t n = 0;
            while (n < width && text[n]) {
                if (text[n] == '^' || text[n] <= 26) abort();
                ++n;
            }
            if (n >= width) abort(); // no terminator within the field
            if (f >= kFieldIdCount && n != 0) abort();
        }
    }
}

// Whether two lists hold records with the same field texts, in the same order.
TAV_CHECKER bool ImportFuzzSame(InventoryRecord* a, InventoryRecord* b) {
    a = ListFirst(a);
    b = ListFirst(b);
    for (; a && b; a = a->next, b = b->next)
        for (int f = 0; f < kRecordFieldCount; ++f)
            if (strcmp(RecordField(a, f), RecordField(b, f)) != 0) return false;
    return !a && !b;
}

int ImportFuzzOne(const unsigned char* data, size_t size, LayoutKind kind) {
    static bool init = [] {
        SettingsSetDefaults(CurrentSettings());
        return true;
    }();
    (void)init;
    constexpr size_t kHeader = 4 * kFieldIdCount;
    if (size < kHeader) return 0;
    FieldLayout& layout = CurrentFieldLayout();
    for (int f = 0; f < kFieldIdCount; ++f) {
        layout.position[f] = (data[2 * f] | data[2 * f + 1] << 8) & 0x7FFF;
        layout.width[f] = (data[32 + 2 * f] | data[32 + 2 * f + 1] << 8) & 0x7FFF;
    }
    const char* text = reinterpret_cast<const char*>(data + kHeader);
    const size_t length = size - kHeader;

    InventoryRecord* whole = ImportParse(text, length, kind);
    ImportFuzzCheck(whole);

    const size_t split = length ? data[0] % (length + 1) : 0;
    ImportReader reader(kind);
    reader.Feed(text, split);
    reader.Feed(text + split, length - split);
    InventoryRecord* pieces = reader.Finish();
    // The fields of the pieces' records are checked by comparing them with the whole's.
    if (!ImportFuzzSame(whole, pieces)) abort();
    ListFreeAll(pieces);
    ListFreeAll(whole);
    return 0;
}

} // namespace
