#include "exchange/FieldLayout.h"

#include "app/WindowSystem.h"

#include <string>

namespace {

constexpr const char* kNames[kFieldIdCount] = {
    "Item",
    "Serial Number",
    "Price Paid",
    "Replacement Cost",
    "Day",
    "Month",
    "Year",
    "Place Purchased",
    "Street Address",
    "City, State, Zip",
    "Quantity",
    "Warranty Period",
    "Manufacturer",
    "Insurance Policy",
    "Insurance Company",
    "Description",
};

constexpr int kWidthLimits[kFieldIdCount] = {32, 32, 32, 32, 32, 32, 32, 32,
                                             32, 32, 6,  32, 32, 32, 32, 80};

// The FieldId of each record-table column other than Date.
constexpr FieldId kColumnField[kColumnIdCount] = {
    FieldId::Item,         FieldId::Serial,      FieldId::Cost,         FieldId::Value,
    FieldId::Day /*Date*/, FieldId::Place,       FieldId::Street,       FieldId::CityStateZip,
    FieldId::Quantity,     FieldId::Warranty,    FieldId::Manufacturer, FieldId::InsPolicy,
    FieldId::InsCompany,   FieldId::Description,
};

} // namespace

FieldLayout& CurrentFieldLayout() {
    static FieldLayout layout{};
    return layout;
}

void FieldLayoutReset() {
    CurrentFieldLayout() = FieldLayout{};
}

void LayoutRead(const int positions[kFieldIdCount], const int* widths) {
    FieldLayout& layout = CurrentFieldLayout();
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
        if (value > 32767) return 0;
    }
    return value;
}

bool LayoutCheck(FieldLayout& layout, bool limitWidths) {
    bool accepted = true;
    for (int f = 0; f < kFieldIdCount && accepted; ++f) {
        if (layout.position[f] == 0) continue;
        for (int g = f + 1; g < kFieldIdCount; ++g) {
            if (layout.position[g] != layout.position[f]) continue;
            accepted = false;
            WarningMessage(std::string(kNames[g]) + " cannot be located at the same position as " +
                           kNames[f] + ".");
        }
    }
    if (accepted && limitWidths) {
        for (int f = 0; f < kFieldIdCount; ++f) {
            if (layout.width[f] <= kWidthLimits[f]) continue;
            InfoMessage(std::string(kNames[f]) + " width will be truncated at " +
                        std::to_string(kWidthLimits[f]) + " characters.");
            layout.width[f] = kWidthLimits[f];
        }
    }
    return accepted;
}

bool LayoutCheck(bool limitWidths) {
    return LayoutCheck(CurrentFieldLayout(), limitWidths);
}

bool LayoutCheckColumns(const int sequence[kColumnIdCount]) {
    FieldLayout& layout = CurrentFieldLayout();
    layout.position[static_cast<int>(FieldId::Day)] = 0;
    layout.position[static_cast<int>(FieldId::Month)] = 0;
    layout.position[static_cast<int>(FieldId::Year)] = 0;
    for (int c = 0; c < kColumnIdCount; ++c) {
        if (c == static_cast<int>(ColumnId::Date)) continue;
        layout.position[static_cast<int>(kColumnField[c])] = sequence[c];
    }
    return LayoutCheck(layout, false);
}
