// The tool bar's value of assets: totals of the viewed group in a small dialog.
#pragma once

class QDialog;
class QWidget;
struct CommandContext;

// Dialog 900, "TAV/2 - Value of Assets", showing the totals of the document's viewed group as
// they are when it is created (the walk leaves the anchor on the group's last record); any
// of its commands (OK 907, Escape) closes it.
QDialog* TotalsDialogCreate(CommandContext& ctx, QWidget* owner);

// Tool bar: shows the dialog modally, owned by `owner`.
void ValueOfAssetsCommand(CommandContext& ctx, QWidget* owner);
