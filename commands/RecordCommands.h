// The Update menu's record commands: Add, Change (with its Next and Prev) and Delete. Each
// sets the modified flag when it changes a record and refills the table.
#pragma once

#include "commands/CommandContext.h"

// Add: `added`, a new record the Add dialog has stored into, is collected into the value
// lists, linked into its sorted place and becomes the anchor; the table is refilled with its
// row (or the last row shown, when it is outside the viewed group) highlighted.
void RecordAdd(CommandContext& ctx, InventoryRecord* added);
// Change: the fields the Change dialog edited (in a copy of `r`) are written into `r`, which
// keeps its place in the list; they are collected, and the table is refilled with its row
// highlighted.
void RecordChange(CommandContext& ctx, InventoryRecord* r, const RecordDraft& fields);
// Delete: asks first (Yes the default); on Yes removes the record of the highlighted row and
// refills the table with the row that moved up, or the new last row, highlighted. Does
// nothing while the table shows no row.
void RecordDelete(CommandContext& ctx);

// Opening the Change dialog: the highlighted record becomes the anchor and its row the
// current row. Null, with nothing changed, when the table shows no record to change.
InventoryRecord* RecordChangeBegin(CommandContext& ctx);
// Next (forward) or Prev: the following or preceding record of the viewed group becomes the
// anchor and the current row moves by one; at the end of the viewed group nothing moves.
// Returns the dialog's record.
InventoryRecord* RecordChangeStep(CommandContext& ctx, InventoryRecord* r, bool forward);
