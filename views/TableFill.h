// Filling the main record table: the row texts are built here, without Qt; the table widget
// only shows them through the TableView interface.
#pragma once

#include "base/UserMessage.h"
#include "db/InventoryRecord.h"
#include "settings/Settings.h"
#include "views/TableRows.h"
#include "views/ValueLists.h"

#include <string>
#include <vector>

enum class TableFont { Small, Medium, Large };

class TableView {
  public:
    virtual ~TableView() = default;
    // Replaces every row, selects `selected` (-1 for none) and scrolls so that row `top` is
    // the first visible one. `rows` stays as it is until the next fill; TableShownText gives
    // a row's CP437 text.
    virtual void SetRows(const TableShown& rows, int selected, int top, TableFont font) = 0;
    // Selects a row and makes `top` the first visible row, without rebuilding.
    virtual void Select(int row, int top) = 0;
    // The first selected row, or -1 when none is selected.
    virtual int FirstSelectedRow() const = 0;
    virtual int RowCount() const = 0;
    // Makes the table visible.
    virtual void Show() = 0;
};

// The font size that the settings' FontFlags choose (Medium when none is set).
TableFont TableFontOf(const int fontFlags[kFontCount]);

// What a fill does beside rebuilding the rows.
struct TableFillOptions {
    // The record (of the list) whose row becomes the current row first; null keeps it.
    const InventoryRecord* current = nullptr;
    // The refill after a load or an import: also collects the value lists of every record
    // into these lists; a long list's on a second thread while the rows are built.
    ValueLists* lists = nullptr;
    // Makes the table visible (not while the start-up load still runs).
    bool show = true;
};

// Rebuilds every row of `view` from the list under the settings into `shown`, highlights the
// row at `currentRow` (the first row when there is no such row) and scrolls it to the top.
// Returns what to show afterwards: kNotEveryRowShownText after a fill that ran out of memory.
UserMessages TableFill(TableView& view, InventoryRecord* anchor, const Settings& s,
                       TableShown& shown, int& currentRow, const TableFillOptions& options = {});
// The rows of the last fill `shown`, or null when the list (of `anchor`) or the viewed group
// has changed since.
const TableShown* TableShownCurrent(const TableShown& shown, InventoryRecord* anchor,
                                    const GroupView& view);
// The row of a record among the table's rows: its place in the viewed group, counted from
// ViewFirst; for a record outside the viewed group, the last row shown.
int ViewRowOf(const TableShown& shown, InventoryRecord* anchor, const GroupView& view,
              const InventoryRecord* r);
// Shown after a fill that ran out of memory and shows only the first rows.
extern const char* const kNotEveryRowShownText;
// Highlights the row of a record of the viewed group and scrolls it to the top.
void TableShowRecord(TableView& table, const TableShown& shown, const GroupView& view,
                     InventoryRecord* r);
