#include "views/RecordDelete.h"

#include "app/AppState.h"
#include "base/Strings.h"
#include "base/WindowSystem.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "views/Selection.h"
#include "views/TableFill.h"

void RecordDelete() {
    const GroupView& view = CurrentSettings().ViewFlags;
    AppState& app = App();
    // A record outside the viewed group is never deleted.
    if (!ViewHasRecord(app.anchor, view)) return;
    if (WS().Question(kStrProductName, kDeleteQuestion, QuestionButtons::YesNo) != Answer::Yes)
        return;
    app.modified = true;
    const int row = SelectedRow();
    app.currentRow = row;
    InventoryRecord* const last = ViewLast(app.anchor, view);
    // The selected row's record (the last one for a row beyond the last).
    InventoryRecord* r = SelectedRecord();
    // The last row goes: the new last row is highlighted. Otherwise the follower moves up.
    if (r == last) --app.currentRow;
    app.anchor = ListRemove(r, view);
    TableFill(app.anchor);
}

void RecordDeleteCommand() {
    RecordDelete();
}
