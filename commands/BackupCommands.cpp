/*
 * Runs the dialogs, checks and messages around writing a zip backup of an inventory and restoring
 * one; the archive work itself is left to BackupPlanBuild, BackupWrite, BackupOpen and
 * BackupRestore. A backup goes from saving, through the choice of a path, to a plan built from the
 * live document, then the writing, and last the sidecar, which keeps the date and folder. A
 * restore opens the archive first, then asks for a folder and about files already there, and ends
 * by opening the restored database. Both start their first file dialog in the folder the sidecar
 * keeps, and cancelling a file dialog ends either command with false.
 */
#include "commands/BackupCommands.h"

#include "base/Strings.h"
#include "commands/FileCommands.h"
#include "commands/MediaCommands.h"
#include "commands/SidecarCommands.h"
#include "db/FileNames.h"
#include "db/FileReplace.h"
#include "db/RecordList.h"
#include "exchange/BackupArchive.h"
#include "exchange/BackupPlan.h"
#include "exchange/BackupRestore.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// The date is in local time. The longest format used here gives 19 characters; a format that
// outgrows the 32 bytes would leave the buffer's contents undefined, so enlarge it first.
std::string DateText(std::time_t t, const char* format) {
    struct tm local {};
    localtime_r(&t, &local);
    char text[32];
    strftime(text, sizeof text, format, &local);
    return text;
}

std::string LeafOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Uses lstat, so a symbolic link counts as taken even when its target is gone.
bool Taken(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The files that records name but that were not there, at most a screenful.
std::string MissingText(const BackupManifest& m) {
    if (m.missing.empty()) return "";
    constexpr size_t kShown = 15;
    std::string text = "\n\nThese files were not found and are not in the backup:";
    for (size_t i = 0; i < m.missing.size() && i < kShown; ++i) {
        const BackupMissing& x = m.missing[i];
        // An entry without a record name is a file that the settings name.
        text += "\n  " + (x.record.empty() ? std::string("settings") : x.record) + ": " + x.file;
    }
    // With 18 missing files, 15 are listed and the last line says "and 3 more".
    if (m.missing.size() > kShown)
        text += "\n  and " + std::to_string(m.missing.size() - kShown) +
                " more, all listed in the backup's manifest.";
    return text;
}

// Progress in thousandths of the work, shown after about a second with Cancel.
BackupProgress ProgressOf(ProgressMonitor* monitor) {
    // The lambda keeps the bare pointer, so the monitor must outlive the work it reports on. An
    // empty job stays at step 0 instead of dividing by zero; 3 of 8 gives step 375, on the scale
    // of 1000 that ProgressOpen is given. Step's answer is handed back to the worker, and without
    // a monitor the answer is to go on.
    return [monitor](uint64_t done, uint64_t total) {
        if (!monitor) return true;
        const int step = total ? static_cast<int>(done * 1000 / total) : 0;
        return monitor->Step(step);
    };
}

std::string FilesText(uint64_t n) {
    return std::to_string(n) + (n == 1 ? " file" : " files");
}

std::string RecordsText(uint64_t n) {
    return std::to_string(n) + (n == 1 ? " record" : " records");
}

// Follows links, so a link to a folder counts as one.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where Backup and Restore start: the folder of the last backup, else the database's.
std::string BackupFolder(const Document& doc) {
    // The kept folder may be on a drive that is no longer there, so it is used only while it
    // exists.
    const std::optional<std::string> kept = doc.sidecar.String(kSidecarBackupFolder);
    if (kept && IsFolder(*kept)) return *kept;
    return FileFolder(doc.currentFileName);
}

} // namespace

std::string BackupDefaultName(const std::string& databasePath, std::time_t now) {
    std::string stem = LeafOf(databasePath);
    if (const size_t dot = FileNameDot(stem); dot != std::string::npos) stem.resize(dot);
    if (stem.empty()) stem = "inventory";
    return stem + "-" + DateText(now, "%Y-%m-%d") + ".zip";
}

std::string ByteCountText(uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* units[] = {"kB", "MB", "GB", "TB"};
    // Units are decimal: 1234567 becomes 1234.567 kB, then 1.234567 MB, and is shown as "1.2 MB";
    // 45600 is shown as "46 kB", since values from 10 up get no decimals. The loop stops at TB to
    // stay inside the array, so larger sizes just get more digits.
    double value = static_cast<double>(bytes) / 1000;
    int unit = 0;
    while (value >= 1000 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    return text;
}

bool BackupCommand(CommandContext& ctx) {
    Document& doc = ctx.doc;
    // A named database without records can still be backed up; only a document with neither name
    // nor records is turned away.
    if (doc.currentFileName.empty() && !doc.anchor) {
        ctx.ws.InfoMessage("There is nothing to back up yet: add records and save them first.");
        return false;
    }
    // The backup is of the file: what the user sees must be in it.
    if (doc.modified || doc.importedUnsaved || doc.currentFileName.empty()) {
        const Answer a =
            ctx.ws.Question(kStrProductName, kBackupUnsavedText, QuestionButtons::EnterCancel);
        // A save that was declined or failed ends the backup, as the file would lack what is on
        // screen.
        if (a != Answer::Enter || !FileSaveCommand(ctx)) return false;
    }
    // Read once, so that the file name, the time given to the archive and the date in the sidecar
    // agree even if a dialog stays open past midnight.
    const std::time_t now = BackupClockNow();
    FileDialogRequest request;
    request.save = true;
    request.title = "Backup";
    request.okText = "Backup";
    request.helpPanel = kHelpBackup;
    request.folder = BackupFolder(doc);
    request.initialName = request.folder + "/" + BackupDefaultName(doc.currentFileName, now);
    std::string path;
    // Asks until the path is free or its replacement is agreed. No returns to the dialog with the
    // refused name filled in; Cancel gives up.
    for (;;) {
        const std::optional<std::string> chosen = ctx.ws.FileDialog(request);
        if (!chosen || chosen->empty()) return false;
        // The extension is added before the checks, so that they test the path that will really be
        // written.
        path = FileNameDot(*chosen) == std::string::npos ? *chosen + ".zip" : *chosen;
        if (FileReplaceable(path) == SaveResult::NotRegular) {
            ctx.ws.WarningMessage(NotRegularFileText(path));
            return false;
        }
        if (!Taken(path)) break;
        const Answer a = ctx.ws.Question("", path + " exists. Replace it with the new backup?",
                                         QuestionButtons::YesNoCancel);
        if (a == Answer::Yes) break;
        if (a != Answer::No) return false;
        request.initialName = path;
    }

    // The input points at the live records and settings instead of copying them.
    BackupPlanInput in;
    in.anchor = doc.anchor;
    in.settings = &doc.settings;
    in.databasePath = doc.currentFileName;
    in.workingFolder = WorkingFolder();
    in.sidecarPath = SidecarPathFor(doc.currentFileName);
    ctx.ws.WaitPointer(true);
    const BackupPlan plan = BackupPlanBuild(in);
    // Declared outside the block, whose end destroys the progress monitor before any message
    // appears.
    BackupWriteResult written;
    {
        const std::unique_ptr<ProgressMonitor> monitor =
            ctx.ws.ProgressOpen("Backing up " + LeafOf(doc.currentFileName) + "…", 1000);
        written =
            BackupWrite(plan, path, DateText(now, "%Y-%m-%dT%H:%M:%S"), ProgressOf(monitor.get()));
    }
    ctx.ws.WaitPointer(false);
    // Only Ok goes on to the sidecar. After a cancelled or failed backup the earlier date stays,
    // and the reminder keeps counting from it. A cancel is the user's own choice and gets no
    // message.
    switch (written.status) {
    case BackupWriteStatus::Ok:
        break;
    case BackupWriteStatus::Cancelled:
        return false;
    case BackupWriteStatus::NotRegular:
        ctx.ws.WarningMessage(NotRegularFileText(path));
        return false;
    case BackupWriteStatus::OpenFailed:
    case BackupWriteStatus::WriteFailed:
    case BackupWriteStatus::CheckFailed:
        ctx.ws.WarningMessage("The backup could not be written to " + path +
                              (written.detail.empty() ? "" : ": " + written.detail) +
                              ". No backup was made; a file that was there is as it was.");
        return false;
    }
    // Kept for the reminder and the next backup; the records are not changed by it.
    doc.sidecar.StringSet(kSidecarLastBackup, DateText(now, "%Y-%m-%d"));
    doc.sidecar.StringSet(kSidecarBackupFolder, FileFolder(path));
    SidecarChangedStore(ctx);
    const BackupManifest& m = written.manifest;
    ctx.ws.InfoMessage(
        "Backed up " + RecordsText(m.records) + " and " + FilesText(m.entries.size()) + " (" +
        ByteCountText(written.bytes) + ") to:\n" + path +
        "\n\nIt was read back and every file checked against its checksum." + MissingText(m));
    return true;
}

bool RestoreBackupCommand(CommandContext& ctx) {
    Document& doc = ctx.doc;
    if (!UnsavedChangesResolve(ctx)) return false;
    FileDialogRequest pick;
    pick.title = "Restore Backup";
    pick.okText = "Open";
    pick.initialName = "*.zip";
    pick.helpPanel = kHelpRestoreBackup;
    pick.folder = BackupFolder(doc);
    const std::optional<std::string> archivePath = ctx.ws.FileDialog(pick);
    if (!archivePath || archivePath->empty()) return false;
    // Returns false so that a caller can report and leave in one statement; it serves both an
    // archive that does not open and a restore that fails.
    auto refused = [&ctx, &archivePath](const std::string& reason) {
        ctx.ws.WarningMessage(*archivePath + " cannot be restored: " + reason +
                              ". Nothing was restored.");
        return false;
    };
    ctx.ws.WaitPointer(true);
    // Opened before the folder is asked for, so an unusable archive is refused without a second
    // dialog.
    BackupOpenResult opened = BackupOpen(*archivePath);
    ctx.ws.WaitPointer(false);
    if (!opened.archive) return refused(opened.reason);

    FileDialogRequest into;
    into.chooseFolder = true;
    into.title = "Restore Into Folder";
    into.okText = "Restore";
    into.helpPanel = kHelpRestoreBackup;
    into.folder = FileFolder(*archivePath);
    const std::optional<std::string> folder = ctx.ws.FileDialog(into);
    if (!folder || folder->empty()) return false;

    const std::vector<std::string> existing = RestoreExisting(opened.manifest, *folder);
    // Stays false when no file was found in the way, so BackupRestore is told to replace only
    // after a Yes.
    bool replace = false;
    if (!existing.empty()) {
        std::string text = FilesText(existing.size()) + " of the backup " +
                           (existing.size() == 1 ? "is" : "are") + " in " + *folder + " already:";
        // Lists at most ten names: for 12 files the text ends with "and 2 more".
        for (size_t i = 0; i < existing.size() && i < 10; ++i) text += "\n  " + existing[i];
        if (existing.size() > 10)
            text += "\n  and " + std::to_string(existing.size() - 10) + " more";
        text += "\n\nReplace them with the backup's? Yes replaces them; No restores nothing.";
        if (ctx.ws.Question(kStrProductName, text, QuestionButtons::YesNo) != Answer::Yes)
            return false;
        replace = true;
    }
    RestoreResult restored;
    ctx.ws.WaitPointer(true);
    {
        const std::unique_ptr<ProgressMonitor> monitor =
            ctx.ws.ProgressOpen("Restoring " + LeafOf(*archivePath) + "…", 1000);
        restored = BackupRestore(*opened.archive, opened.manifest, *folder, replace,
                                 ProgressOf(monitor.get()));
    }
    ctx.ws.WaitPointer(false);
    // Tested before ok, so that a cancel is not reported as a refusal.
    if (restored.cancelled) return false;
    if (!restored.ok) return refused(restored.reason);

    // The restored inventory replaces the open one, as Open would.
    FileOpenPath(ctx, restored.databasePath);
    ctx.ws.PostRefill();
    std::string text = "Restored " + RecordsText(opened.manifest.records) + " and " +
                       FilesText(restored.files) + " (" + ByteCountText(restored.bytes) +
                       ") from:\n" + *archivePath + "\ninto:\n" + *folder;
    // One entry under "elsewhere/" is enough to add the note about full paths.
    bool elsewhere = false;
    for (const BackupEntry& e : opened.manifest.entries)
        elsewhere = elsewhere || e.name.starts_with("elsewhere/");
    if (elsewhere)
        text += "\n\nFiles that records name by a full path are in the folder \"elsewhere\" "
                "there; those records still name the path they had.";
    if (!opened.manifest.missing.empty())
        text += "\n\nThe backup lists " + FilesText(opened.manifest.missing.size()) +
                " that records named but that were not found when it was made.";
    ctx.ws.InfoMessage(text);
    return true;
}
