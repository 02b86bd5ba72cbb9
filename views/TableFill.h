// Filling the main record table: the row texts are built here, without Qt; the table widget
// only shows them through the TableView interface.
#pragma once

#include "db/InventoryRecord.h"
#include "settings/Settings.h"
#include "views/TableRows.h"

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

// The rows of the installed document's last fill.
TableShown& TableShownOfDocument();

// The table in use (the record table widget, or a test's); null until one is installed.
// Its selection is what views/Selection.h reads.
void TableViewInstall(TableView* view);
TableView* TableViewInstalled();

// The font size that the settings' FontFlags choose (Medium when none is set).
TableFont TableFontOf(const int fontFlags[kFontCount]);

// Rebuilds every row from the list, highlights the row at CurrentRow (the first row when
// there is no such row) and scrolls it to the top; the table is shown unless the start-up
// load is still running.
void TableFill(InventoryRecord* anchor);
// The refill after a load or an import: TableFill, and the value lists collected from every
// record (views/ValueLists.h). A long list's value lists are collected on a second thread
// while the rows are built.
void TableRefill(InventoryRecord* anchor);
// The same as TableFill, with the row of `current` (a record of the list) as CurrentRow.
void TableFillAt(InventoryRecord* anchor, InventoryRecord* current);
// The rows of the last fill, or null when the list or the viewed group has changed since.
const TableShown* TableShownCurrent();
// The row of a record among the table's rows: its place in the viewed group, counted from
// ViewFirst; for a record outside the viewed group, the last row shown.
int ViewRowOf(InventoryRecord* r);
// Shown after a fill that ran out of memory and shows only the first rows.
extern const char* const kNotEveryRowShownText;
// Highlights the row of a record of the viewed group and scrolls it to the top.
void TableShowRecord(InventoryRecord* r);
