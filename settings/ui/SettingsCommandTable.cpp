#include "settings/ui/SettingsCommandTable.h"

#include "commands/MediaCommands.h"
#include "settings/ui/DisplaySetupDialog.h"
#include "settings/ui/MultimediaSetupDialog.h"
#include "settings/ui/SortOrderSetupDialog.h"

const std::vector<CommandSpec>& SettingsCommandTable() {
    static const std::vector<CommandSpec> table = {
        // Setup: Printing (20) is the print subsystem's.
        {.id = kCmdDisplaySetup,
         .menu = kMenuSetup,
         .place = 10,
         .text = "~Display",
         .run = DisplaySetupCommand},
        {.id = kCmdSortOrderSetup,
         .menu = kMenuSetup,
         .place = 30,
         .text = "Sort ~Order",
         .run = SortOrderSetupCommand},
        {.id = kCmdPhotoViewingSetup,
         .menu = kMenuSetup,
         .place = 40,
         .text = "Photo ~Viewing",
         .run = PhotoViewingSetupCommand},

        // Tool bar only.
        {.id = kToolPhoto,
         .needsRecords = true,
         .tool = kToolPhoto,
         .tip = "View the selected record's photo",
         .run = WithContext<PhotoViewCommand>},
    };
    return table;
}
