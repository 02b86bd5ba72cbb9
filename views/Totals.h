// Value of assets: the cost and value of the records of the viewed group, each weighted by
// the record's quantity, and their number.
#pragma once

#include "db/Fields.h"

#include <functional>
#include <string>

struct InventoryRecord;
struct Settings;

struct AssetsTotals {
    double cost = 0.0;  // sum of quantity x Cost (new)
    double value = 0.0; // sum of quantity x Value (today)
    int count = 0;      // records, whatever their quantity
};

// Walks the viewed group `view` of the anchor's list (leaving the anchor on its last record)
// and sums it. Amounts are read and summed in double precision, so totals are right to the
// cent.
AssetsTotals AssetsSum(InventoryRecord*& anchor, const GroupView& view);

// The same sums over the records of the list from `first` on for which `in` holds, in list
// order; `last`, when given, gets the last record summed (null for none).
AssetsTotals AssetsSumOf(const InventoryRecord* first,
                         const std::function<bool(const InventoryRecord*)>& in,
                         const InventoryRecord** last = nullptr);

// The quantity a record counts with: the leading decimal integer of its Quantity text; 1
// when the text does not begin with one or when it is 0.
int AssetsQuantity(const char* quantity);

// "All items in database", or the name of the settings' viewed group.
std::string AssetsGroupLabel(const Settings& s);
// A total as the dialog shows it: two decimals, right-aligned in 12 characters ("%12.2f").
std::string AssetsAmountText(double amount);
