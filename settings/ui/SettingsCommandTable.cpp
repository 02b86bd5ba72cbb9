#include "settings/ui/SettingsCommandTable.h"

#include "commands/MediaCommands.h"
#include "settings/ui/DisplaySetupDialog.h"
#include "settings/ui/MultimediaSetupDialog.h"
#include "settings/ui/PhotoStripDialog.h"
#include "settings/ui/ReportSetupDialog.h"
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
        // Report Setup comes last in the Setup menu.
        {.id = kCmdReportSetup,
         .menu = kMenuSetup,
         .place = 90,
         .ruleBefore = true,
         .text = "~Report Setup…",
         .run = ReportSetupCommand,
         .help = kHelpReportSetup},

        // At the end of Update, the eye button's command, so the keyboard reaches it.
        {.id = kCmdViewPhoto,
         .menu = kMenuUpdate,
         .place = 60,
         .ruleBefore = true,
         .text = "View ~photo",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .run = PhotoOrStripCommand},
        // Every file of the highlighted record: its photo, and the photos and receipts beside it.
        {.id = kCmdPhotosAndReceipts,
         .menu = kMenuUpdate,
         .place = 70,
         .text = "Photos and R~eceipts…",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .run = PhotosAndReceiptsCommand,
         .help = kHelpPhotosAndReceipts},

        // The button: a record with more files than its Photo shows them all.
        {.id = kToolPhoto,
         .needsRecords = true,
         .tool = kToolPhoto,
         .tip = "View the selected record's photo",
         .run = PhotoOrStripCommand},
    };
    return table;
}
