// One row of the command table: a menu item, a submenu or a tool bar button, with the rule
// that greys it, whether it needs records, and the function that runs it. Each subsystem
// lists its rows in its own table (ShellCommandTable, ViewsCommandTable, ...); app/ui builds
// the menu bar, the tool bar and the dispatch from all of them (CommandTable()).
#pragma once

class QWidget;
struct CommandContext;

// The submenus of the menu bar. A row's `menu` names the submenu it sits in.
enum SubmenuId : int {
    kMenuBar = 0,    // the menu bar itself: its rows are the top submenus
    kNotInMenu = -1, // a tool bar button only
    kMenuFile = 300,
    kMenuImport = 305, // in File
    kMenuExport = 306, // in File
    kMenuUpdate = 400,
    kMenuSearch = 500,
    kMenuPrint = 700,
    kMenuSetup = 800,
    kMenuHelp = 1000,
};

// When an item is greyed, checked each time its submenu opens. A greyed submenu cannot be
// opened.
enum class Greying {
    Never,
    NoRecords,    // while the record list is empty
    NoSearchText, // while no search text has been given
    NoUndo,       // while there is nothing to undo
    NoRedo,       // while there is nothing to redo
};

// Runs a command on `ctx`. `owner` is the window the command's dialogs belong to (the main
// window's client area; null when there is none).
using CommandFn = void (*)(CommandContext& ctx, QWidget* owner);

// Rows are written with designated initialisers; what a row leaves out takes these defaults.
struct CommandSpec {
    int id = 0;                 // the number the item (or, with no item, the button) sends
    int menu = kNotInMenu;      // the submenu it sits in, or kMenuBar
    int place = 0;              // order within its submenu: rows sort by it, ascending
    bool ruleBefore = false;    // a separator line above the item
    const char* text = nullptr; // menu text, "~" before the mnemonic letter
    Greying greying = Greying::Never;
    bool needsRecords = false; // runs nothing while the record list is empty
    int tool = 0;              // the tool bar button sending the same command, 0 for none
    const char* tip = nullptr; // the button's tool tip
    CommandFn run = nullptr;   // null for a submenu
    // The keyboard shortcuts, as Qt writes them, separated by "; " ("Ctrl+Shift+Z; Ctrl+Y");
    // the first one is shown in the menu.
    const char* keys = nullptr;
    int help = 0; // the help panel F1 shows on the highlighted item; 0 for none
};

// The handler of a command that opens no dialog of its own (the core's commands reach the
// user through the window system): WithoutOwner<FileNewCommand>.
template <auto Handler>
void WithoutOwner(CommandContext&, QWidget*) {
    Handler();
}
// A handler that takes only its owner window and reaches the document by itself.
template <auto Handler>
void OwnerOnly(CommandContext&, QWidget* owner) {
    Handler(owner);
}
// A command of the command layer, which opens no dialog: WithContext<FileNewCommand>.
template <auto Handler>
void WithContext(CommandContext& ctx, QWidget*) {
    Handler(ctx);
}
