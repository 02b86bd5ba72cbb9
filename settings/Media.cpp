/*
 * Turns a record's photo name into a program and a path to start, or into one warning, and
 * prepares and interprets the file dialog that fills the related fields. ViewerLaunchFor goes from
 * extension to matching player entry to resolved path, stopping at the first step that fails. Path
 * lookups share BesideDatabase, which tries a relative path in the database's folder and falls
 * back to the path unchanged. Nothing is kept between calls, but the lookups ask the file system,
 * so the same arguments can give another answer later.
 */
#include "settings/Media.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kNoFileName = "You do not have a filename specified for this function.";
constexpr const char* kNoExtension = "The filename specified must contain an extension in order "
                                     "to recognize the correct multimedia player.";
// Both texts are the program's own, the first with its misspelling.
constexpr const char* kNoPlayer =
    "You need to setup a player to match your filename extension, use SETUP PHOTO VIWING";
// Differs from kNoPlayer in one word, so the two cases can be told apart: there no entry matches,
// here the matching entry names no program.
constexpr const char* kNoPlayerPath =
    "You need to setup a player to match your filename extension, use SETUP PHOTO VIEWING";

// A field's text as the chooser takes it.
constexpr size_t kFieldTextMax = 254;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

std::string DirectoryWithSlash(const std::string& directory) {
    // An empty directory stays empty; adding a slash would turn a relative name into one in the
    // root folder.
    if (directory.empty() || directory.back() == '/') return directory;
    return directory + "/";
}

// The folder of `databasePath` as an absolute path when the working folder is known; empty
// for an untitled database.
std::string DatabaseFolder(const std::string& databasePath, const std::string& workingFolder) {
    if (databasePath.empty()) return {};
    const size_t slash = databasePath.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : databasePath.substr(0, slash);
    // For "/house.tav" the text before the slash is empty, which would read as no folder, so the
    // root is put in.
    if (slash == 0) folder = "/";
    if (databasePath[0] == '/') return folder;
    // With "/home/u" as working folder, "db/house.tav" gives "/home/u/db" and "house.tav" gives
    // "/home/u". Without one they give "db" and ".", since BesideDatabase takes an empty folder
    // for an untitled database.
    if (workingFolder.empty()) return folder.empty() ? std::string(".") : folder;
    return folder.empty() ? workingFolder : DirectoryWithSlash(workingFolder) + folder;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A relative `path` beside the database when `there` says it is there, else as it is.
std::string BesideDatabase(const std::string& path, const std::string& databasePath,
                           const std::string& workingFolder, bool (*there)(const std::string&)) {
    if (path.empty() || path[0] == '/') return path;
    const std::string folder = DatabaseFolder(databasePath, workingFolder);
    if (folder.empty()) return path;
    const std::string beside = DirectoryWithSlash(folder) + path;
    return there(beside) ? beside : path;
}

} // namespace

std::string PhotoPathResolve(const std::string& photo, const Settings& s,
                             const std::string& databasePath, const std::string& workingFolder) {
    // The media folder is joined first, so it too may be relative: "a.jpg" with MediaDirectory
    // "photos" becomes "photos/a.jpg", which is then tried under the database's folder.
    return BesideDatabase(MediaPathFor(photo, s.MediaDirectory), databasePath, workingFolder,
                          PhotoReadable);
}

std::string DatabaseFolderOf(const std::string& databasePath, const std::string& workingFolder) {
    return DatabaseFolder(databasePath, workingFolder);
}

std::string MediaFolderResolve(const Settings& s, const std::string& databasePath,
                               const std::string& workingFolder) {
    return BesideDatabase(s.MediaDirectory, databasePath, workingFolder, IsFolder);
}

FileDialogRequest MediaFindRequest(const std::string& fieldText, MediaFindMode mode,
                                   const std::string& mediaDirectory) {
    const std::string text = fieldText.substr(0, kFieldTextMax);
    FileDialogRequest request;
    request.okText = "Select";
    request.helpPanel = kHelpMultimediaSetup;
    switch (mode) {
    case MediaFindMode::Directory:
        request.title = "Directory for MultiMedia files/objects";
        request.initialName = text + "/*.*";
        break;
    case MediaFindMode::Program:
        request.title = "Associate Full Pathname of exe with file Extension";
        // Programs here have no ".exe": an empty field lists every file.
        request.initialName = text.empty() ? "*" : text;
        break;
    case MediaFindMode::Photo:
        request.title = "Select MultiMedia files/objects";
        if (text.find('/') == std::string::npos) request.initialName = mediaDirectory + "/";
        request.initialName += text.empty() ? "*.*" : text;
        break;
    }
    return request;
}

std::string MediaFindResult(const std::string& path, MediaFindMode mode,
                            const std::string& mediaDirectory) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    switch (mode) {
    case MediaFindMode::Directory:
        return folder;
    case MediaFindMode::Program:
        return path;
    case MediaFindMode::Photo:
        // Folder names here differ by case, so the folder must match exactly: a name stored
        // without its folder is later looked for in MediaDirectory itself.
        if (slash != std::string::npos && folder == mediaDirectory) return path.substr(slash + 1);
        return path;
    }
    return path;
}

std::optional<std::string> ViewerExtension(const std::string& photo) {
    const size_t slash = photo.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = photo.rfind('.');
    // A dot before nameStart belongs to a folder, as in "/a.b/photo", and one at nameStart to a
    // hidden file, as in "/x/.house" (both 3). "photo." passes and gives an empty extension, not
    // nullopt.
    if (dot == std::string::npos || dot <= nameStart) return std::nullopt;
    return photo.substr(dot + 1);
}

std::string MediaPathFor(const std::string& photo, const std::string& mediaDirectory) {
    if (photo.find('/') != std::string::npos) return photo;
    return DirectoryWithSlash(mediaDirectory) + photo;
}

std::string ViewerStartFailureText(int error, const std::string& program) {
    switch (error) {
    case EINVAL:
    case ENOSYS:
        return "Invalid Function";
    case ENOENT: {
        // A program named with a folder that does not exist: the path is wrong, not the name.
        const size_t slash = program.rfind('/');
        struct stat st {};
        // ENOENT is the same for a missing folder and a missing file, so the folder is checked
        // again here. A bare name such as "xdg-open" has no folder to check, and for "/prog" it is
        // the root, so both give "Program not found".
        if (slash != std::string::npos && slash > 0 &&
            stat(program.substr(0, slash).c_str(), &st) != 0)
            return "Path not found";
        return "Program not found";
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return "Path not found";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
        return "Access Denied";
    case ENOMEM:
    case EAGAIN:
        return "Not enough memory";
    default:
        return "Could not launch application, unknown reason";
    }
}

ViewerLaunch ViewerLaunchFor(const std::string& photo, const Settings& s) {
    // Without a database path there is no folder to try first, so a relative photo path stays as
    // MediaPathFor makes it.
    return ViewerLaunchFor(photo, s, {}, {});
}

ViewerLaunch ViewerLaunchFor(const std::string& photo, const Settings& s,
                             const std::string& databasePath, const std::string& workingFolder) {
    ViewerLaunch launch;
    if (photo.empty()) {
        launch.warning = kNoFileName;
        return launch;
    }
    const std::optional<std::string> extension = ViewerExtension(photo);
    if (!extension) {
        launch.warning = kNoExtension;
        return launch;
    }
    const PlayerEntry* chosen = nullptr;
    for (const PlayerEntry& p : s.Players) {
        const std::string pattern = p.Extension;
        // The first match wins, so an entry with "*" hides those after it. "*" counts only as the
        // whole pattern, and the extension has no dot, so "jpg" matches "a.JPG" but ".jpg" does
        // not.
        if (pattern == "*" || EqualNoCase(pattern, *extension)) {
            chosen = &p;
            break;
        }
    }
    if (!chosen) {
        launch.warning = kNoPlayer;
        return launch;
    }
    const std::string program = chosen->PlayerPath;
    if (program.empty()) {
        launch.warning = kNoPlayerPath;
        return launch;
    }
    // A desktop opener tells of a missing file only on its standard error, so the check
    // comes first.
    const std::string media = PhotoPathResolve(photo, s, databasePath, workingFolder);
    if (!PhotoReadable(media)) {
        launch.warning = PhotoMissingText(media);
        return launch;
    }
    launch.start = true;
    launch.program = program;
    launch.path = media;
    return launch;
}

bool PhotoReadable(const std::string& path) {
    // Never waits, even for a FIFO or a device of that name.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Opening a folder read-only succeeds, so the type has to be checked as well; anything else
    // that opens counts as a file.
    const bool file = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    close(fd);
    return file;
}

std::string PhotoMissingText(const std::string& path) {
    return "The photo file " + path + " does not exist or cannot be read.";
}
