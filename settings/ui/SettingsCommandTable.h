// The settings' commands: Setup's Display, Sort Order and Photo Viewing, and the tool bar's
// photo of the highlighted record.
#pragma once

#include "uikit/CommandSpec.h"

#include <vector>

enum SettingsCommandId : int {
    kCmdDisplaySetup = 801,
    kCmdSortOrderSetup = 803,
    kCmdPhotoViewingSetup = 805,
    kToolPhoto = 209, // a button only
};

const std::vector<CommandSpec>& SettingsCommandTable();
