// What Add, Change, Next and Prev of the record dialogs do to the record list, the table
// position and the modified flag, apart from the dialogs' controls.
#pragma once

#include "db/InventoryRecord.h"
#include "views/TableFill.h" // ViewRowOf

// Add: a pending record the dialog has stored into is collected into the value lists,
// linked into its sorted place and becomes the anchor; the table is refilled with its row
// (or the last row shown, when it is outside the viewed group) highlighted.
void RecordAddApply(InventoryRecord* pending);
// Change: a record stored into in place (it keeps its place in the list) is collected, and
// the table is refilled with its row highlighted.
void RecordChangeApply(InventoryRecord* r);

// Opening the Change dialog: the selected record becomes the anchor and its row the
// current row. Null, with nothing changed, when the table shows no record to change.
InventoryRecord* RecordChangeBegin();
// Next (forward) or Prev: the following or preceding record of the viewed group becomes the
// anchor and the current row moves by one; at the end of the viewed group nothing moves.
// Returns the dialog's record.
InventoryRecord* RecordChangeStep(InventoryRecord* r, bool forward);
