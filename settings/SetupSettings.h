// What every setup dialog does with the settings files: re-read "tav.cnf" when it opens, and
// on Accept write "tav.cnf" and then the current database's settings file.
#pragma once

// SettingsLoad of "tav.cnf".
void SetupSettingsReload();
// SettingsSave of "tav.cnf", then of the database's settings file (skipped while the
// database has no name).
void SetupSettingsWrite();
