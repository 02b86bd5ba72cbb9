#include "commands/FileCommands.h"

#include "base/Strings.h"
#include "commands/BackupReminder.h"
#include "commands/ProofCommands.h"
#include "commands/SetupCommands.h"
#include "commands/SidecarCommands.h"
#include "db/DatabaseFile.h"
#include "db/DatabaseLock.h"
#include "db/DiskState.h"
#include "db/FileNames.h"
#include "db/RecordList.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kHelpOpenDialog = 4163;
constexpr int kHelpSaveDialog = 4210;

// Only the file name's dots count, not those of its folders nor a hidden file's leading one.
bool FileNameHasDot(const std::string& path) {
    return FileNameDot(path) != std::string::npos;
}

void LastDatabaseSet(Settings& s, const std::string& path) {
    char* last = s.LastDatabase;
    const size_t n = std::min(path.size(), sizeof s.LastDatabase - 1);
    memcpy(last, path.data(), n);
    last[n] = '\0';
}

void CurrentFileNameSet(Document& doc, const std::string& path) {
    doc.currentFileName = path;
    LastDatabaseSet(doc.settings, path);
}

// Writes the records to the current file name and then both settings files. With
// `askChanged`, a file that changed on disk since it was read or saved is not replaced
// without asking: Yes replaces it, No saves through Save As, anything else saves nothing.
bool SaveCurrent(CommandContext& ctx, bool askChanged) {
    Document& doc = ctx.doc;
    std::string& name = doc.currentFileName;
    if (!FileNameHasDot(name)) CurrentFileNameSet(doc, name + ".tav");
    if (askChanged && doc.disk.path == name && DiskStateChanged(doc.disk)) {
        const Answer a =
            ctx.ws.Question(kStrProductName, DiskChangedText(name), QuestionButtons::YesNoCancel);
        if (a == Answer::No) return FileSaveAsCommand(ctx);
        if (a != Answer::Yes) return false;
    }
    switch (DatabaseSave(name, doc.anchor)) {
    case SaveResult::Ok:
        break;
    case SaveResult::OpenFailed:
        ctx.ws.WarningMessage("Can't open output file in FileSave");
        return false;
    case SaveResult::WriteFailed:
        ctx.ws.WarningMessage("Can't write output file in FileSave");
        return false;
    case SaveResult::NotRegular:
        ctx.ws.WarningMessage(NotRegularFileText(name));
        return false;
    }
    doc.disk = DiskStateRead(name);
    doc.modified = false;
    doc.undo.SetClean();
    doc.importedUnsaved = false;
    doc.settingsPath = SettingsPathFor(name);
    SettingsSaveCurrent(ctx, doc.settingsPath);
    SettingsSaveCurrent(ctx, kGlobalSettingsFile);
    // The sidecar goes with the database, to a new name too; a failed write is told and
    // does not undo the save.
    SidecarStore(ctx);
    return true;
}

} // namespace

std::string DatabaseLockedText(const std::string& path, const LockOwner& owner) {
    std::string since = owner.time;
    if (const size_t t = since.find('T'); t != std::string::npos) since[t] = ' ';
    return path + " is open in another copy of Tavimo/2 (" + owner.user + " on " + owner.machine +
           ", since " + since +
           "). Open it anyway?\n\nYes opens it here as well; No leaves it closed.";
}

std::string DiskChangedText(const std::string& path) {
    return path + " has changed on disk since Tavimo/2 read or last saved it, perhaps in "
                  "another copy of Tavimo/2.\n\nYes replaces it with the records shown here; "
                  "No saves them under another name; Cancel saves nothing.";
}

bool DatabaseLockAsk(CommandContext& ctx, const std::string& path) {
    const LockCheckResult lock = LockCheck(path, LockOwnerSelf());
    if (lock.state != LockState::Held) return true;
    return ctx.ws.Question(kStrProductName, DatabaseLockedText(path, lock.owner),
                           QuestionButtons::YesNo) == Answer::Yes;
}

void DatabaseLockTake(Document& doc, const std::string& path) {
    const LockOwner self = LockOwnerSelf();
    const LockState state = LockCheck(path, self).state;
    DatabaseLockRelease(doc);
    // Another copy that holds it keeps its lock: it still has the database open.
    if (state != LockState::Held && LockWrite(path, self)) doc.lockedDatabase = path;
}

void DatabaseLockRelease(Document& doc) {
    if (doc.lockedDatabase.empty()) return;
    LockRemove(doc.lockedDatabase, LockOwnerSelf());
    doc.lockedDatabase.clear();
}

std::string TitleText(const Document& doc) {
    const std::string& name = doc.currentFileName;
    return std::string(kStrProductName) + kStrTitleSeparator + (name.empty() ? kStrUntitled : name);
}

void TitleUpdate(CommandContext& ctx) {
    ctx.ws.TitleSet(TitleText(ctx.doc));
}

bool UnsavedChangesResolve(CommandContext& ctx) {
    if (!ctx.doc.modified) return true;
    const Answer a =
        ctx.ws.Question(kStrProductName, kUnsavedChangesText, QuestionButtons::EnterCancel);
    if (a == Answer::Enter) return FileSaveCommand(ctx);
    // Only the Cancel button throws the changes away; Escape or the close box go back.
    return a == Answer::Cancel;
}

void FileNewCommand(CommandContext& ctx) {
    if (!UnsavedChangesResolve(ctx)) return;
    CurrentFileNameSet(ctx.doc, "");
    DatabaseLockRelease(ctx.doc);
    ctx.doc.disk = {};
    ctx.doc.settingsPath.clear();
    SidecarClear(ctx.doc);
    ctx.doc.importedUnsaved = false;
    TitleUpdate(ctx);
    // The history belongs to the records that go: it may name them.
    ctx.doc.undo.Clear();
    ListFreeAll(ctx.doc.anchor);
    // The changes were saved or discarded: the empty database holds none.
    ctx.doc.modified = false;
    ctx.ws.PostRefill();
}

std::optional<std::string> OpenFileAsk(CommandContext& ctx, const std::string& title,
                                       const std::string& pattern) {
    FileDialogRequest request;
    request.save = false;
    request.title = title;
    request.okText = title;
    request.initialName = pattern;
    request.helpPanel = kHelpOpenDialog;
    request.folder = FileFolder(ctx.doc.currentFileName);
    return ctx.ws.FileDialog(request);
}

void FileOpenCommand(CommandContext& ctx) {
    if (!UnsavedChangesResolve(ctx)) return;
    const std::optional<std::string> chosen = OpenFileAsk(ctx, kStrOpen, kStrDatabasePattern);
    if (chosen && FileOpenPath(ctx, *chosen)) BackupReminder(ctx);
}

bool FileOpenPath(CommandContext& ctx, const std::string& path) {
    const std::optional<std::string> chosen = path;
    // Only a regular file is read, and opening it never waits (a FIFO, a device).
    const int fd = DatabaseOpen(*chosen);
    if (fd < 0) {
        ctx.ws.WarningMessage("Can't open inputfile in FileOpen");
        return false;
    }
    if (!DatabaseLockAsk(ctx, *chosen)) {
        close(fd);
        return false;
    }
    Document& doc = ctx.doc;
    DatabaseLockTake(doc, *chosen);
    doc.currentFileName = *chosen;
    doc.importedUnsaved = false;
    doc.settingsPath = SettingsPathFor(*chosen);
    // This database's sort keys, columns and groups are in force before its records are read.
    SettingsLoad(doc.settingsPath, doc.settings);
    LastDatabaseSet(doc.settings, *chosen);
    SettingsSaveCurrent(ctx, kGlobalSettingsFile);
    doc.undo.Clear();
    ListFreeAll(doc.anchor);
    DatabaseLoad(ctx, fd, *chosen);
    SidecarOpen(ctx, *chosen);
    WarrantyNoteAtOpen(ctx);
    ctx.ws.PostRefill();
    close(fd);
    TitleUpdate(ctx);
    return true;
}

std::string ForeignDatabaseText(const std::string& path) {
    return path + " does not look like a Tavimo/2 database. Save will ask for a name, so that "
                  "this file is not overwritten.";
}

void DatabaseLoad(CommandContext& ctx, int fd, const std::string& path,
                  std::atomic<bool>* loading) {
    // Temporary files that writes killed before they ended left beside it go.
    FileLeftoversSweep(path);
    ctx.ws.WaitPointer(true);
    const DatabaseReadResult read = DatabaseRead(fd, ctx.doc.settings.SortKeys);
    ctx.ws.WaitPointer(false);
    if (loading) *loading = false;
    // Saving a part as if it were the whole would lose the rest, so the user must know.
    if (!read.complete) ctx.ws.WarningMessage(kPartialReadText);
    ctx.doc.anchor = read.first;
    ctx.doc.disk = DiskStateRead(path);
    // The records are as the file holds them.
    ctx.doc.modified = false;
    if (!read.foreign) return;
    // As after an import: the first Save goes through Save As.
    ctx.doc.importedUnsaved = true;
    ctx.ws.WarningMessage(ForeignDatabaseText(path));
}

bool FileSaveCommand(CommandContext& ctx) {
    if (ctx.doc.currentFileName.empty() || ctx.doc.importedUnsaved) return FileSaveAsCommand(ctx);
    return SaveCurrent(ctx, true);
}

bool GetFileName(CommandContext& ctx) {
    FileDialogRequest request;
    request.save = true;
    request.title = kStrSave;
    request.okText = kStrSave;
    request.initialName = ctx.doc.currentFileName;
    request.helpPanel = kHelpSaveDialog;
    request.folder = FileFolder(ctx.doc.currentFileName);
    const std::optional<std::string> chosen = ctx.ws.FileDialog(request);
    if (!chosen) return false;
    CurrentFileNameSet(ctx.doc, FileNameHasDot(*chosen) ? *chosen : *chosen + ".tav");
    return true;
}

bool FileSaveAsCommand(CommandContext& ctx) {
    Document& doc = ctx.doc;
    const std::string before = doc.currentFileName;
    const std::string lastBefore = doc.settings.LastDatabase;
    // Whatever stops the Save As leaves the name (and title) as they were before it began,
    // so a later Save cannot write over a file the user declined to overwrite. The last
    // database goes back too: after an import it still names the last real database, not
    // the import file, which a later start would otherwise open and save over.
    auto stop = [&ctx, &doc, &before, &lastBefore] {
        const bool retitle = doc.currentFileName != before;
        doc.currentFileName = before;
        LastDatabaseSet(doc.settings, lastBefore);
        if (retitle) TitleUpdate(ctx);
        return false;
    };
    bool created = false;
    for (;;) {
        if (!GetFileName(ctx)) return stop();
        const std::string& name = doc.currentFileName;
        if (FileReplaceable(name) == SaveResult::NotRegular) {
            ctx.ws.WarningMessage(NotRegularFileText(name));
            return stop();
        }
        // Never waits: a FIFO without a reader fails here instead of blocking.
        constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = open(name.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        const bool existed = fd < 0 && errno == EEXIST;
        if (existed) fd = open(name.c_str(), kFlags);
        if (fd < 0) {
            ctx.ws.WarningMessage("Can't open output file in FileSaveAs");
            return stop();
        }
        close(fd);
        if (!existed) {
            created = true;
            break;
        }
        const Answer a =
            ctx.ws.Question("", "FIle Exists, Overwrite?", QuestionButtons::YesNoCancel);
        if (a == Answer::Yes) break;
        if (a != Answer::No) return stop();
    }
    TitleUpdate(ctx);
    // The user chose this name and agreed to replace what is there.
    if (SaveCurrent(ctx, false)) {
        // The database saved under a new name is open under it: this copy holds its lock
        // from now on, unless another live copy does (one that opened it too).
        if (doc.lockedDatabase != doc.currentFileName) DatabaseLockTake(doc, doc.currentFileName);
        return true;
    }
    // The empty file made to try the name goes again, so a failed save leaves nothing behind.
    if (created) unlink(doc.currentFileName.c_str());
    return stop();
}
