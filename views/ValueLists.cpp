#include "views/ValueLists.h"

#include "db/RecordList.h"

#include <cstring>
#include <string_view>

ValueList& ValueListOf(ValueListId id) {
    static ValueList lists[kValueListCount];
    return lists[static_cast<int>(id)];
}

void ValueListAdd(ValueList& list, const char* text) {
    const size_t n = strnlen(text, kValueListTextMax);
    if (n == 0) return;
    const std::string_view view(text, n);
    if (list.held.count(view)) return;
    const auto at = list.texts.emplace(view).first;
    list.held.insert(*at);
}

std::vector<std::string> ValueListTexts(const ValueList& list) {
    return {list.texts.begin(), list.texts.end()};
}

void ValueListsCollect(const InventoryRecord* r) {
    ValueListAdd(ValueListOf(ValueListId::Warranty), r->warranty);
    ValueListAdd(ValueListOf(ValueListId::Manufacturer), r->manufacturer);
    ValueListAdd(ValueListOf(ValueListId::InsPolicy), r->insPolicy);
    ValueListAdd(ValueListOf(ValueListId::InsCompany), r->insCompany);
}

void ValueListsReset() {
    for (int i = 0; i < kValueListCount; ++i) {
        ValueList& list = ValueListOf(static_cast<ValueListId>(i));
        list.held.clear();
        list.texts.clear();
    }
}

// Part of every refill of the table after a load: every record of the list, whatever the
// viewed group.
void ValueListsRefill(InventoryRecord* anchor) {
    ListForEach(anchor, [](InventoryRecord* r) { ValueListsCollect(r); });
}
