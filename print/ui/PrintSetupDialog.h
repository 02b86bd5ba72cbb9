// "TAV/2 - Print Record Setup" (dialog 1800): the printed layout of a record, the page and
// the printer port.
#pragma once

class QDialog;
class QWidget;
struct CommandContext;

// Re-reads "tav.cnf" and builds the dialog with the settings shown; not shown. Accept stores
// the layout in the document's settings and writes both settings files. `ctx` must outlive
// the dialog.
QDialog* PrintSetupDialogCreate(CommandContext& ctx, QWidget* owner);

// Setup > Printing: runs the dialog, owned by `owner`.
void PrintingSetupCommand(CommandContext& ctx, QWidget* owner);
