// The command table of the whole program and what is built from it: the dispatch of every
// number the menu bar and the tool bar send, the menus' greying, the menu bar's layout and
// the tool bar's buttons.
//
// Adding a command: write its handler in its subsystem (`NameCommand(QWidget* owner)` when it
// opens a dialog, else `NameCommand()` wrapped in WithoutOwner<>), give it a free number in
// that subsystem's id enum, and add one row to the subsystem's table. The row's `menu` and
// `place` put it in the menu: the end of a submenu is a place above its last one (places go
// in tens). So the end of Print is {.menu = kMenuPrint, .place = 60} in PrintCommandTable,
// the end of File > Import {.menu = kMenuImport, .place = 30} and the end of File > Export
// {.menu = kMenuExport, .place = 30} in ExchangeCommandTable. The tables are
// ShellCommandTable (menu bar, File, Help), ExchangeCommandTable, ViewsCommandTable,
// SettingsCommandTable and PrintCommandTable; a new subsystem's table is added once to
// CommandTable() in CommandDispatch.cpp.
#pragma once

#include "uikit/CommandSpec.h"

#include <functional>
#include <vector>

// Every row of every subsystem's table.
const std::vector<CommandSpec>& CommandTable();
// The command a number runs: the row whose item or button sends it; null for a submenu or
// a number no bar sends.
const CommandSpec* CommandLookup(int id);
// Every number the menu bar and the tool bar send.
std::vector<int> CommandNumbers();

// Runs a command, named by its row's id. The main window installs CommandRun; tests install
// their own. Without one, commands do nothing.
using CommandRunner = std::function<void(int command)>;
void CommandHandlerInstall(CommandRunner handler);
// Runs the row's handler with the dialog owner.
void CommandRun(int command);

// Runs a command through the installed runner without the needs-records rule; the
// client's own double click runs Change this way, which reports an empty list itself.
void CommandRunDirect(int command);
// Looks the number up and runs its command through the installed runner, unless the
// command needs records and the list is empty. Unknown numbers are ignored.
void CommandDispatch(int id);

// The items of `submenuId` whose enabled state follows the program's state, in menu order;
// empty for a submenu whose items stay enabled.
std::vector<int> MenuStateItems(int submenuId);
// Whether a menu item is enabled now, by its row's greying; other items always are.
bool MenuItemEnabled(int itemId);

// The menu bar as data: submenus, items and separators in order, with ids and texts.
struct MenuNode {
    int id = 0;                  // 0 for a separator
    const char* text = "";       // with "~" before the mnemonic letter
    std::vector<MenuNode> items; // non-empty for a submenu
};
// The submenus of the menu bar, left to right.
const std::vector<MenuNode>& MenuBarLayout();

// The tool bar's buttons, left to right: the rows with a button, by button number.
std::vector<const CommandSpec*> ToolBarButtons();
