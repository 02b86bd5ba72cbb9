// The program's own writes and reads of its settings files, and the setup dialogs' commands.
// The current settings, the main window's placement and the current database are written at
// open, save and exit; every setup dialog re-reads "tav.cnf" when it opens, and on Accept
// writes "tav.cnf" and then the current database's settings file.
#pragma once

#include "commands/CommandContext.h"
#include "settings/MediaSetup.h"
#include "settings/SortOrderSetup.h"
#include "views/DisplaySetup.h"

#include <string>

// What every writer of the program's own settings calls ("tav.cnf" at open and exit, a
// setup dialog's Accept, Save and Save As): SettingsSave of the document's settings with the
// placement the window system reports (kept in the settings; the stored one while there is
// no placed window) and the current database (for an import not yet saved, the last database
// the settings name). A failed write is told with SettingsWriteFailedText; an empty name
// fails silently.
bool SettingsSaveCurrent(CommandContext& ctx, const std::string& fileName);

// SettingsLoad of "tav.cnf" into the document's settings.
void SetupSettingsReload(CommandContext& ctx);
// SettingsSaveCurrent of "tav.cnf", then of the database's settings file (skipped while the
// database has no name).
void SetupSettingsWrite(CommandContext& ctx);

// Sort Order setup. Opening: re-reads "tav.cnf" and returns the form of its keys.
SortOrderForm SortOrderSetupOpen(CommandContext& ctx);
// Accept: stores the keys (SortOrderStore), writes the settings files, re-sorts the list and
// refills the table, which keeps the current row as it is. The re-sort runs even when
// nothing changed.
void SortOrderSetupAccept(CommandContext& ctx, const SortOrderForm& form);

// Display setup. Opening: re-reads "tav.cnf" and returns the form of its settings. (The
// dialog first takes the highlighted row as the current row that the refill after Accept
// highlights.)
DisplaySetupForm DisplaySetupOpen(CommandContext& ctx);
// Accept: when no two columns other than Date share a position (a clash is reported by the
// layout check, on the document's layout), stores the form (DisplaySetupStore), writes both
// settings files, refills the table and returns true; otherwise changes nothing and returns
// false.
bool DisplaySetupAccept(CommandContext& ctx, const DisplaySetupForm& form);

// Multimedia setup. Opening: re-reads "tav.cnf" and returns the fields to show.
MediaSetupFields MediaSetupLoad(CommandContext& ctx);
// Accept: stores the fields (MediaSetupStore), then writes "tav.cnf" and the current
// database's settings file.
void MediaSetupAccept(CommandContext& ctx, const MediaSetupFields& fields);
