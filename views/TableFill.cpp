#include "views/TableFill.h"

#include "app/AppState.h"
#include "base/WindowSystem.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "views/TableRows.h"
#include "views/ValueLists.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>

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

namespace {
TableShown& Shown() {
    return TableShownOfDocument();
}

// Lists at least this long have their value lists collected on a second thread.
constexpr size_t kListsBesideFrom = 20000;

// Runs `build` and, when `lists`, collects the value lists of the anchor's list beside it:
// on a second thread for a long list. Neither changes the list, and nothing else runs
// until both are done.
template <typename Build>
void BuildWithLists(InventoryRecord* anchor, bool lists, Build build) {
    // Stores the list's order, if it must be, before two threads read it.
    const std::vector<InventoryRecord*>* order = lists ? ListOrder(anchor) : nullptr;
    std::thread beside;
    std::exception_ptr failed;
    if (order && order->size() >= kListsBesideFrom) {
        try {
            beside = std::thread([anchor, &failed] {
                try {
                    ValueListsRefill(anchor);
                } catch (...) {
                    failed = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread: the lists are collected after the build.
        }
    }
    try {
        build();
    } catch (...) {
        if (beside.joinable()) beside.join();
        throw;
    }
    if (beside.joinable()) {
        beside.join();
        if (failed) std::rethrow_exception(failed);
    } else if (lists) {
        ValueListsRefill(anchor);
    }
}

// Builds the rows and hands them to `view`; with `current`, the row of that record becomes
// CurrentRow first; with `lists`, the value lists are collected too.
void Fill(TableView* view, InventoryRecord* anchor, InventoryRecord* current, bool lists) {
    WS().WaitPointer(true);
    const Settings& s = CurrentSettings();
    TableShown& shown = Shown();
    int found = -1;
    bool whole = true;
    BuildWithLists(anchor, lists,
                   [&] { whole = TableShownBuild(anchor, s, shown, current, &found); });
    if (current) App().currentRow = found >= 0 ? found : ViewRowOf(current);
    const int count = static_cast<int>(shown.records.size());
    const int row = App().currentRow;
    int selected = -1;
    if (count > 0) selected = row >= 0 && row < count ? row : 0;
    view->SetRows(shown, selected, selected < 0 ? 0 : selected, TableFontOf(s.FontFlags));
    if (!StartupLoading()) view->Show();
    WS().WaitPointer(false);
    if (!whole) WarningMessage(kNotEveryRowShownText);
}

} // namespace

void TableFill(InventoryRecord* anchor) {
    if (TableView* view = Installed()) Fill(view, anchor, nullptr, false);
}

void TableRefill(InventoryRecord* anchor) {
    if (TableView* view = Installed())
        Fill(view, anchor, nullptr, true);
    else
        ValueListsRefill(anchor);
}

void TableFillAt(InventoryRecord* anchor, InventoryRecord* current) {
    if (TableView* view = Installed())
        Fill(view, anchor, current, false);
    else
        App().currentRow = ViewRowOf(current);
}

const TableShown* TableShownCurrent() {
    const TableShown& shown = Shown();
    if (shown.records.empty() || shown.listChange != ListChangeCount() ||
        shown.first != ListFirst(App().anchor))
        return nullptr;
    const Settings& s = CurrentSettings();
    if (!std::equal(std::begin(s.ViewFlags), std::end(s.ViewFlags), shown.viewFlags))
        return nullptr;
    return &shown;
}

int ViewRowOf(InventoryRecord* r) {
    if (const TableShown* shown = TableShownCurrent()) {
        const auto at = std::find(shown->records.begin(), shown->records.end(), r);
        if (at != shown->records.end()) return static_cast<int>(at - shown->records.begin());
    }
    const GroupView& view = CurrentSettings().ViewFlags;
    int row = 0;
    for (InventoryRecord* p = ViewFirst(App().anchor, view); p && p != r; ++row) {
        InventoryRecord* next = ViewNext(p, view);
        if (next == p) break;
        p = next;
    }
    return row;
}

void TableShowRecord(InventoryRecord* r) {
    TableView* view = Installed();
    if (!view || !r) return;
    // The rows of the last fill are the viewed group in list order.
    int row = 0;
    if (const TableShown* shown = TableShownCurrent()) {
        const auto at = std::find(shown->records.begin(), shown->records.end(), r);
        if (at == shown->records.end()) return; // not in the viewed group
        row = static_cast<int>(at - shown->records.begin());
    } else {
        const GroupView& viewed = CurrentSettings().ViewFlags;
        for (InventoryRecord* p = ViewFirst(r, viewed); p != r; ++row) {
            InventoryRecord* next = ViewNext(p, viewed);
            if (next == p) return; // not in the viewed group
            p = next;
        }
    }
    if (row >= view->RowCount()) return;
    view->Select(row, row);
}
