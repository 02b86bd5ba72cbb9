// The settings' commands: Setup's Display, Sort Order and Photo Viewing, and the tool bar's
// photo of the highlighted record.
#pragma once

#include "kit/ui/CommandSpec.h"

#include <vector>

enum SettingsCommandId : int {
    kCmdDisplaySetup = 801,
    kCmdSortOrderSetup = 803,
    kCmdPhotoViewingSetup = 805,
    kCmdViewPhoto = 420, // the eye button's command as a menu item
    kToolPhoto = 209,
};

const std::vector<CommandSpec>& SettingsCommandTable();
