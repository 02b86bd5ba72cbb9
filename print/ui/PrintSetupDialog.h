// "TAV/2 - Print Record Setup" (dialog 1800): the printed layout of a record, the page and
// the printer port.
#pragma once

class QDialog;
class QWidget;

// Re-reads "tav.cnf" and builds the dialog with its settings shown; not shown. Accept stores
// the layout and writes both settings files.
QDialog* PrintSetupDialogCreate(QWidget* owner);

// Setup > Printing: runs the dialog, owned by `owner`.
void PrintingSetupCommand(QWidget* owner);
