// The backup reminder: when a database opens and its last backup (kept in its sidecar) is old,
// or there has been none and it holds many records, the user is told once, with a way to turn
// the reminder off for that database.
#pragma once

#include "commands/CommandContext.h"

#include <ctime>
#include <functional>
#include <string>

constexpr int kHelpBackupReminder = 2240;

// The sidecar keys of backups: the date of the last one that succeeded ("YYYY-MM-DD"), the
// folder it went to (where the next Backup and Restore start), and the reminder's switch.
constexpr const char* kSidecarLastBackup = "lastBackup";
constexpr const char* kSidecarBackupFolder = "backupFolder";
constexpr const char* kSidecarBackupReminder = "backupReminder";
// The reminder speaks when the last backup is older than this, or when there has been none
// and the database holds at least this many records.
constexpr int kBackupReminderDays = 90;
constexpr int kBackupReminderRecords = 20;

// Said once when a database opens (Open and the start-up): that its last backup is old, or
// that there is none, with a question that turns the reminder off for this database.
void BackupReminder(CommandContext& ctx);
// The reminder's text for the last backup `lastBackup` ("" for none) and `records` records
// at `now`; "" when there is nothing to say.
std::string BackupReminderText(const std::string& databasePath, const std::string& lastBackup,
                               int records, std::time_t now);

// For tests: the clock the commands read for dates (null restores the system clock).
void BackupClockSet(std::function<std::time_t()> clock);
std::time_t BackupClockNow();
