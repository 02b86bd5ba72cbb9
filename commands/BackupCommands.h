// File > Backup... and File > Restore Backup...: one zip file with the database as saved,
// its settings, its sidecar and every record's files, checked after it is written; and back
// from such a file into a folder, checked before anything is written, then opened.
#pragma once

#include "commands/BackupReminder.h"
#include "commands/CommandContext.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// Help panels of the two commands.
constexpr int kHelpBackup = 2230;
constexpr int kHelpRestoreBackup = 2235;

// Asks about unsaved changes first (the backup holds the database as saved), then for the
// archive's name, writes it with a progress window and tells how it went: the records, files
// and bytes, and the files that records name but that were not found. True when written.
bool BackupCommand(CommandContext& ctx);
// Asks about unsaved changes first (the restored database replaces the open one), then for
// the archive and the folder to restore into; restores it and opens the restored database.
bool RestoreBackupCommand(CommandContext& ctx);

// The archive's default file name: the database's name without its extension and the date,
// "house-2027-01-04.zip".
std::string BackupDefaultName(const std::string& databasePath, std::time_t now);
// "12 bytes", "3.4 kB", "5.6 MB", "7.8 GB".
std::string ByteCountText(uint64_t bytes);

// The question before a backup of a modified inventory.
constexpr const char* kBackupUnsavedText =
    "Your Tavimo/2 database has been modified and it hasn't been saved. A backup holds the "
    "database as saved: to save it and back it up press the ENTER key, otherwise press the "
    "cancel key to make no backup.";
