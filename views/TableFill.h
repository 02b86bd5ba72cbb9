// Filling the main record table: the row texts are built here, without Qt; the table widget
// only shows them through the TableView interface.
#pragma once

#include "db/InventoryRecord.h"
#include "settings/Settings.h"

#include <string>
#include <vector>

enum class TableFont { Small, Medium, Large };

class TableView {
  public:
    virtual ~TableView() = default;
    // Replaces every row (CP437 texts), selects `selected` (-1 for none) and scrolls so that
    // row `top` is the first visible one.
    virtual void SetRows(std::vector<std::string> rows, int selected, int top, TableFont font) = 0;
    // Selects a row and makes `top` the first visible row, without rebuilding.
    virtual void Select(int row, int top) = 0;
    // The first selected row, or -1 when none is selected.
    virtual int FirstSelectedRow() const = 0;
    virtual int RowCount() const = 0;
    // Makes the table visible.
    virtual void Show() = 0;
};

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
// Shown after a fill that ran out of memory and shows only the first rows.
extern const char* const kNotEveryRowShownText;
// Highlights the row of a record of the viewed group and scrolls it to the top.
void TableShowRecord(InventoryRecord* r);
