/*
 * Decides whether the user should be reminded to back up, and stores the wish not to be asked
 * again. BackupReminder hands the last date and the record count to BackupReminderText, where an
 * empty result means silence. The clock is shared with the backup command through BackupClockNow,
 * so a clock set for a test governs both the date a backup stores and the date it is compared
 * with.
 */
#include "commands/BackupReminder.h"

#include "base/Strings.h"
#include "commands/SidecarCommands.h"
#include "db/RecordList.h"

#include <cstdio>
#include <optional>

namespace {

// An empty function stands for the system clock. The reference lets BackupClockSet replace the one
// instance that BackupClockNow reads.
std::function<std::time_t()>& Clock() {
    static std::function<std::time_t()> clock;
    return clock;
}

std::string LeafOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Days from the civil date to 1970-01-01, for whole days between two dates.
long DaysFromCivil(int y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before. For 1970-01-01 this gives year 1969, era 4, year of era 369, day
    // of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The day number of "YYYY-MM-DD", or nothing when it is no such date.
std::optional<long> DayNumber(const std::string& date) {
    int y = 0;
    unsigned m = 0, d = 0;
    char tail = 0;
    // Three fields are enough: text after the day is accepted and ignored.
    if (date.size() < 10 || sscanf(date.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) < 3 || m < 1 ||
        m > 12 || d < 1 || d > 31)
        return std::nullopt;
    return DaysFromCivil(y, m, d);
}

// Uses the local date, as the stored backup date does, so the difference counts calendar days
// whatever the hour.
long Today(std::time_t now) {
    struct tm local {};
    localtime_r(&now, &local);
    return DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday));
}

} // namespace

void BackupClockSet(std::function<std::time_t()> clock) {
    Clock() = std::move(clock);
}

std::time_t BackupClockNow() {
    return Clock() ? Clock()() : std::time(nullptr);
}

std::string BackupReminderText(const std::string& databasePath, const std::string& lastBackup,
                               int records, std::time_t now) {
    const std::string name = LeafOf(databasePath);
    std::string text;
    if (const std::optional<long> day = DayNumber(lastBackup)) {
        const long days = Today(now) - *day;
        // Day 90 is still silent and day 91 speaks. A date in the future gives a negative count
        // and stays silent too.
        if (days <= kBackupReminderDays) return "";
        text = name + " was last backed up " + std::to_string(days) + " days ago, on " +
               lastBackup.substr(0, 10) + ".";
    } else {
        // An unreadable date also lands here and is treated as no backup; 19 records stay silent,
        // 20 do not.
        if (records < kBackupReminderRecords) return "";
        text = name + " has never been backed up with File > Backup.";
    }
    return text + " A backup is one file with the inventory, its settings and every photo and "
                  "receipt, to keep away from home: on a USB stick or in a cloud folder.\n\n"
                  "Turn this reminder off for this inventory? Yes turns it off; No reminds you "
                  "again when it is next opened.";
}

void BackupReminder(CommandContext& ctx) {
    Document& doc = ctx.doc;
    if (doc.currentFileName.empty() || doc.sidecar.Bool(kSidecarBackupReminder) == false) return;
    const std::string text =
        BackupReminderText(doc.currentFileName, doc.sidecar.String(kSidecarLastBackup).value_or(""),
                           ListCount(doc.anchor), BackupClockNow());
    if (text.empty()) return;
    // Any answer but Yes stores nothing, so the reminder stays on.
    if (ctx.ws.Question(kStrProductName, text, QuestionButtons::YesNo) != Answer::Yes) return;
    doc.sidecar.BoolSet(kSidecarBackupReminder, false);
    SidecarChangedStore(ctx);
}
