// Small helpers for building records in tests.
#pragma once

#include "db/RecordList.h"
#include "db/RecordPool.h"
#include "settings/Settings.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A cleared record from the pool with the given (field index, text) pairs set.
inline InventoryRecord* MakeRecord(std::initializer_list<std::pair<int, const char*>> fields) {
    InventoryRecord* r = RecordAlloc();
    RecordClear(r);
    for (const auto& [index, text] : fields) RecordFieldSet(r, index, text);
    return r;
}

inline InventoryRecord* MakeItem(const char* item, const char* serial = "") {
    return MakeRecord({{0, item}, {1, serial}});
}

// The Item texts of the list in order.
inline std::vector<std::string> Items(InventoryRecord* anchor) {
    std::vector<std::string> out;
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next)
        out.push_back(RecordField(r, FieldId::Item));
    return out;
}

// The settings of a fresh document (every default, no last database): its sort keys and its
// view of every record, for lists built outside a document.
inline const Settings& DefaultSettings() {
    static const Settings defaults = [] {
        Settings s{};
        SettingsSetDefaults(s);
        return s;
    }();
    return defaults;
}
