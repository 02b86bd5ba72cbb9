#include "views/Selection.h"

#include "app/AppState.h"
#include "db/RecordList.h"
#include "views/TableFill.h"

int SelectedRow() {
    const TableView* view = TableViewInstalled();
    if (!view) return 0;
    // With no selected row the count runs to the end: the number of rows.
    const int row = view->FirstSelectedRow();
    return row < 0 ? view->RowCount() : row;
}

InventoryRecord* SelectedRecord() {
    InventoryRecord* r = ViewFirst(App().anchor);
    for (int n = SelectedRow(); n > 0 && r; --n) r = ViewNext(r);
    return r;
}

InventoryRecord* SelectedShownRecord() {
    return ViewHasRecord(App().anchor) ? SelectedRecord() : nullptr;
}
