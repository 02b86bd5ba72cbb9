/*
 * Describes the record and search commands, plus one tool bar button, as data: each entry ties an
 * id to its texts, its enabling conditions and the function to run. Commands that take both a
 * context and an owner window, such as the totals dialog, are entered directly, while the others
 * are wrapped in WithContext.
 */
#include "views/ui/ViewsCommandTable.h"

#include "commands/RecordCommands.h"
#include "commands/SearchCommands.h"
#include "views/ui/AddChangeDialog.h"
#include "views/ui/FindDialog.h"
#include "views/ui/TotalsDialog.h"

// The vector is built on the first call and then shared, so the returned reference stays valid
// until static objects are destroyed at exit.
const std::vector<CommandSpec>& ViewsCommandTable() {
    // Designated initialisers must follow the order in which CommandSpec declares its fields, and
    // a field left out keeps its default. Greying and needsRecords are set separately: Delete has
    // both, Find only needsRecords. Places rise in tens within a menu, so an entry can go between
    // 10 and 20 without renumbering. The letter after the tilde differs within each menu; Find has
    // F, so Find First marks its i.
    static const std::vector<CommandSpec> table = {
        // Update.
        {.id = kCmdAdd,
         .menu = kMenuUpdate,
         .place = 10,
         .text = "~Add a record",
         .tool = kToolAdd,
         .tip = "Add a record",
         .run = RecordAddCommand},
        {.id = kCmdDelete,
         .menu = kMenuUpdate,
         .place = 20,
         .text = "~Delete a record",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .tool = kToolDelete,
         .tip = "Delete a record",
         .run = WithContext<RecordDelete>},
        {.id = kCmdChange,
         .menu = kMenuUpdate,
         .place = 30,
         .text = "~Change a record",
         .greying = Greying::NoRecords,
         .needsRecords = true,
         .tool = kToolChange,
         .tip = "Change a record",
         .run = RecordChangeCommand},

        // Search.
        {.id = kCmdFind,
         .menu = kMenuSearch,
         .place = 10,
         .text = "~Find",
         .needsRecords = true,
         .tool = kToolFind,
         .tip = "Find",
         .run = FindCommand},
        {.id = kCmdFindPrev,
         .menu = kMenuSearch,
         .place = 20,
         .ruleBefore = true,
         .text = "Find ~Prev",
         .greying = Greying::NoSearchText,
         .needsRecords = true,
         .tool = kToolFindPrev,
         .tip = "Find Prev",
         .run = WithContext<FindPrevCommand>},
        {.id = kCmdFindNext,
         .menu = kMenuSearch,
         .place = 30,
         .text = "Find ~Next",
         .greying = Greying::NoSearchText,
         .needsRecords = true,
         .tool = kToolFindNext,
         .tip = "Find Next",
         .run = WithContext<FindNextCommand>},
        {.id = kCmdFindFirst,
         .menu = kMenuSearch,
         .place = 40,
         .ruleBefore = true,
         .text = "Find F~irst",
         .greying = Greying::NoSearchText,
         .needsRecords = true,
         .run = WithContext<FindFirstCommand>},
        {.id = kCmdFindLast,
         .menu = kMenuSearch,
         .place = 50,
         .text = "Find ~Last",
         .greying = Greying::NoSearchText,
         .needsRecords = true,
         .run = WithContext<FindLastCommand>},

        // Tool bar only.
        {.id = kToolValueOfAssets,
         .tool = kToolValueOfAssets,
         .tip = "Value of assets",
         .run = ValueOfAssetsCommand},
    };
    return table;
}
