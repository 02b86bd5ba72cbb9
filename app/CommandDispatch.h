// Command dispatch: every command number from the menu bar or the tool bar runs exactly one
// handler. Commands that act on records do nothing while the record list is empty; unknown
// numbers are ignored. The handlers themselves are bound by the main window (most open
// dialogs), so the table here is plain data that tests can drive without a display.
#pragma once

#include <functional>
#include <optional>
#include <vector>

enum class Command {
    New,
    Open,
    Save,
    SaveAs,
    ImportColumns,
    ImportComma,
    ExportColumns,
    ExportComma,
    Add,
    Delete,
    Change,
    Find,
    FindPrev,
    FindNext,
    FindFirst,
    FindLast,
    PrintAll,
    PrintAllClipboard,
    PrintRecord,
    PrintRecordClipboard,
    InsuranceReport,
    PhotoView,
    DisplaySetup,
    PrintingSetup,
    SortOrderSetup,
    PhotoViewingSetup,
    ValueOfAssets,
    HelpIndex,
    HelpGeneral,
    HelpUsing,
    SupportInfo,
    ProductInfo,
    Quit,
};

struct CommandEntry {
    int id;
    Command command;
    bool needsRecords; // nothing happens while the record list is empty
};

// The entry of a command number, or nothing for a number no bar sends.
std::optional<CommandEntry> CommandLookup(int id);
// Every entry of the table, menu and tool bar numbers alike.
const std::vector<CommandEntry>& CommandTable();

// Runs a command; the main window installs it. Without one, commands do nothing.
using CommandHandler = std::function<void(Command)>;
void CommandHandlerInstall(CommandHandler handler);

// Runs a command through the installed handler without the needs-records rule; the
// client's own double click runs Change this way, which reports an empty list itself.
void CommandRunDirect(Command command);

// Looks the number up and runs its command through the installed handler, unless the
// command needs records and the list is empty.
void CommandDispatch(int id);

// The menu items whose enabled state follows the program's state when `submenuId` opens
// (File, Update, Search, Print); empty for the other submenus, whose items stay enabled.
std::vector<int> MenuStateItems(int submenuId);
// Whether a menu item is enabled now: record commands need a record, the repeated Find
// commands a search text; every other item is always enabled.
bool MenuItemEnabled(int itemId);
