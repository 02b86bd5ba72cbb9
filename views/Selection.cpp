#include "views/Selection.h"

#include "app/AppState.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "views/TableFill.h"

#include <algorithm>

int SelectedRow() {
    const TableView* view = TableViewInstalled();
    if (!view) return 0;
    // With no selected row the count runs to the end: the number of rows.
    const int row = view->FirstSelectedRow();
    return row < 0 ? view->RowCount() : row;
}

InventoryRecord* SelectedRecord() {
    const GroupView& view = CurrentSettings().ViewFlags;
    // The rows of the last fill, while they are those of the list, give the record at once.
    if (const TableShown* shown = TableShownCurrent()) {
        const size_t row = static_cast<size_t>(std::max(0, SelectedRow()));
        return shown->records[std::min(row, shown->records.size() - 1)];
    }
    InventoryRecord* r = ViewFirst(App().anchor, view);
    for (int n = SelectedRow(); n > 0 && r; --n) r = ViewNext(r, view);
    return r;
}

InventoryRecord* SelectedShownRecord() {
    const GroupView& view = CurrentSettings().ViewFlags;
    return ViewHasRecord(App().anchor, view) ? SelectedRecord() : nullptr;
}
