// The exchange's commands: File > Import and File > Export with their items.
#pragma once

#include "kit/ui/CommandSpec.h"

#include <vector>

enum ExchangeCommandId : int {
    kCmdImportComma = 308,
    kCmdImportColumns = 309,
    kCmdExportComma = 310,
    kCmdExportColumns = 311,
    // Beyond the original menus: spreadsheet exchange, the last item of each submenu.
    kCmdImportSpreadsheet = 312,
    kCmdExportSpreadsheet = 313,
};

const std::vector<CommandSpec>& ExchangeCommandTable();
