// The window that owns the program's dialogs: the main window's client area. The dispatch
// reads it once per command and hands it to the command's handler.
#pragma once

class QWidget;

// Null before the main window exists and after it is gone.
QWidget* DialogOwner();
// The main window sets its client area here when it is made, and null when it goes.
void DialogOwnerSet(QWidget* owner);
