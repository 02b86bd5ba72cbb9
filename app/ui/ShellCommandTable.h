// The shell's commands: the menu bar's submenus, File's New, Open, Save, Save As, Backup,
// Restore Backup and Quit, and the Help menu.
#pragma once

#include "kit/ui/CommandSpec.h"

#include <vector>

enum ShellCommandId : int {
    kCmdNew = 301,
    kCmdOpen = 302,
    kCmdSave = 303,
    kCmdSaveAs = 304,
    kCmdQuit = 307,
    kCmdBackup = 390,
    kCmdRestoreBackup = 391,
    kCmdHelpUsing = 1001,
    kCmdHelpGeneral = 1002,
    kCmdHelpIndex = 1004,
    kCmdProductInfo = 1006,
    kCmdSupportInfo = 1007,
    kToolOpen = 201,
    kToolSave = 202,
    kToolHelpIndex = 213,
};

const std::vector<CommandSpec>& ShellCommandTable();

// File > Quit: closes the main window after the current command, as its own Close does.
void QuitCommand(CommandContext& ctx, QWidget* owner);
