// Helpers shared by the import and export tests: layouts, fixtures and record dumps.
#pragma once

#include "db/RecordList.h"
#include "exchange/FieldLayout.h"
#include "support/TestFiles.h"

#include <initializer_list>
#include <string>
#include <tuple>

inline std::string ExchangeFixture(const std::string& name) {
    return ReadFile(std::string(TAVIMO_TEST_DATA) + "/exchange/" + name);
}

// Sets `layout` to all 0 but the given (field, position, width) triples.
template <class Fields = std::initializer_list<std::tuple<FieldId, int, int>>>
void LayoutSet(FieldLayout& layout, const Fields& fields) {
    layout = FieldLayout{};
    for (const auto& [f, position, width] : fields) {
        layout.position[static_cast<int>(f)] = position;
        layout.width[static_cast<int>(f)] = width;
    }
}

// The 16 exchanged fields of each record in list order, whole (trailing spaces kept),
// joined by "^", one line per record.
inline std::string Dump(InventoryRecord* anchor) {
    std::string out;
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        for (int f = 0; f < kFieldIdCount; ++f) {
            if (f) out += '^';
            out += RecordField(r, f);
        }
        out += '\n';
    }
    return out;
}
