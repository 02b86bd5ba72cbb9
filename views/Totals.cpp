#include "views/Totals.h"

#include "db/RecordList.h"
#include "settings/Settings.h"
#include "views/TableRows.h"

#include <climits>

namespace {

// Compensated (Neumaier) summation: the rounding of each addition is carried along, so a
// long walk does not lose the cents of a large total.
struct ExactSum {
    double sum = 0.0, carry = 0.0;
    void Add(double x) {
        const double t = sum + x;
        if ((sum < 0 ? -sum : sum) >= (x < 0 ? -x : x))
            carry += (sum - t) + x;
        else
            carry += (x - t) + sum;
        sum = t;
    }
    double Total() const { return sum + carry; }
};

} // namespace

int AssetsQuantity(const char* quantity) {
    const char* p = quantity;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 1;
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n < INT_MAX) n = n * 10 + (*p - '0');
    if (n > INT_MAX) n = INT_MAX;
    if (n == 0) return 1;
    return static_cast<int>(negative ? -n : n);
}

AssetsTotals AssetsSumOf(const InventoryRecord* first,
                         const std::function<bool(const InventoryRecord*)>& in,
                         const InventoryRecord** last) {
    AssetsTotals t;
    ExactSum cost, value;
    const InventoryRecord* lastIn = nullptr;
    for (const InventoryRecord* r = first; r; r = r->next) {
        if (!in(r)) continue;
        const double q = AssetsQuantity(RecordField(r, FieldId::Quantity));
        cost.Add(q * AmountRead(RecordField(r, FieldId::Cost)));
        value.Add(q * AmountRead(RecordField(r, FieldId::Value)));
        ++t.count;
        lastIn = r;
    }
    if (last) *last = lastIn;
    t.cost = cost.Total();
    t.value = value.Total();
    return t;
}

AssetsTotals AssetsSum(InventoryRecord*& anchor, const GroupView& view) {
    // One walk over the list visits the viewed group from its first record to its last, as
    // ViewFirst and ViewNext up to ViewLast do, without walking to the ends first.
    const InventoryRecord* last = nullptr;
    const AssetsTotals t = AssetsSumOf(
        ListFirst(anchor), [&view](const InventoryRecord* r) { return InViewedGroup(r, view); },
        &last);
    if (last) anchor = const_cast<InventoryRecord*>(last);
    return t;
}

std::string AssetsGroupLabel(const Settings& s) {
    if (s.ViewFlags[0]) return "All items in database";
    for (int g = 0; g < kGroupCount; ++g)
        if (s.ViewFlags[g + 1]) return s.GroupNames[g];
    return "All items in database";
}

std::string AssetsAmountText(double amount) {
    std::string out;
    AmountAppend(out, amount, 12, 2);
    return out;
}
