// Search > Find: the dialog that asks for the search string.
#pragma once

#include <string>

class QDialog;
class QWidget;
struct CommandContext;

// Dialog 200, "TAV/2 - Find": the search string (201) and "Case Sensitive" (202) as the
// document last stored them, and Ok (203). Ok accepts the dialog; it stores nothing itself.
QDialog* FindDialogCreate(CommandContext& ctx, QWidget* owner);

// The search string (CP437) and case flag that an accepted dialog holds.
struct FindDialogResult {
    std::string text;
    bool caseSensitive;
};
FindDialogResult FindDialogValues(QDialog* dialog);

// Search > Find: asks for the search string, owned by `owner`, and searches on Ok.
void FindCommand(CommandContext& ctx, QWidget* owner);
