/*
 * Builds the text a record is compared by: its key fields' texts joined in key order without
 * separators, cut at kSortKeyMax bytes. SortKeyBuild first finds how many leading fields the keys
 * need, fetches them in one walk, then adds each key's text through Append, which moves the shared
 * length on. Months go in as numbers, so that they sort by calendar and not by name.
 */
#include "db/SortKey.h"

#include "db/Fields.h"

#include <algorithm>
#include <cstring>

const char* MonthNumber(const char* month) {
    static const char* const kNumbers[kMonthCount] = {"01", "02", "03", "04", "05", "06",
                                                      "07", "08", "09", "10", "11", "12"};
    for (int i = 0; i < kMonthCount; ++i)
        if (strcmp(month, kMonthNames[i]) == 0) return kNumbers[i];
    return "99";
}

namespace {

void Append(char* out, int& len, const char* text) {
    // Takes only what still fits, so a full buffer adds nothing and the terminator keeps its byte.
    const size_t n = strnlen(text, static_cast<size_t>(kSortKeyMax - len));
    memcpy(out + len, text, n);
    len += static_cast<int>(n);
}

} // namespace

int SortKeyBuild(const InventoryRecord* r, const SortKeyOrder& keys, char out[kSortKeyMax + 1]) {
    // The record's fields up to the last one a key reads, found in one walk.
    int count = 0;
    for (const int key : keys) {
        if (key < 1 || key > kSortKeyCount) continue;
        const int last = key == static_cast<int>(SortKey::Date)
                             ? static_cast<int>(FieldId::Year)
                             : static_cast<int>(SortKeyOf(key).field);
        count = std::max(count, last + 1);
    }
    RecordTexts t;
    RecordTextsOf(r, t, count);
    int len = 0;
    for (const int key : keys) {
        // A key outside 1..12 (only a hand-edited settings file holds one) adds nothing.
        if (key < 1 || key > kSortKeyCount) continue;
        int start = len;
        // Year 2021, month Mar and day 5 give "2021035".
        if (key == static_cast<int>(SortKey::Date)) {
            Append(out, len, t.text[static_cast<int>(FieldId::Year)]);
            Append(out, len, MonthNumber(t.text[static_cast<int>(FieldId::Month)]));
            Append(out, len, t.text[static_cast<int>(FieldId::Day)]);
        } else {
            Append(out, len, t.text[static_cast<int>(SortKeyOf(key).field)]);
        }
        // An empty field leaves a space, so that the next key's text does not move into its place.
        if (len == start) Append(out, len, " ");
    }
    out[len] = '\0';
    return len;
}
