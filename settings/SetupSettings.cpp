#include "settings/SetupSettings.h"

#include "settings/Settings.h"

void SetupSettingsReload() {
    SettingsLoad(kGlobalSettingsFile);
}

void SetupSettingsWrite() {
    // Each write reports its own failure; the database's file name is empty (and its write
    // silently skipped) while the database is untitled.
    SettingsSave(kGlobalSettingsFile);
    SettingsSave(DatabaseSettingsPath());
}
