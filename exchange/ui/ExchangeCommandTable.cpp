/*
 * Supplies the menu entries for importing and exporting as one constant table. Two rows open
 * submenus of the File menu, and the other six name one of those submenus in .menu and carry the
 * function to run.
 */
#include "exchange/ui/ExchangeCommandTable.h"

#include "commands/ExchangeCommands.h"
#include "exchange/ui/LayoutDialog.h"
#include "exchange/ui/SpreadsheetColumnsDialog.h"

const std::vector<CommandSpec>& ExchangeCommandTable() {
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference. Designated initializers must follow the order in which CommandSpec declares
    // its members, and those left out take their defaults. Only the export rows set needsRecords;
    // an import may start from an empty inventory.
    static const std::vector<CommandSpec> table = {
        {.id = kMenuImport, .menu = kMenuFile, .place = 30, .ruleBefore = true, .text = "~Import"},
        // Greying Export greys the whole submenu: it cannot be opened.
        {.id = kMenuExport,
         .menu = kMenuFile,
         .place = 40,
         .text = "~Export",
         .greying = Greying::NoRecords},

        {.id = kCmdImportComma,
         .menu = kMenuImport,
         .place = 10,
         .text = "~Comma Delimitted",
         .run = ImportCommaCommand},
        {.id = kCmdImportColumns,
         .menu = kMenuImport,
         .place = 20,
         .text = "C~olumns of data",
         .run = ImportColumnsCommand},
        {.id = kCmdImportSpreadsheet,
         .menu = kMenuImport,
         .place = 30,
         .text = "~Spreadsheet (CSV)",
         .run = ImportSpreadsheetCommand,
         .help = 2272},

        {.id = kCmdExportComma,
         .menu = kMenuExport,
         .place = 10,
         .text = "~Comma Delimitted",
         .needsRecords = true,
         .run = ExportCommaCommand},
        {.id = kCmdExportColumns,
         .menu = kMenuExport,
         .place = 20,
         .text = "C~olumns of data",
         .needsRecords = true,
         .run = ExportColumnsCommand},
        {.id = kCmdExportSpreadsheet,
         .menu = kMenuExport,
         .place = 30,
         .text = "~Spreadsheet (CSV)",
         .needsRecords = true,
         .run = WithContext<SpreadsheetExportCommand>,
         .help = 2296},
    };
    return table;
}
