// "TAV/2 - Display Setup" (dialog 300): the table's columns and their order, the group
// names, the viewed group and the font size.
#pragma once

class QDialog;
class QWidget;
struct CommandContext;

// Remembers the highlighted row, re-reads "tav.cnf" and builds the dialog with its settings
// shown; not shown. Accept checks the column positions, stores everything, writes both
// settings files and refills the table; a clash keeps the dialog open.
QDialog* DisplaySetupDialogCreate(CommandContext& ctx, QWidget* owner);

// Setup > Display: runs the dialog, owned by `owner`.
void DisplaySetupCommand(CommandContext& ctx, QWidget* owner);
