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
#include <string>

namespace {

std::string ImportFuzzDump(InventoryRecord* anchor) {
    std::string out;
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        for (int f = 0; f < kRecordFieldCount; ++f) {
            const char* text = RecordField(r, f);
            const size_t width = static_cast<size_t>(RecordFieldWidth(f));
            const size_t n = strnlen(text, width);
            if (n >= width) abort();
            if (f >= kFieldIdCount && n != 0) abort();
            for (size_t i = 0; i < n; ++i)
                if (text[i] == '^' || static_cast<unsigned char>(text[i]) <= 26) abort();
            out.append(text, n);
            out += '\n';
        }
    }
    return out;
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
    const std::string dump = ImportFuzzDump(whole);
    ListFreeAll(whole);

    const size_t split = length ? data[0] % (length + 1) : 0;
    ImportReader reader(kind);
    reader.Feed(text, split);
    reader.Feed(text + split, length - split);
    InventoryRecord* pieces = reader.Finish();
    if (ImportFuzzDump(pieces) != dump) abort();
    ListFreeAll(pieces);
    return 0;
}

} // namespace
