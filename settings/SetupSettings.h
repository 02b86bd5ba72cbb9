// The program's own writes and reads of its settings files: the current settings, the main
// window's placement and the current database, written at open, save and exit; and what
// every setup dialog does, re-read "tav.cnf" when it opens, and on Accept write "tav.cnf"
// and then the current database's settings file.
#pragma once

#include <string>

// What every writer of the program's own settings calls ("tav.cnf" at open and exit, a
// setup dialog's Accept, Save and Save As): SettingsSave of the current settings with the
// placement the window system reports (kept in the settings; the stored one while there
// is no placed window) and the current database (for an import not yet saved, the last
// database the settings name). An empty name fails silently.
bool SettingsSaveCurrent(const std::string& fileName);

// SettingsLoad of "tav.cnf".
void SetupSettingsReload();
// SettingsSaveCurrent of "tav.cnf", then of the database's settings file (skipped while the
// database has no name).
void SetupSettingsWrite();
