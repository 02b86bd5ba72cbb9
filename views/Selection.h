// The record table's selection: the highlighted row and the record it shows.
#pragma once

#include "db/InventoryRecord.h"
#include "views/TableFill.h"

// Row position of the table's selected row (the row count when none is selected); 0 without
// a table.
int SelectedRow(const TableView* table);
// ViewFirst of the anchor, then ViewNext SelectedRow() times; `shown` is the table's last
// fill, read instead of the walk while it holds the list's rows. With no record in the
// viewed group this is a record the table does not show.
InventoryRecord* SelectedRecord(const TableView* table, InventoryRecord* anchor,
                                const GroupView& view, const TableShown& shown);
// The record of the highlighted row, or null when the table shows no row (an empty list, or a
// viewed group that holds no record). Commands that act on one record (Change, Delete, print
// or copy one record, view photo) take their record from here, so they never touch a record
// the table does not show.
InventoryRecord* SelectedShownRecord(const TableView* table, InventoryRecord* anchor,
                                     const GroupView& view, const TableShown& shown);
