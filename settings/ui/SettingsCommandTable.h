// The settings' commands: Setup's Display, Sort Order, Photo Viewing and Report Setup, and the
// tool bar's photo of the highlighted record.
#pragma once

#include "kit/ui/CommandSpec.h"

#include <vector>

enum SettingsCommandId : int {
    kCmdDisplaySetup = 801,
    kCmdSortOrderSetup = 803,
    kCmdPhotoViewingSetup = 805,
    kCmdReportSetup = 890, // numbered after the Setup commands: the report's owner and policies
    kCmdViewPhoto = 420,   // the eye button's command as a menu item
    kCmdPhotosAndReceipts = 490, // numbered after the Update commands
    kToolPhoto = 209,
};

const std::vector<CommandSpec>& SettingsCommandTable();
