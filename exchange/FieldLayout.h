// The import and export field layout: a table of 16 positions and widths in FieldId order,
// all 0 at start and never saved (each document holds one), with its position-clash check.
//
// Who uses it:
//  - The four import/export layout dialogs (exchange/ui/LayoutDialog.h) hand their spin fields
//    to the command layer, which reads them into the document's table with LayoutRead and
//    checks it with LayoutChecked, with width limits in the two columnar dialogs and without
//    in the two comma-delimited ones.
//  - The Display setup dialog checks its column sequence with LayoutCheckedColumns: it stores
//    the numbers of its 13 columns other than Date into the table (Day, Month and Year at 0)
//    and checks it without width limits, so the Date column never takes part.
#pragma once

#include "base/UserMessage.h"
#include "db/InventoryRecord.h"

// Which of the two text layouts an import or export uses.
enum class LayoutKind { Columns, Comma };

struct FieldLayout {
    // Per FieldId: where the field lies (0 = not imported or exported), and how wide it is
    // (columnar layouts only; 0 in a columnar export means automatic).
    int position[kFieldIdCount];
    int width[kFieldIdCount];
};

// Stores the numbers shown in a layout dialog's spin fields into `layout`: the 16 positions,
// and the 16 widths when `widths` is not null (the comma-delimited dialogs pass null and
// leave the widths alone).
void LayoutRead(FieldLayout& layout, const int positions[kFieldIdCount], const int* widths);

// The number a spin field's text stands for: its digits as a whole number when it is one
// that a 16-bit signed value holds (0 to 32767); anything else (empty, not digits, too big)
// counts as 0.
int SpinValueParse(const char* text);

// Checks `layout`: when two fields share a non-zero position, the first field (in FieldId
// order) that has such a clash is reported with one warning per later field at its position
// ("<later> cannot be located at the same position as <earlier>.") and the layout is
// refused; no later field is examined. When it is accepted and `limitWidths` is set, every
// width above its field's limit is cut to the limit with a note each ("<field> width will be
// truncated at <n> characters."). Returns whether it is accepted, and the warnings and notes
// in the order they are to be shown.
struct LayoutCheckResult {
    bool accepted = true;
    UserMessages messages;
};
LayoutCheckResult LayoutChecked(FieldLayout& layout, bool limitWidths);

// For the Display setup: the sequence numbers of the record table's columns (ColumnId order,
// 0 = not shown) go into the positions of `layout`, Day, Month and Year at 0 and the Date
// column left out, and the table is checked without width limits.
LayoutCheckResult LayoutCheckedColumns(FieldLayout& layout, const int sequence[kColumnIdCount]);
