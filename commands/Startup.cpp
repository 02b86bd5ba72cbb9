#include "commands/Startup.h"

#include "commands/FileCommands.h"
#include "commands/SetupCommands.h"
#include "db/DatabaseFile.h"
#include "settings/Settings.h"

#include <unistd.h>

namespace {

constexpr int kDefaultWidth = 500;
constexpr int kDefaultHeight = 300;

// Window coordinates the window system can hold; a damaged settings file can say anything.
constexpr long long kCoordMin = -32768;
constexpr long long kCoordMax = 32767;

int Clamped(long long v, long long lo = kCoordMin, long long hi = kCoordMax) {
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

} // namespace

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

WindowRect PlacementToRect(const int placement[kPlacementCount], int screenBottom) {
    WindowRect r;
    long long up = placement[kPlaceY];
    if (placement[kPlaceWidth] <= 0 || placement[kPlaceHeight] <= 0) {
        r.width = kDefaultWidth;
        r.height = kDefaultHeight;
        up = 0;
    } else {
        r.width = Clamped(placement[kPlaceWidth], 1);
        r.height = Clamped(placement[kPlaceHeight], 1);
        r.x = Clamped(placement[kPlaceX]);
    }
    r.y = Clamped(static_cast<long long>(screenBottom) - up - r.height);
    return r;
}

void PlacementFromRect(const WindowRect& r, int flags, int screenBottom,
                       int placement[kPlacementCount]) {
    placement[kPlaceFlags] = flags;
    placement[kPlaceHeight] = r.height;
    placement[kPlaceWidth] = r.width;
    placement[kPlaceY] = Clamped(static_cast<long long>(screenBottom) - r.y - r.height);
    placement[kPlaceX] = r.x;
}
