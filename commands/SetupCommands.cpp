#include "commands/SetupCommands.h"

#include "base/UserMessage.h"
#include "commands/TableCommands.h"
#include "db/FileReplace.h"
#include "db/RecordList.h"
#include "exchange/FieldLayout.h"
#include "settings/Settings.h"

bool SettingsSaveCurrent(CommandContext& ctx, const std::string& fileName) {
    if (fileName.empty()) return false;
    Settings& s = ctx.doc.settings;
    // The placement is kept in the settings too: a later write without a window has it.
    ctx.ws.WindowPlacement(s.WindowPlacement);
    // An import not yet saved is named after its source file, which is no database: the
    // next start opens the last real database instead.
    const std::string database = ctx.doc.importedUnsaved ? s.LastDatabase : ctx.doc.currentFileName;
    SaveResult saved = SaveResult::Ok;
    if (SettingsSave(s, fileName, s.WindowPlacement, database, &saved)) return true;
    ctx.ws.WarningMessage(saved == SaveResult::NotRegular ? NotRegularFileText(fileName)
                                                          : SettingsWriteFailedText(fileName));
    return false;
}

void SetupSettingsReload(CommandContext& ctx) {
    SettingsLoad(kGlobalSettingsFile, ctx.doc.settings);
}

void SetupSettingsWrite(CommandContext& ctx) {
    // Each write reports its own failure; the database's file name is empty (and its write
    // silently skipped) while the database is untitled.
    SettingsSaveCurrent(ctx, kGlobalSettingsFile);
    SettingsSaveCurrent(ctx, ctx.doc.settingsPath);
}

SortOrderForm SortOrderSetupOpen(CommandContext& ctx) {
    SetupSettingsReload(ctx);
    return SortOrderFormFrom(ctx.doc.settings.SortKeys);
}

void SortOrderSetupAccept(CommandContext& ctx, const SortOrderForm& form) {
    SortOrderStore(form, ctx.doc.settings.SortKeys);
    SetupSettingsWrite(ctx);
    ctx.doc.anchor = ListResort(ctx.doc.anchor, ctx.doc.settings.SortKeys);
    TableUpdate(ctx);
}

DisplaySetupForm DisplaySetupOpen(CommandContext& ctx) {
    SetupSettingsReload(ctx);
    return DisplaySetupFormFrom(ctx.doc.settings);
}

bool DisplaySetupAccept(CommandContext& ctx, const DisplaySetupForm& form) {
    // The Date column never takes part; a clash leaves the settings as they were.
    const LayoutCheckResult check = LayoutCheckedColumns(ctx.doc.layout, form.sequence);
    MessagesShow(ctx.ws, check.messages);
    if (!check.accepted) return false;
    DisplaySetupStore(form, ctx.doc.settings);
    SetupSettingsWrite(ctx);
    TableUpdate(ctx);
    return true;
}

MediaSetupFields MediaSetupLoad(CommandContext& ctx) {
    SetupSettingsReload(ctx);
    return MediaSetupFieldsFrom(ctx.doc.settings);
}

void MediaSetupAccept(CommandContext& ctx, const MediaSetupFields& fields) {
    MediaSetupStore(fields, ctx.doc.settings);
    SetupSettingsWrite(ctx);
}
