/*
 * Turns a command number into a call of the one installed handler. A number is looked up in a
 * constant table, dropped if unknown or if it needs records and the list is empty, and otherwise
 * passed on as a Command. The menu functions read the same shared state to tell which items are
 * enabled. The main window has to install its handler before dispatching has an effect.
 */
#include "app/CommandDispatch.h"

#include "app/AppState.h"
#include "app/CommandIds.h"
#include "print/InsuranceReport.h"
#include "views/SearchState.h"

namespace {

// Starts as an empty std::function and is replaced by CommandHandlerInstall. As a local static it
// exists before its first use, whatever the initialization order of other files.
CommandHandler& Handler() {
    static CommandHandler handler;
    return handler;
}

} // namespace

// Tool bar and menu numbers for the same action are separate rows, so their needsRecords values
// must agree or the two bars would behave differently.
const std::vector<CommandEntry>& CommandTable() {
    static const std::vector<CommandEntry> table = {
        {kCmdNew, Command::New, false},
        {kToolOpen, Command::Open, false},
        {kCmdOpen, Command::Open, false},
        {kToolSave, Command::Save, true},
        {kCmdSave, Command::Save, true},
        {kCmdSaveAs, Command::SaveAs, true},
        {kCmdImportColumns, Command::ImportColumns, false},
        {kCmdImportComma, Command::ImportComma, false},
        {kCmdExportColumns, Command::ExportColumns, true},
        {kCmdExportComma, Command::ExportComma, true},
        {kToolAdd, Command::Add, false},
        {kCmdAdd, Command::Add, false},
        {kToolDelete, Command::Delete, true},
        {kCmdDelete, Command::Delete, true},
        {kToolChange, Command::Change, true},
        {kCmdChange, Command::Change, true},
        {kToolFind, Command::Find, true},
        {kCmdFind, Command::Find, true},
        {kToolFindPrev, Command::FindPrev, true},
        {kCmdFindPrev, Command::FindPrev, true},
        {kToolFindNext, Command::FindNext, true},
        {kCmdFindNext, Command::FindNext, true},
        {kCmdFindFirst, Command::FindFirst, true},
        {kCmdFindLast, Command::FindLast, true},
        {kCmdPrintAll, Command::PrintAll, true},
        {kCmdPrintAllClipboard, Command::PrintAllClipboard, true},
        {kToolPrintRecord, Command::PrintRecord, true},
        {kCmdPrintRecord, Command::PrintRecord, true},
        {kToolRecordClipboard, Command::PrintRecordClipboard, true},
        {kCmdPrintRecordClipboard, Command::PrintRecordClipboard, true},
        {kCmdInsuranceReport, Command::InsuranceReport, true},
        {kToolPhoto, Command::PhotoView, true},
        {kCmdDisplaySetup, Command::DisplaySetup, false},
        {kCmdPrintingSetup, Command::PrintingSetup, false},
        {kCmdSortOrderSetup, Command::SortOrderSetup, false},
        {kCmdPhotoViewingSetup, Command::PhotoViewingSetup, false},
        {kToolValueOfAssets, Command::ValueOfAssets, false},
        {kToolHelpIndex, Command::HelpIndex, false},
        {kCmdHelpIndex, Command::HelpIndex, false},
        {kCmdHelpGeneral, Command::HelpGeneral, false},
        {kCmdHelpUsing, Command::HelpUsing, false},
        {kCmdSupportInfo, Command::SupportInfo, false},
        {kCmdProductInfo, Command::ProductInfo, false},
        {kCmdQuit, Command::Quit, false},
    };
    return table;
}

// Linear search by id; the first match is returned as a copy, so ids should stay unique in the
// table.
std::optional<CommandEntry> CommandLookup(int id) {
    for (const CommandEntry& e : CommandTable())
        if (e.id == id) return e;
    return std::nullopt;
}

void CommandHandlerInstall(CommandHandler handler) {
    Handler() = std::move(handler);
}

void CommandRunDirect(Command command) {
    // Calling an empty std::function throws std::bad_function_call, hence the test first.
    if (Handler()) Handler()(command);
}

void CommandDispatch(int id) {
    const std::optional<CommandEntry> entry = CommandLookup(id);
    if (!entry) return;
    if (entry->needsRecords && App().anchor == nullptr) return;
    CommandRunDirect(entry->command);
}

std::vector<int> MenuStateItems(int submenuId) {
    switch (submenuId) {
    case kMenuFile:
        // kMenuExport is itself a submenu, so one entry here covers both export commands.
        return {kMenuExport, kCmdSave, kCmdSaveAs};
    case kMenuUpdate:
        return {kCmdDelete, kCmdChange};
    case kMenuSearch:
        return {kCmdFindPrev, kCmdFindNext, kCmdFindFirst, kCmdFindLast};
    case kMenuPrint:
        return {kCmdPrintAll, kCmdPrintAllClipboard, kCmdPrintRecord, kCmdPrintRecordClipboard,
                kCmdInsuranceReport};
    default:
        return {};
    }
}

bool MenuItemEnabled(int itemId) {
    switch (itemId) {
    case kMenuExport:
    case kCmdSave:
    case kCmdSaveAs:
    case kCmdDelete:
    case kCmdChange:
    case kCmdPrintAll:
    case kCmdPrintAllClipboard:
    case kCmdPrintRecord:
    case kCmdPrintRecordClipboard:
    case kCmdInsuranceReport:
        return App().anchor != nullptr;
    case kCmdFindPrev:
    case kCmdFindNext:
    case kCmdFindFirst:
    case kCmdFindLast:
        // Depends on the search text alone, not on the records: with a text set and an empty list
        // the item is enabled, yet CommandDispatch still drops the command because its table row
        // needs records.
        return !Search().text.empty();
    default:
        return true;
    }
}
