#include "settings/ui/SettingsCommandTable.h"

#include "settings/ui/DisplaySetupDialog.h"
#include "settings/ui/MultimediaSetupDialog.h"
#include "settings/ui/SortOrderSetupDialog.h"
#include "views/PhotoView.h"

const std::vector<CommandSpec>& SettingsCommandTable() {
    static const std::vector<CommandSpec> table = {
        // Setup: Printing (20) is the print subsystem's.
        {.id = kCmdDisplaySetup,
         .menu = kMenuSetup,
         .place = 10,
         .text = "~Display",
         .run = OwnerOnly<DisplaySetupCommand>},
        {.id = kCmdSortOrderSetup,
         .menu = kMenuSetup,
         .place = 30,
         .text = "Sort ~Order",
         .run = OwnerOnly<SortOrderSetupCommand>},
        {.id = kCmdPhotoViewingSetup,
         .menu = kMenuSetup,
         .place = 40,
         .text = "Photo ~Viewing",
         .run = OwnerOnly<PhotoViewingSetupCommand>},

        // Tool bar only.
        {.id = kToolPhoto,
         .needsRecords = true,
         .tool = kToolPhoto,
         .tip = "View the selected record's photo",
         .run = WithoutOwner<PhotoViewCommand>},
    };
    return table;
}
