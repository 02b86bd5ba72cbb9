// Shared body of the two import fuzz targets. The first 64 bytes give the layout (16
// positions, then 16 widths, two bytes each), the rest is the import file. Every record must
// have fields that fit their widths and hold no "^" or control byte, Photo and the groups
// empty; the records must be those that a plain reading of the text line by line gives (in
// any order: the list is sorted); and the text fed in two pieces must give the same records,
// in the same order, as fed whole.
#pragma once

#include "db/RecordList.h"
#include "exchange/FieldLayout.h"
#include "exchange/Import.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The checks are not what is being explored: they give the fuzzer no coverage feedback and
// run at full speed, and the address sanitizer still watches them.
#define TAV_CHECKER __attribute__((no_sanitize("coverage")))

// A set of records with repeats, as a count and a sum of each record's hash: the same
// records in any order give the same sums.
struct RecordSums {
    uint64_t count = 0;
    uint64_t sum = 0;
    bool operator==(const RecordSums&) const = default;
};

// Hash of one record's 22 field texts, each followed by a NUL.
class RecordHash {
  public:
    TAV_CHECKER void Add(const unsigned char* text, size_t n) {
        for (size_t i = 0; i < n; ++i) Byte(text[i]);
        Byte(0);
    }
    TAV_CHECKER void AddSpaced(const unsigned char* text, size_t n) {
        for (size_t i = 0; i < n; ++i) Byte(text[i] == '^' ? ' ' : text[i]);
        Byte(0);
    }
    TAV_CHECKER uint64_t Value() const {
        uint64_t z = h_ + 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

  private:
    TAV_CHECKER void Byte(unsigned char c) {
        h_ ^= c;
        h_ *= 0x100000001B3u;
    }
    uint64_t h_ = 0xCBF29CE484222325u;
};

// Checks every field of every record of the list and returns the list's sums.
TAV_CHECKER RecordSums ImportFuzzCheck(InventoryRecord* anchor) {
    RecordSums sums;
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        RecordHash hash;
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
            if (f >= kFieldGroup1 && (RecordGroups(r) >> (f - kFieldGroup1) & 1) != 0) abort();
            hash.Add(text, n);
        }
        ++sums.count;
        sums.sum += hash.Value();
    }
    return sums;
}

// The sums of the records that the text should give, read the plainest way: line by line up
// to a line that starts with Ctrl-Z or the last line feed; each line (its first kImportLineMax
// bytes) without its line feed and a CR right after it; a columnar field is the bytes from its
// column, at most its width, up to a control byte or caret; a comma-delimited field is the
// bytes after as many commas as its number less one, up to a comma or control byte, carets
// read as spaces; each cut to its room.
TAV_CHECKER RecordSums ImportFuzzExpected(const unsigned char* text, size_t size,
                                          const FieldLayout& layout, LayoutKind kind) {
    RecordSums sums;
    static std::vector<size_t> starts; // kept, so that its room is reused
    size_t pos = 0;
    while (pos < size && text[pos] != 0x1A) {
        const void* lf = memchr(text + pos, '\n', size - pos);
        if (!lf) break;
        const unsigned char* line = text + pos;
        const size_t full = static_cast<size_t>(static_cast<const unsigned char*>(lf) - line);
        const size_t length = std::min(full, kImportLineMax);
        pos += full + 1;
        if (pos < size && text[pos] == '\r') ++pos;

        // Where each comma-delimited field starts.
        if (kind == LayoutKind::Comma) {
            starts.assign(1, 0);
            for (size_t i = 0; i < length; ++i)
                if (line[i] == ',') starts.push_back(i + 1);
        }
        RecordHash hash;
        for (int f = 0; f < kFieldIdCount; ++f) {
            const size_t room = static_cast<size_t>(RecordFieldWidth(f) - 1);
            const int place = layout.position[f];
            size_t start = 0, n = 0;
            if (kind == LayoutKind::Columns) {
                if (place > 0 && layout.width[f] > 0 && static_cast<size_t>(place - 1) < length) {
                    start = static_cast<size_t>(place - 1);
                    const size_t most =
                        std::min({static_cast<size_t>(layout.width[f]), length - start, room});
                    while (n < most && line[start + n] > 26 && line[start + n] != '^') ++n;
                }
                hash.Add(line + start, n);
            } else {
                if (place > 0 && static_cast<size_t>(place) <= starts.size()) {
                    start = starts[static_cast<size_t>(place - 1)];
                    while (n < room && start + n < length && line[start + n] > 26 &&
                           line[start + n] != ',')
                        ++n;
                }
                hash.AddSpaced(line + start, n);
            }
        }
        for (int f = kFieldIdCount; f < kRecordFieldCount; ++f) hash.Add(nullptr, 0);
        ++sums.count;
        sums.sum += hash.Value();
    }
    return sums;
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
    static const Settings settings = [] {
        Settings s{};
        SettingsSetDefaults(s);
        return s;
    }();
    constexpr size_t kHeader = 4 * kFieldIdCount;
    if (size < kHeader) return 0;
    FieldLayout layout{};
    for (int f = 0; f < kFieldIdCount; ++f) {
        layout.position[f] = (data[2 * f] | data[2 * f + 1] << 8) & 0x7FFF;
        layout.width[f] = (data[32 + 2 * f] | data[32 + 2 * f + 1] << 8) & 0x7FFF;
    }
    const char* text = reinterpret_cast<const char*>(data + kHeader);
    const size_t length = size - kHeader;

    const SortKeyOrder& keys = settings.SortKeys;
    InventoryRecord* whole = ImportParse(text, length, layout, kind, keys);
    if (ImportFuzzCheck(whole) != ImportFuzzExpected(data + kHeader, length, layout, kind)) abort();

    const size_t split = length ? data[0] % (length + 1) : 0;
    ImportReader reader(layout, kind, keys);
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
