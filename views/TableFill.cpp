#include "views/TableFill.h"

#include "app/AppState.h"
#include "app/WindowSystem.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "views/TableRows.h"

const char* const kNotEveryRowShownText =
    "There is not enough memory to show every record; the table shows only the first ones.";

namespace {
TableView*& Installed() {
    static TableView* view = nullptr;
    return view;
}
} // namespace

void TableViewInstall(TableView* view) {
    Installed() = view;
}

TableView* TableViewInstalled() {
    return Installed();
}

TableFont TableFontOf(const int fontFlags[kFontCount]) {
    if (fontFlags[0]) return TableFont::Small;
    if (fontFlags[1]) return TableFont::Medium;
    if (fontFlags[2]) return TableFont::Large;
    return TableFont::Medium;
}

void TableFill(InventoryRecord* anchor) {
    TableView* view = Installed();
    if (!view) return;
    WS().WaitPointer(true);
    const Settings& s = CurrentSettings();
    bool whole = true;
    std::vector<std::string> rows = TableRowsBuild(anchor, s, &whole);
    const int count = static_cast<int>(rows.size());
    const int current = App().currentRow;
    int selected = -1;
    if (count > 0) selected = current >= 0 && current < count ? current : 0;
    view->SetRows(std::move(rows), selected, selected < 0 ? 0 : selected, TableFontOf(s.FontFlags));
    if (!StartupLoading()) view->Show();
    WS().WaitPointer(false);
    if (!whole) WarningMessage(kNotEveryRowShownText);
}

void TableShowRecord(InventoryRecord* r) {
    TableView* view = Installed();
    if (!view || !r) return;
    // The rows of the last fill are the viewed group in list order.
    int row = 0;
    for (InventoryRecord* p = ViewFirst(r); p != r; ++row) {
        InventoryRecord* next = ViewNext(p);
        if (next == p) return; // not in the viewed group
        p = next;
    }
    if (row >= view->RowCount()) return;
    view->Select(row, row);
}
