/*
 * Fills a caller's field table and looks for fields that share a position. The checks work on that
 * table in place, so a refused layout still holds the positions that were stored before the check.
 */
#include "exchange/FieldLayout.h"

#include <string>

void LayoutRead(FieldLayout& layout, const int positions[kFieldIdCount], const int* widths) {
    for (int f = 0; f < kFieldIdCount; ++f) {
        layout.position[f] = positions[f];
        if (widths) layout.width[f] = widths[f];
    }
}

int SpinValueParse(const char* text) {
    if (!text || !*text) return 0;
    int value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + (*p - '0');
        // Tested after each digit, so the next multiplication starts from at most 32767 and cannot
        // overflow an int; "32768" gives 0, "007" gives 7.
        if (value > 32767) return 0;
    }
    return value;
}

LayoutCheckResult LayoutChecked(FieldLayout& layout, bool limitWidths) {
    LayoutCheckResult result;
    bool& accepted = result.accepted;
    // `accepted` ends only this outer loop: with positions 3, 3, 3, 5, 5 the second and third
    // fields are each reported against the first, and the pair at 5 is not.
    for (int f = 0; f < kFieldIdCount && accepted; ++f) {
        if (layout.position[f] == 0) continue;
        for (int g = f + 1; g < kFieldIdCount; ++g) {
            if (layout.position[g] != layout.position[f]) continue;
            accepted = false;
            result.messages.push_back(WarningText(std::string(kFields[g].name) +
                                                  " cannot be located at the same position as " +
                                                  kFields[f].name + "."));
        }
    }
    if (accepted && limitWidths) {
        for (int f = 0; f < kFieldIdCount; ++f) {
            const int limit = kFields[f].widthLimit;
            if (layout.width[f] <= limit) continue;
            result.messages.push_back(InfoText(std::string(kFields[f].name) +
                                               " width will be truncated at " +
                                               std::to_string(limit) + " characters."));
            layout.width[f] = limit;
        }
    }
    return result;
}

LayoutCheckResult LayoutCheckedColumns(FieldLayout& layout, const int sequence[kColumnIdCount]) {
    // Position 0 is skipped by LayoutChecked, so numbers left in the table for these three cannot
    // clash with a column's.
    layout.position[static_cast<int>(FieldId::Day)] = 0;
    layout.position[static_cast<int>(FieldId::Month)] = 0;
    layout.position[static_cast<int>(FieldId::Year)] = 0;
    for (int c = 0; c < kColumnIdCount; ++c) {
        if (c == static_cast<int>(ColumnId::Date)) continue;
        layout.position[ColumnField(c)] = sequence[c];
    }
    return LayoutChecked(layout, false);
}
