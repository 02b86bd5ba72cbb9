/*
 * Describes the shell's share of the menus and tool bar as data and supplies the handler behind
 * Quit. A row ties a number to its submenu, its place there and its text; command rows add a
 * handler and, where wanted, a tool button, a key or a help number. Handlers share one signature,
 * a context and an owner widget, so functions of another shape go in through an adapter or a small
 * lambda. The rows are built on the first call and only read afterwards.
 */
#include "app/ui/ShellCommandTable.h"

#include "app/ui/InfoDialogs.h"
#include "commands/BackupCommands.h"
#include "commands/FileCommands.h"
#include "kit/ui/Help.h"

#include <QTimer>
#include <QWidget>

// The close is a request: close() sends the window a close event, which it may refuse, so Quit can
// leave the program running.
void QuitCommand(CommandContext&, QWidget* owner) {
    if (!owner) return;
    // The owner may be a widget deep inside the window, so its top-level window is looked up. That
    // window is also the timer's context object: if it is destroyed before the timer fires, the
    // call is dropped and the captured pointer is never used.
    QWidget* window = owner->window();
    // Posted, like the window's own Close: the close runs after this command.
    QTimer::singleShot(0, window, [window] { window->close(); });
}

const std::vector<CommandSpec>& ShellCommandTable() {
    // Designated initialisers must keep the order in which CommandSpec declares its fields. Places
    // leave gaps for later rows: Backup at 64 and Restore Backup at 66 fit between 60 and 70. Rows
    // that cannot work on an empty document set needsRecords as well as greying, because a key or
    // tool button reaches the command without its menu being opened.
    static const std::vector<CommandSpec> table = {
        {.id = kMenuFile, .menu = kMenuBar, .place = 10, .text = "~File"},
        {.id = kMenuUpdate, .menu = kMenuBar, .place = 20, .text = "~Update"},
        {.id = kMenuSearch, .menu = kMenuBar, .place = 30, .text = "~Search"},
        {.id = kMenuPrint, .menu = kMenuBar, .place = 40, .text = "~Print"},
        {.id = kMenuSetup, .menu = kMenuBar, .place = 50, .text = "S~etup"},
        {.id = kMenuHelp, .menu = kMenuBar, .place = 60, .text = "~Help", .help = 2910},

        // File: Import (30) and Export (40) are the exchange's.
        {.id = kCmdNew,
         .menu = kMenuFile,
         .place = 10,
         .text = "~New",
         .run = WithContext<FileNewCommand>,
         .keys = "Ctrl+N"},
        {.id = kCmdOpen,
         .menu = kMenuFile,
         .place = 20,
         .text = "~Open...",
         .tool = kToolOpen,
         .tip = "Open",
         .run = WithContext<FileOpenCommand>,
         .keys = "Ctrl+O"},
        {.id = kCmdSave,
         .menu = kMenuFile,
         .place = 50,
         .ruleBefore = true,
         .text = "~Save",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .tool = kToolSave,
         .tip = "Save",
         .run = [](CommandContext& ctx, QWidget*) { FileSaveCommand(ctx); },
         .keys = "Ctrl+S"},
        {.id = kCmdSaveAs,
         .menu = kMenuFile,
         .place = 60,
         .text = "Save ~as...",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .run = WithContext<FileSaveAsCommand>,
         .keys = "Ctrl+Shift+S"},
        // A copy to keep away from home, and back from it; just above Quit.
        {.id = kCmdBackup,
         .menu = kMenuFile,
         .place = 64,
         .ruleBefore = true,
         .text = "~Backup...",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .run = [](CommandContext& ctx, QWidget*) { BackupCommand(ctx); },
         .help = kHelpBackup},
        {.id = kCmdRestoreBackup,
         .menu = kMenuFile,
         .place = 66,
         .text = "~Restore Backup...",
         .run = [](CommandContext& ctx, QWidget*) { RestoreBackupCommand(ctx); },
         .help = kHelpRestoreBackup},
        {.id = kCmdQuit,
         .menu = kMenuFile,
         .place = 70,
         .ruleBefore = true,
         .text = "~Quit",
         .run = QuitCommand,
         .keys = "Ctrl+Q"},

        // Help.
        {.id = kCmdHelpIndex,
         .menu = kMenuHelp,
         .place = 10,
         .text = "Help ~index",
         .tool = kToolHelpIndex,
         .tip = "Help index",
         .run = WithoutOwner<HelpIndexCommand>,
         .help = 2915},
        {.id = kCmdHelpGeneral,
         .menu = kMenuHelp,
         .place = 20,
         .text = "~General help",
         .run = WithoutOwner<HelpGeneralCommand>,
         .help = 2920},
        {.id = kCmdHelpUsing,
         .menu = kMenuHelp,
         .place = 30,
         .text = "~Using help",
         .run = WithoutOwner<HelpUsingCommand>,
         .help = 2925},
        {.id = kCmdSupportInfo,
         .menu = kMenuHelp,
         .place = 40,
         .ruleBefore = true,
         .text = "Telephone ~Support",
         .run = OwnerOnly<SupportInfoCommand>},
        {.id = kCmdProductInfo,
         .menu = kMenuHelp,
         .place = 50,
         .ruleBefore = true,
         .text = "~Product info",
         .run = OwnerOnly<ProductInfoCommand>,
         .help = 2940},
    };
    return table;
}
