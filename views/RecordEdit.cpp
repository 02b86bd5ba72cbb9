/*
 * Carries the record dialogs' results into the value lists, the sorted list and the table;
 * RecordChangeBegin sets the anchor and row that RecordChangeStep then moves together.
 */
#include "views/RecordEdit.h"

#include "app/AppState.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "views/Selection.h"
#include "views/TableFill.h"
#include "views/ValueLists.h"

void RecordAddApply(InventoryRecord* pending) {
    AppState& app = App();
    app.modified = true;
    ValueListsCollect(pending);
    // Inserting starts from the old anchor, so the anchor moves to the new record only afterwards.
    app.anchor = ListInsert(app.anchor, pending, CurrentSettings().SortKeys);
    app.anchor = pending;
    TableFillAt(app.anchor, pending);
}

void RecordChangeApply(InventoryRecord* r) {
    AppState& app = App();
    app.modified = true;
    ValueListsCollect(r);
    app.anchor = r;
    TableFillAt(app.anchor, r);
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
    const GroupView& view = CurrentSettings().ViewFlags;
    InventoryRecord* to = forward ? ViewNext(r, view) : ViewPrev(r, view);
    // At either end the view functions give back `r` itself; Prev on row 0 thus leaves 0, not -1.
    if (to != r) {
        App().anchor = to;
        App().currentRow += forward ? 1 : -1;
    }
    return to;
}
