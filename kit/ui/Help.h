// Help: the help library TAV.HLP and the help viewer window.
#pragma once

#include <string>
#include <vector>

class QWidget;
class HelpViewer;

// Loads the help library and ties the viewer to `mainWindow`. When the library is missing
// or unreadable, one warning tells so and every later help request does nothing.
void InitHelp(QWidget* mainWindow);
// True once InitHelp has found the library.
bool HelpAvailable();
// Help > Help index, and the tool-bar Help button.
void HelpIndexCommand();
// Help > General help: the main window's panel.
void HelpGeneralCommand();
// Help > Using help.
void HelpUsingCommand();
// Shows one panel by number.
void HelpPanelShowNow(int panel);
// Shows the panel the help table names for a main-window menu item (F1 on a highlighted
// item); an item without one gets the general help.
void HelpMenuItemShow(int menuItemId);
// Help > Keys help, and the keys panel that F1 help asks for.
void HelpKeys();
// Closes every help window and forgets the library.
void HelpDestroy();

// For tests: the files InitHelp tries, in order, instead of the usual places (an empty
// list restores them); and the viewer that showed the last request, or null.
void HelpSearchPathsSet(std::vector<std::string> paths);
HelpViewer* HelpViewerLast();
