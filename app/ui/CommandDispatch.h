// The command table of the whole program and what is built from it: the dispatch of every
// number the menu bar and the tool bar send, the menus' greying, the menu bar's layout and
// the tool bar's buttons.
//
// Adding a command: write its function in commands/ (`NameCommand(CommandContext& ctx)`),
// or, when it opens a dialog, its handler in the subsystem's ui/ folder
// (`NameCommand(CommandContext& ctx, QWidget* owner)`); give it a free number in that
// subsystem's id enum, and add one row to the subsystem's table, with its menu text, place,
// greying, shortcut keys, help panel and handler (`WithContext<NameCommand>` for a command
// without a dialog). The menu bar, the tool bar, the dispatch, the greying, the shortcuts and
// F1 on the menu item all come from that row. The tables are ShellCommandTable (menu bar,
// File, Help), ExchangeCommandTable, ViewsCommandTable, SettingsCommandTable and
// PrintCommandTable; a new subsystem's table is added once to CommandTable() in
// CommandDispatch.cpp.
#pragma once

#include "kit/ui/CommandSpec.h"

struct Document;

#include <functional>
#include <vector>

// Every row of every subsystem's table.
const std::vector<CommandSpec>& CommandTable();
// The command a number runs: the row whose item or button sends it; null for a submenu or
// a number no bar sends.
const CommandSpec* CommandLookup(int id);
// Every number the menu bar and the tool bar send.
std::vector<int> CommandNumbers();

// Runs the row's handler of `command` (a row's id) on `ctx`, its dialogs owned by `owner`.
void CommandRun(CommandContext& ctx, QWidget* owner, int command);
// The row id that number `id` runs on `doc`: 0 for an unknown number, and for a command that
// needs records while the list is empty.
int CommandDispatched(const Document& doc, int id);
// Runs what number `id` runs (CommandDispatched) on `ctx`.
void CommandDispatch(CommandContext& ctx, QWidget* owner, int id);

// The items of `submenuId` whose enabled state follows the program's state, in menu order;
// empty for a submenu whose items stay enabled.
std::vector<int> MenuStateItems(int submenuId);
// Whether a menu item is enabled on `doc` now, by its row's greying; other items always are.
bool MenuItemEnabled(const Document& doc, int itemId);
// The help panel of a menu item or submenu: its row's; 0 for none.
int CommandHelpPanel(int id);

// The menu bar as data: submenus, items and separators in order, with ids and texts.
struct MenuNode {
    int id = 0;                  // 0 for a separator
    const char* text = "";       // with "~" before the mnemonic letter
    const char* keys = nullptr;  // the shortcut keys, or null
    std::vector<MenuNode> items; // non-empty for a submenu
};
// The submenus of the menu bar, left to right.
const std::vector<MenuNode>& MenuBarLayout();

// The tool bar's buttons, left to right: the rows with a button, by button number.
std::vector<const CommandSpec*> ToolBarButtons();
