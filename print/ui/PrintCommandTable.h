// The print subsystem's commands: the Print menu and Setup > Printing.
#pragma once

#include "kit/ui/CommandSpec.h"

#include <vector>

enum PrintCommandId : int {
    kCmdPrintAll = 701,
    kCmdPrintAllClipboard = 702,
    kCmdPrintRecord = 703,
    kCmdPrintRecordClipboard = 704,
    kCmdInsuranceReport = 790,
    kCmdPrintingSetup = 802,
    kToolPrintRecord = 210,
    kToolRecordClipboard = 211,
};

const std::vector<CommandSpec>& PrintCommandTable();
