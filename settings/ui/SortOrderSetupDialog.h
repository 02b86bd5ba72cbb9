// "TAV/2 - Sort Order Setup" (dialog 1400): the primary, secondary and tertiary sort keys.
#pragma once

class QDialog;
class QWidget;
struct CommandContext;

// Re-reads "tav.cnf" and builds the dialog with its keys checked; not shown. Accept stores
// the keys, writes both settings files, re-sorts the records and refills the table.
QDialog* SortOrderSetupDialogCreate(CommandContext& ctx, QWidget* owner);

// Setup > Sort Order: runs the dialog, owned by `owner`.
void SortOrderSetupCommand(CommandContext& ctx, QWidget* owner);
