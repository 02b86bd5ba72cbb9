#include "commands/ExchangeCommands.h"

#include "commands/FileCommands.h"
#include "db/RecordList.h"
#include "doc/RecordUndo.h"
#include "exchange/ExchangeStrings.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "exchange/Spreadsheet.h"
#include "views/ValueLists.h"

#include <optional>

namespace {

constexpr char kSpreadsheetPattern[] = "*.csv";

// Replaces the records with what an import read, then shows what it reported; shows only
// that when nothing is to be replaced.
void ImportFinish(CommandContext& ctx, const ImportFileResult& result, const std::string& path,
                  RecordsBeside* beside) {
    if (result.read) ImportInstall(ctx, result.first, path, result.taken ? beside : nullptr);
    MessagesShow(ctx.ws, result.messages);
}

} // namespace

bool LayoutEnter(CommandContext& ctx, LayoutKind kind, const int positions[kFieldIdCount],
                 const int* widths) {
    const bool columns = kind == LayoutKind::Columns;
    LayoutRead(ctx.doc.layout, positions, columns ? widths : nullptr);
    const LayoutCheckResult check = LayoutChecked(ctx.doc.layout, columns);
    MessagesShow(ctx.ws, check.messages);
    return check.accepted;
}

void ImportInstall(CommandContext& ctx, InventoryRecord* first, const std::string& fileName,
                   RecordsBeside* beside) {
    Document& doc = ctx.doc;
    // The records replaced, with the name and flag they had, stay in the undo history.
    auto step = std::make_unique<ImportStep>(doc.anchor, doc.currentFileName, doc.importedUnsaved,
                                             doc.settingsPath);
    doc.currentFileName = fileName;
    // A later Save must not write the database over the file it was imported from.
    doc.importedUnsaved = true;
    // The records are new to the database: quitting without saving would lose them.
    doc.modified = true;
    doc.anchor = first;
    doc.undo.Push(std::move(step));
    if (beside) beside->Installed(first);
    ctx.ws.PostRefill();
    TitleUpdate(ctx);
}

void ImportCommand(CommandContext& ctx, LayoutKind kind) {
    // The records about to be replaced may hold unsaved changes; a save the user asked for
    // that did not happen stops the import.
    if (!UnsavedChangesResolve(ctx)) return;
    const std::optional<std::string> chosen = OpenFileAsk(ctx, kStrImport, kStrImportPattern);
    if (!chosen) return;
    // The records' value lists are collected while the records are put in order.
    ValueListsBeside lists(ctx.doc.lists);
    const ImportFileResult result =
        ImportFileRead(*chosen, ctx.doc.layout, kind, ctx.doc.settings.SortKeys, &lists);
    ImportFinish(ctx, result, *chosen, &lists);
}

void ExportCommand(CommandContext& ctx, LayoutKind kind) {
    const std::optional<std::string> chosen = OpenFileAsk(ctx, kStrExport, kStrExportPattern);
    if (!chosen) return;
    MessagesShow(ctx.ws, ExportFileWrite(*chosen, ctx.doc.anchor, ctx.doc.settings.ViewFlags,
                                         ctx.doc.layout, kind));
}

void SpreadsheetImportCommand(CommandContext& ctx, const SpreadsheetColumnsAsk& ask) {
    if (!UnsavedChangesResolve(ctx)) return;
    const std::optional<std::string> chosen = OpenFileAsk(ctx, kStrImport, kSpreadsheetPattern);
    if (!chosen) return;
    const Settings& settings = ctx.doc.settings;
    SpreadsheetColumnsAsk remembered;
    if (ask)
        remembered = [&ctx, &ask](const SpreadsheetSheet& sheet, SpreadsheetMapping& mapping) {
            auto& choices = ctx.doc.sheetColumns;
            const std::vector<std::string> headers = sheet.Headers();
            const auto before = choices.find(headers);
            if (before != choices.end() && before->second.target.size() == mapping.target.size())
                mapping = before->second;
            if (!ask(sheet, mapping)) return false;
            choices[headers] = mapping;
            return true;
        };
    const ImportFileResult result =
        SpreadsheetFileRead(*chosen, settings.GroupNames, settings.SortKeys, remembered);
    ImportFinish(ctx, result, *chosen, nullptr);
}

void SpreadsheetExportCommand(CommandContext& ctx) {
    const std::optional<std::string> chosen = OpenFileAsk(ctx, kStrExport, kSpreadsheetPattern);
    if (!chosen) return;
    const Settings& settings = ctx.doc.settings;
    MessagesShow(ctx.ws, SpreadsheetFileWrite(SpreadsheetFileNamed(*chosen), ctx.doc.anchor,
                                              settings.ViewFlags, settings.GroupNames));
}
