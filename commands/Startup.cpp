#include "commands/Startup.h"

#include "commands/BackupReminder.h"
#include "commands/FileCommands.h"
#include "commands/ProofCommands.h"
#include "commands/SetupCommands.h"
#include "commands/SidecarCommands.h"
#include "db/DatabaseFile.h"
#include "settings/Settings.h"

#include <unistd.h>

void StartupLoad(CommandContext& ctx, std::atomic<bool>& loading) {
    Document& doc = ctx.doc;
    SettingsLoad(kGlobalSettingsFile, doc.settings);
    const std::string name = doc.settings.LastDatabase;
    // Only a regular file is read, and opening it never waits: a device, FIFO, socket or
    // folder named here would otherwise hang every start.
    const int fd = DatabaseOpen(name);
    if (fd < 0) {
        ctx.ws.InfoMessage(kGreetingText);
        loading = false;
        return;
    }
    // Another copy has it open and the user chose not to open it too: start untitled.
    if (!DatabaseLockAsk(ctx, name)) {
        close(fd);
        loading = false;
        return;
    }
    DatabaseLockTake(doc, name);
    doc.settingsPath = SettingsPathFor(name);
    doc.currentFileName = name;
    DatabaseLoad(ctx, fd, name, &loading);
    close(fd);
    SidecarOpen(ctx, name);
    WarrantyNoteAtOpen(ctx);
    TitleUpdate(ctx);
    BackupReminder(ctx);
}

bool ShutdownResolve(CommandContext& ctx) {
    SettingsSaveCurrent(ctx, kGlobalSettingsFile);
    if (!UnsavedChangesResolve(ctx)) return false;
    DatabaseLockRelease(ctx.doc);
    return true;
}
