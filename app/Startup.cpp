/*
 * Restores the settings and the last database at start-up, saves the settings at shutdown, and
 * converts window placements. The settings load first because they name the database, which is
 * then read into the installed document. Stored placements measure y upwards from the screen's
 * bottom, while WindowRect measures it down from the top.
 */
#include "app/Startup.h"

#include "app/AppState.h"
#include "app/WindowSystem.h"
#include "db/DatabaseFile.h"
#include "db/FileCommands.h"
#include "settings/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The last database opened for reading; -1 when it is missing, unreadable or a folder.
int LastDatabaseOpen(const std::string& name) {
    if (name.empty()) return -1;
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // Opening a folder for reading succeeds, so the type is checked on the descriptor itself.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

constexpr int kDefaultWidth = 500;
constexpr int kDefaultHeight = 300;

// Window coordinates the window system can hold; a damaged settings file can say anything.
constexpr long long kCoordMin = -32768;
constexpr long long kCoordMax = 32767;

int Clamped(long long v, long long lo = kCoordMin, long long hi = kCoordMax) {
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

} // namespace

void StartupLoad() {
    SettingsLoad(kGlobalSettingsFile);
    const std::string name = CurrentSettings().LastDatabase;
    const int fd = LastDatabaseOpen(name);
    if (fd < 0) {
        InfoMessage(kGreetingText);
        // No database read runs on this path to clear the flag, and the splash thread shows the
        // main window only once it has cleared.
        StartupLoading() = false;
        return;
    }
    DatabaseSettingsPath() = SettingsPathFor(name);
    App().anchor = DatabaseRead(fd); // also ends the start-up load
    close(fd);
    App().currentFileName = name;
    TitleUpdate();
}

bool ShutdownResolve() {
    // Saved before the question about unsaved changes, so the settings are written whatever the
    // answer.
    SettingsSave(kGlobalSettingsFile);
    return UnsavedChangesResolve();
}

WindowRect PlacementToRect(const int placement[5], int screenBottom) {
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
    // With a bottom of 1080, a stored y of 100 and a height of 300, the top is 680;
    // PlacementFromRect turns that back into 100. The long long arithmetic keeps extreme stored
    // values from overflowing before the clamp.
    r.y = Clamped(static_cast<long long>(screenBottom) - up - r.height);
    return r;
}

void PlacementFromRect(const WindowRect& r, int flags, int screenBottom, int placement[5]) {
    placement[kPlaceFlags] = flags;
    placement[kPlaceHeight] = r.height;
    placement[kPlaceWidth] = r.width;
    placement[kPlaceY] = Clamped(static_cast<long long>(screenBottom) - r.y - r.height);
    placement[kPlaceX] = r.x;
}
