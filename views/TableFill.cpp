#include "views/TableFill.h"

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

TableFont TableFontOf(const int fontFlags[kFontCount]) {
    if (fontFlags[0]) return TableFont::Small;
    if (fontFlags[1]) return TableFont::Medium;
    if (fontFlags[2]) return TableFont::Large;
    return TableFont::Medium;
}

namespace {

// Lists at least this long have their value lists collected on a second thread.
constexpr size_t kListsBesideFrom = 20000;

// Runs `build` and, with `lists`, collects the value lists of the anchor's list beside it:
// on a second thread for a long list. Neither changes the list, and nothing else runs
// until both are done.
template <typename Build>
void BuildWithLists(InventoryRecord* anchor, ValueLists* lists, Build build) {
    // Stores the list's order, if it must be, before two threads read it.
    const std::vector<InventoryRecord*>* order = lists ? ListOrder(anchor) : nullptr;
    std::thread beside;
    std::exception_ptr failed;
    if (order && order->size() >= kListsBesideFrom) {
        try {
            beside = std::thread([anchor, lists, &failed] {
                try {
                    ValueListsRefill(*lists, anchor);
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
        ValueListsRefill(*lists, anchor);
    }
}

} // namespace

UserMessages TableFill(TableView& view, InventoryRecord* anchor, const Settings& s,
                       TableShown& shown, int& currentRow, const TableFillOptions& options) {
    int found = -1;
    bool whole = true;
    BuildWithLists(anchor, options.lists,
                   [&] { whole = TableShownBuild(anchor, s, shown, options.current, &found); });
    if (options.current)
        currentRow = found >= 0 ? found : ViewRowOf(shown, anchor, s.ViewFlags, options.current);
    const int count = static_cast<int>(shown.Count());
    const int row = currentRow;
    int selected = -1;
    if (count > 0) selected = row >= 0 && row < count ? row : 0;
    view.SetRows(shown, selected, selected < 0 ? 0 : selected, TableFontOf(s.FontFlags));
    if (options.show) view.Show();
    UserMessages messages;
    if (!whole) messages.push_back(WarningText(kNotEveryRowShownText));
    return messages;
}

const TableShown* TableShownCurrent(const TableShown& shown, InventoryRecord* anchor,
                                    const GroupView& view) {
    // The change count first: the rows may be a list's order that is gone since.
    if (shown.listChange != ListChangeCount() || shown.Count() == 0 ||
        shown.first != ListFirst(anchor))
        return nullptr;
    if (!std::equal(std::begin(view), std::end(view), shown.viewFlags)) return nullptr;
    return &shown;
}

int ViewRowOf(const TableShown& shown, InventoryRecord* anchor, const GroupView& view,
              const InventoryRecord* r) {
    if (const TableShown* current = TableShownCurrent(shown, anchor, view)) {
        const auto rows = current->Rows();
        const auto at = std::find(rows.begin(), rows.end(), r);
        if (at != rows.end()) return static_cast<int>(at - rows.begin());
    }
    int row = 0;
    for (InventoryRecord* p = ViewFirst(anchor, view); p && p != r; ++row) {
        InventoryRecord* next = ViewNext(p, view);
        if (next == p) break;
        p = next;
    }
    return row;
}

void TableShowRecord(TableView& table, const TableShown& shown, const GroupView& view,
                     InventoryRecord* r) {
    if (!r) return;
    // The rows of the last fill are the viewed group in list order.
    int row = 0;
    if (const TableShown* current = TableShownCurrent(shown, r, view)) {
        const auto rows = current->Rows();
        const auto at = std::find(rows.begin(), rows.end(), r);
        if (at == rows.end()) return; // not in the viewed group
        row = static_cast<int>(at - rows.begin());
    } else {
        for (InventoryRecord* p = ViewFirst(r, view); p != r; ++row) {
            InventoryRecord* next = ViewNext(p, view);
            if (next == p) return; // not in the viewed group
            p = next;
        }
    }
    if (row >= table.RowCount()) return;
    table.Select(row, row);
}
