#include "views/RecordEdit.h"

#include "app/AppState.h"
#include "db/RecordList.h"
#include "views/Selection.h"
#include "views/TableFill.h"
#include "views/ValueLists.h"

int ViewRowOf(InventoryRecord* r) {
    int row = 0;
    for (InventoryRecord* p = ViewFirst(App().anchor); p && p != r; ++row) {
        InventoryRecord* next = ViewNext(p);
        if (next == p) break;
        p = next;
    }
    return row;
}

void RecordAddApply(InventoryRecord* pending) {
    AppState& app = App();
    app.modified = true;
    ValueListsCollect(pending);
    app.anchor = ListInsert(app.anchor, pending);
    app.currentRow = ViewRowOf(pending);
    app.anchor = pending;
    TableFill(app.anchor);
}

void RecordChangeApply(InventoryRecord* r) {
    AppState& app = App();
    app.modified = true;
    ValueListsCollect(r);
    app.currentRow = ViewRowOf(r);
    app.anchor = r;
    TableFill(app.anchor);
}

InventoryRecord* RecordChangeBegin() {
    // With no record in the viewed group there is no row, and nothing to change.
    InventoryRecord* r = SelectedShownRecord();
    if (!r) return nullptr;
    App().currentRow = SelectedRow();
    App().anchor = r;
    return r;
}

InventoryRecord* RecordChangeStep(InventoryRecord* r, bool forward) {
    InventoryRecord* to = forward ? ViewNext(r) : ViewPrev(r);
    if (to != r) {
        App().anchor = to;
        App().currentRow += forward ? 1 : -1;
    }
    return to;
}
