// Setup > Photo Viewing: the media directory and the four viewer programs.
#pragma once

class QDialog;
class QWidget;
struct CommandContext;

// Dialog 2200, "TAV/2 - Multimedia Setup", filled from "tav.cnf" as re-read now. Accept
// (2217) stores the fields and writes both settings files; Cancel (2218) and Escape change
// nothing; the Find buttons change only their field.
QDialog* MultimediaSetupDialogCreate(CommandContext& ctx, QWidget* owner);

// Setup > Photo Viewing: runs the dialog, owned by `owner`.
void PhotoViewingSetupCommand(CommandContext& ctx, QWidget* owner);
