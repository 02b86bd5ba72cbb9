// Help: the help library TAV.HLP and the help viewer window.
#pragma once

class QWidget;

// Loads the help library and ties the viewer to `mainWindow`. When the library is missing,
// one warning tells so and every later help request does nothing.
void InitHelp(QWidget* mainWindow);
// True once InitHelp has found the library.
bool HelpAvailable();
// Help > Help index, and the tool-bar Help button.
void HelpIndex();
// Help > General help: the main window's panel.
void HelpGeneral();
// Help > Using help.
void HelpUsing();
// Shows one panel by number.
void HelpPanelShowNow(int panel);
// Shows the panel the help table names for a menu item (F1 on a highlighted item).
void HelpMenuItemShow(int menuItemId);
// Help > Keys help.
void HelpKeys();
// Closes the viewer and forgets the library.
void HelpDestroy();
