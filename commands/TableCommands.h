// What commands do to the record table that shows the document (ctx.table). Without a
// table nothing is shown: a fill keeps only what the document notes (the current row, the
// value lists).
#pragma once

#include "commands/CommandContext.h"

// Rebuilds every row and highlights the row at the document's currentRow.
void TableUpdate(CommandContext& ctx);
// The refill after a load or an import: the rows and the value lists.
void TableReload(CommandContext& ctx);
// TableUpdate with the row of `current` (a record of the list) highlighted.
void TableUpdateAt(CommandContext& ctx, InventoryRecord* current);
// Highlights the row of a record of the viewed group and scrolls it to the top.
void TableHighlight(CommandContext& ctx, InventoryRecord* r);
// The record of the highlighted row, or null when the table shows no row; without a table,
// the first record of the viewed group.
InventoryRecord* TableSelectedRecord(CommandContext& ctx);
// The highlighted row (the row count when none is); 0 without a table.
int TableSelectedRow(CommandContext& ctx);
