// The tool bar's value of assets: totals of the viewed group in a small dialog.
#pragma once

class QDialog;
class QWidget;

// Dialog 900, "TAV/2 - Value of Assets", showing the totals of the viewed group as they are
// when it is created; any of its commands (OK 907, Escape) closes it.
QDialog* TotalsDialogCreate(QWidget* owner);

// Tool bar: shows the dialog modally, owned by `owner`.
void ValueOfAssetsCommand(QWidget* owner);
