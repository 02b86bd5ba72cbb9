// What commands do to the record table that shows the document.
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
// The record of the highlighted row, or null when the table shows no row.
InventoryRecord* TableSelectedRecord(CommandContext& ctx);
