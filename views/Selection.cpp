#include "views/Selection.h"

#include "db/RecordList.h"

#include <algorithm>

int SelectedRow(const TableView* table) {
    if (!table) return 0;
    // With no selected row the count runs to the end: the number of rows.
    const int row = table->FirstSelectedRow();
    return row < 0 ? table->RowCount() : row;
}

InventoryRecord* SelectedRecord(const TableView* table, InventoryRecord* anchor,
                                const GroupView& view, const TableShown& shown) {
    // The rows of the last fill, while they are those of the list, give the record at once.
    if (const TableShown* current = TableShownCurrent(shown, anchor, view)) {
        const size_t row = static_cast<size_t>(std::max(0, SelectedRow(table)));
        return current->Rows()[std::min(row, current->Count() - 1)];
    }
    InventoryRecord* r = ViewFirst(anchor, view);
    for (int n = SelectedRow(table); n > 0 && r; --n) r = ViewNext(r, view);
    return r;
}

InventoryRecord* SelectedShownRecord(const TableView* table, InventoryRecord* anchor,
                                     const GroupView& view, const TableShown& shown) {
    return ViewHasRecord(anchor, view) ? SelectedRecord(table, anchor, view, shown) : nullptr;
}
