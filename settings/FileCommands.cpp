#include "settings/FileCommands.h"

#include "app/AppState.h"
#include "base/Strings.h"
#include "base/WindowSystem.h"
#include "db/DatabaseFile.h"
#include "db/FileNames.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "settings/SetupSettings.h"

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

void LastDatabaseSet(const std::string& path) {
    char* last = CurrentSettings().LastDatabase;
    const size_t n = std::min(path.size(), sizeof CurrentSettings().LastDatabase - 1);
    memcpy(last, path.data(), n);
    last[n] = '\0';
}

void CurrentFileNameSet(const std::string& path) {
    App().currentFileName = path;
    LastDatabaseSet(path);
}

// Writes the records to the current file name and then both settings files.
bool SaveCurrent() {
    std::string& name = App().currentFileName;
    if (!FileNameHasDot(name)) CurrentFileNameSet(name + ".tav");
    switch (DatabaseSave(name, App().anchor)) {
    case SaveResult::Ok:
        break;
    case SaveResult::OpenFailed:
        WarningMessage("Can't open output file in FileSave");
        return false;
    case SaveResult::WriteFailed:
        WarningMessage("Can't write output file in FileSave");
        return false;
    }
    App().modified = false;
    App().importedUnsaved = false;
    DatabaseSettingsPath() = SettingsPathFor(name);
    SettingsSaveCurrent(DatabaseSettingsPath());
    SettingsSaveCurrent(kGlobalSettingsFile);
    return true;
}

} // namespace

std::string TitleText() {
    const std::string& name = App().currentFileName;
    return std::string(kStrProductName) + kStrTitleSeparator + (name.empty() ? kStrUntitled : name);
}

void TitleUpdate() {
    WS().TitleSet(TitleText());
}

bool UnsavedChangesResolve() {
    if (!App().modified) return true;
    const Answer a =
        WS().Question(kStrProductName, kUnsavedChangesText, QuestionButtons::EnterCancel);
    if (a == Answer::Enter) return FileSaveCommand();
    return true;
}

void FileNewCommand() {
    if (!UnsavedChangesResolve()) return;
    CurrentFileNameSet("");
    DatabaseSettingsPath().clear();
    App().importedUnsaved = false;
    TitleUpdate();
    ListFreeAll(App().anchor);
    WS().PostRefill();
}

std::optional<std::string> OpenFileAsk(const std::string& title, const std::string& pattern) {
    FileDialogRequest request;
    request.save = false;
    request.title = title;
    request.okText = title;
    request.initialName = pattern;
    request.helpPanel = kHelpOpenDialog;
    return WS().FileDialog(request);
}

void FileOpenCommand() {
    if (!UnsavedChangesResolve()) return;
    const std::optional<std::string> chosen = OpenFileAsk(kStrOpen, kStrDatabasePattern);
    if (!chosen) return;

    // Only a regular file is read, and opening it never waits (a FIFO, a device).
    const int fd = DatabaseOpen(*chosen);
    if (fd < 0) {
        WarningMessage("Can't open inputfile in FileOpen");
        return;
    }
    App().currentFileName = *chosen;
    App().importedUnsaved = false;
    DatabaseSettingsPath() = SettingsPathFor(*chosen);
    // This database's sort keys, columns and groups are in force before its records are read.
    SettingsLoad(DatabaseSettingsPath());
    LastDatabaseSet(*chosen);
    SettingsSaveCurrent(kGlobalSettingsFile);
    ListFreeAll(App().anchor);
    DatabaseLoad(fd, *chosen);
    WS().PostRefill();
    close(fd);
    TitleUpdate();
}

std::string ForeignDatabaseText(const std::string& path) {
    return path + " does not look like a Tavimo/2 database. Save will ask for a name, so that "
                  "this file is not overwritten.";
}

void DatabaseLoad(int fd, const std::string& path) {
    bool foreign = false;
    App().anchor = DatabaseRead(fd, CurrentSettings().SortKeys, &foreign);
    if (!foreign) return;
    // As after an import: the first Save goes through Save As.
    App().importedUnsaved = true;
    WarningMessage(ForeignDatabaseText(path));
}

bool FileSaveCommand() {
    if (App().currentFileName.empty() || App().importedUnsaved) return FileSaveAsCommand();
    return SaveCurrent();
}

bool GetFileName() {
    FileDialogRequest request;
    request.save = true;
    request.title = kStrSave;
    request.okText = kStrSave;
    request.initialName = App().currentFileName;
    request.helpPanel = kHelpSaveDialog;
    const std::optional<std::string> chosen = WS().FileDialog(request);
    if (!chosen) return false;
    CurrentFileNameSet(FileNameHasDot(*chosen) ? *chosen : *chosen + ".tav");
    return true;
}

bool FileSaveAsCommand() {
    const std::string before = App().currentFileName;
    const std::string lastBefore = CurrentSettings().LastDatabase;
    // Whatever stops the Save As leaves the name (and title) as they were before it began,
    // so a later Save cannot write over a file the user declined to overwrite. The last
    // database goes back too: after an import it still names the last real database, not
    // the import file, which a later start would otherwise open and save over.
    auto stop = [&before, &lastBefore] {
        const bool retitle = App().currentFileName != before;
        App().currentFileName = before;
        LastDatabaseSet(lastBefore);
        if (retitle) TitleUpdate();
        return false;
    };
    bool created = false;
    for (;;) {
        if (!GetFileName()) return stop();
        const std::string& name = App().currentFileName;
        // Never waits: a FIFO without a reader fails here instead of blocking.
        constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = open(name.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        const bool existed = fd < 0 && errno == EEXIST;
        if (existed) fd = open(name.c_str(), kFlags);
        if (fd < 0) {
            WarningMessage("Can't open output file in FileSaveAs");
            return stop();
        }
        close(fd);
        if (!existed) {
            created = true;
            break;
        }
        const Answer a = WS().Question("", "FIle Exists, Overwrite?", QuestionButtons::YesNoCancel);
        if (a == Answer::Yes) break;
        if (a != Answer::No) return stop();
    }
    TitleUpdate();
    if (SaveCurrent()) return true;
    // The empty file made to try the name goes again, so a failed save leaves nothing behind.
    if (created) unlink(App().currentFileName.c_str());
    return stop();
}
