#include "settings/SetupSettings.h"

#include "app/AppState.h"
#include "base/WindowSystem.h"
#include "settings/Settings.h"

bool SettingsSaveCurrent(const std::string& fileName) {
    if (fileName.empty()) return false;
    Settings& s = CurrentSettings();
    // The placement is kept in the settings too: a later write without a window has it.
    WS().WindowPlacement(s.WindowPlacement);
    // An import not yet saved is named after its source file, which is no database: the
    // next start opens the last real database instead.
    const std::string database = App().importedUnsaved ? s.LastDatabase : App().currentFileName;
    return SettingsSave(s, fileName, s.WindowPlacement, database);
}

void SetupSettingsReload() {
    SettingsLoad(kGlobalSettingsFile);
}

void SetupSettingsWrite() {
    // Each write reports its own failure; the database's file name is empty (and its write
    // silently skipped) while the database is untitled.
    SettingsSaveCurrent(kGlobalSettingsFile);
    SettingsSaveCurrent(DatabaseSettingsPath());
}
