// Photos and other media objects of the records: the rules of the media file chooser behind
// every Find button for the media directory, a viewer program or a record's photo, and of the
// start of the viewer program that serves a photo's extension.
#pragma once

#include "base/WindowSystem.h"
#include "settings/Settings.h"

#include <optional>
#include <string>

enum class MediaFindMode {
    Directory, // the folder of the chosen file
    Program,   // the chosen program's full path
    Photo,     // the file name alone when it lies in MediaDirectory, else the full path
};

// Help panel of the media setup dialog, also shown by the chooser's Help button.
constexpr int kHelpMultimediaSetup = 2850;

// The chooser lets the user choose a file, starting from the field's text, and gives the
// field's new text (commands/MediaCommands.h, MediaFileFind). Its file dialog for the field's
// text `fieldText`, with `mediaDirectory` the media directory of the settings:
FileDialogRequest MediaFindRequest(const std::string& fieldText, MediaFindMode mode,
                                   const std::string& mediaDirectory);
// and the field's new text for the chosen `path`. The caller puts it into its field (whose
// own limit applies).
std::string MediaFindResult(const std::string& path, MediaFindMode mode,
                            const std::string& mediaDirectory);

// What starts the viewer for a photo file name: the program and the photo's path, or why it
// cannot start (one warning). The command starts the program and reports a failed start with
// ViewerStartFailureText; the viewer runs on its own and nothing waits for it.
struct ViewerLaunch {
    bool start = false;
    std::string program;
    std::string path;
    std::string warning; // when it cannot start
};
ViewerLaunch ViewerLaunchFor(const std::string& photo, const Settings& s);

// Where a photo is: a name without a folder lies in the settings' media folder; a relative
// path is looked up from the folder of the database at `databasePath` first (none for an
// untitled one; a relative database path counts from `workingFolder`), then from the working
// folder, where the process's relative paths start. The path beside the database when the
// photo is there, else the relative path as the working folder sees it; an absolute path as
// it is.
std::string PhotoPathResolve(const std::string& photo, const Settings& s,
                             const std::string& databasePath, const std::string& workingFolder);
// The media folder by the same rule: beside the database when that folder exists there,
// else as the settings hold it.
std::string MediaFolderResolve(const Settings& s, const std::string& databasePath,
                               const std::string& workingFolder);
// The folder of the database at `databasePath` from which relative paths are looked up first:
// absolute when `workingFolder` is known; empty for an untitled database.
std::string DatabaseFolderOf(const std::string& databasePath, const std::string& workingFolder);
// ViewerLaunchFor with the photo looked for by PhotoPathResolve.
ViewerLaunch ViewerLaunchFor(const std::string& photo, const Settings& s,
                             const std::string& databasePath, const std::string& workingFolder);

// The pieces of ViewerLaunchFor, for tests.
// The extension: the text after the last "." of the file name (folders do not count, nor the
// leading "." of a hidden file); nothing when the file name has no such ".".
std::optional<std::string> ViewerExtension(const std::string& photo);
// Where the viewer finds the photo: a name without a folder is looked for in `mediaDirectory`.
std::string MediaPathFor(const std::string& photo, const std::string& mediaDirectory);
// True when `path` names a file (not a folder) that this process can open for reading.
bool PhotoReadable(const std::string& path);
// The message for a photo file that does not exist or cannot be read.
std::string PhotoMissingText(const std::string& path);
// The message for a failed start of `program` with the system's error number.
std::string ViewerStartFailureText(int error, const std::string& program);
