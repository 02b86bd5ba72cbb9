/*
 * Lists the printing commands as rows of data: each gives a menu, a place in it, a text and the
 * function to run. Four rows pass their command through the WithContext template, while the
 * insurance report and the printing setup name their function directly. The five rows of the Print
 * menu ask for records; the setup row does not, so it carries no greying rule.
 */
#include "print/ui/PrintCommandTable.h"

#include "commands/PrintCommands.h"
#include "print/ui/InsuranceReportCommand.h"
#include "print/ui/PrintSetupDialog.h"

// Hands out a reference to one table that lasts until the program ends, so a caller may keep
// pointers to its rows.
const std::vector<CommandSpec>& PrintCommandTable() {
    // Built on the first call and shared by later ones. Designated initialisers must follow the
    // order in which CommandSpec declares its members, so a new entry goes in its declared
    // position; members left out keep their defaults.
    static const std::vector<CommandSpec> table = {
        // Print.
        {.id = kCmdPrintAll,
         .menu = kMenuPrint,
         .place = 10,
         .text = "~All Records",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .run = WithContext<PrintAllCommand>,
         .keys = "Ctrl+P"},
        {.id = kCmdPrintAllClipboard,
         .menu = kMenuPrint,
         .place = 20,
         .text = "    ~To Clipboard",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .run = WithContext<PrintAllToClipboardCommand>},
        {.id = kCmdPrintRecord,
         .menu = kMenuPrint,
         .place = 30,
         .ruleBefore = true,
         .text = "~Individual Record",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .tool = kToolPrintRecord,
         .tip = "Print the selected record",
         .run = WithContext<PrintRecordCommand>},
        {.id = kCmdPrintRecordClipboard,
         .menu = kMenuPrint,
         .place = 40,
         .text = "    To ~Clipboard",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .tool = kToolRecordClipboard,
         .tip = "Copy the selected record to the clipboard",
         .run = WithContext<PrintRecordToClipboardCommand>},
        {.id = kCmdInsuranceReport,
         .menu = kMenuPrint,
         .place = 50,
         .ruleBefore = true,
         .text = "Insurance ~Report…",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .run = InsuranceReportCommand},

        // Setup, between Display (10) and Sort Order (30).
        {.id = kCmdPrintingSetup,
         .menu = kMenuSetup,
         .place = 20,
         .text = "~Printing",
         .run = PrintingSetupCommand},
    };
    return table;
}
