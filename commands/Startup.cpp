#include "commands/Startup.h"

#include "commands/FileCommands.h"
#include "commands/SetupCommands.h"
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
    doc.settingsPath = SettingsPathFor(name);
    doc.currentFileName = name;
    DatabaseLoad(ctx, fd, name, &loading);
    close(fd);
    TitleUpdate(ctx);
}

bool ShutdownResolve(CommandContext& ctx) {
    SettingsSaveCurrent(ctx, kGlobalSettingsFile);
    return UnsavedChangesResolve(ctx);
}
