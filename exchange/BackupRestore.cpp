/*
 * Unpacks an archive into a hidden stage inside the target folder, and moves the files into place
 * by renames only when every one has matched its size and checksum. Up to the first move the
 * folder's own files are untouched and a failure just deletes the stage; after it, replaced files
 * wait in the stage and undo puts them back. The settings are rewritten between the two phases,
 * with the paths the files will have once moved. RestoreExisting lists what a restore would
 * replace, using the same targets.
 */
#include "exchange/BackupRestore.h"

#include "db/FileReplace.h"
#include "settings/Settings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Makes the folders of `path` below `top` that are missing, noting each made in `made`.
bool FoldersMake(const std::string& top, const std::string& relative,
                 std::vector<std::string>* made) {
    size_t at = 0;
    // For "a/b/c.jpg" this makes top/a and then top/a/b; the last part is the file and is left to
    // the caller. Parents are noted before their children, which undo relies on.
    while ((at = relative.find('/', at)) != std::string::npos) {
        const std::string folder = top + "/" + relative.substr(0, at);
        if (mkdir(folder.c_str(), 0777) == 0) {
            if (made) made->push_back(folder);
        } else if (errno != EEXIST) {
            return false;
        } else {
            // lstat does not follow a link, so a link to a folder is refused and nothing is put
            // outside `top` through it.
            struct stat st {};
            if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        }
        ++at;
    }
    return true;
}

// The restored settings name the restored database and photo folder.
bool SettingsPoint(const std::string& settingsFile, const std::string& databasePath,
                   const std::string& photoFolder) {
    Settings s{};
    SettingsLoad(settingsFile, s);
    if (photoFolder.size() < sizeof s.MediaDirectory) {
        memcpy(s.MediaDirectory, photoFolder.c_str(), photoFolder.size() + 1);
    } else {
        // Too long to be written out: the folder beside the database is found by its name.
        memcpy(s.MediaDirectory, kRestoredPhotoFolder, strlen(kRestoredPhotoFolder) + 1);
    }
    return SettingsSave(s, settingsFile, s.WindowPlacement, databasePath);
}

std::string Absolute(const std::string& folder) {
    std::error_code ec;
    const fs::path p = fs::absolute(folder, ec);
    return (ec ? fs::path(folder) : p).lexically_normal().string();
}

std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

std::vector<std::string> RestoreExisting(const BackupManifest& manifest,
                                         const std::string& folder) {
    std::vector<std::string> existing;
    for (const BackupEntry& e : manifest.entries) {
        const std::string target = EntryTargetPath(e.name);
        struct stat st {};
        if (lstat((folder + "/" + target).c_str(), &st) == 0) existing.push_back(target);
    }
    // BackupRestore makes a settings file when the backup has none, so one already in that place
    // would be replaced too.
    if (manifest.settings.empty()) {
        const std::string settings = SettingsPathFor(EntryTargetPath(manifest.database));
        struct stat st {};
        if (lstat((folder + "/" + settings).c_str(), &st) == 0) existing.push_back(settings);
    }
    return existing;
}

std::string RestoreSpaceProblem(uint64_t unpacked, uint64_t available) {
    // Room for the folders and the settings rewritten too.
    constexpr uint64_t kMargin = 1 << 20;
    // Replaced files free nothing, since they are kept until the end. With the margin of 1 MiB, 9
    // MiB of files need 10 MiB free.
    if (unpacked + kMargin <= available) return "";
    return "it unpacks to " + std::to_string(unpacked) + " bytes, more than the " +
           std::to_string(available) + " bytes free there";
}

uint64_t RestoreSpaceAvailable(const std::string& folder) {
    struct statvfs vfs {};
    // No answer counts as no room, and since the margin alone is more than 0 the restore is then
    // refused.
    if (statvfs(folder.c_str(), &vfs) != 0) return 0;
    return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

// `manifest` must be the one read from `archive`, since entries are read by index, and its names
// must have passed EntryNameCheck, since the targets are joined to the folder as they are.
RestoreResult BackupRestore(BackupArchive& archive, const BackupManifest& manifest,
                            const std::string& folderIn, bool replace,
                            const BackupProgress& progress) {
    RestoreResult result;
    const std::string folder = WithoutSlash(Absolute(folderIn));
    struct stat fst {};
    if (stat(folder.c_str(), &fst) != 0 || !S_ISDIR(fst.st_mode)) {
        result.reason = folder + " is not a folder";
        return result;
    }
    uint64_t total = 0;
    for (const BackupEntry& e : manifest.entries) total += e.size;
    const std::string space = RestoreSpaceProblem(total, RestoreSpaceAvailable(folder));
    if (!space.empty()) {
        result.reason = space;
        return result;
    }
    // Every file is unpacked and checked here first; the folder goes again in any case.
    std::string stage = folder + "/.tavimo-restore-" + std::to_string(getpid()) + "-XXXXXX";
    // mkdtemp fills in the X's in the string itself. A stage inside the target folder normally
    // keeps the later renames on one file system, which rename requires.
    if (!mkdtemp(stage.data())) {
        result.reason = folder + " cannot be written (" + strerror(errno) + ")";
        return result;
    }
    // The new files in one folder of it, the files they replace in another.
    const std::string fresh = stage + "/new";
    const std::string old = stage + "/old";
    // Deletes the stage with all in it, replaced files too, so once a file has moved the way out
    // is undo, which puts them back first.
    auto fail = [&](std::string reason) {
        std::error_code ec;
        fs::remove_all(stage, ec);
        result.reason = std::move(reason);
        return result;
    };

    if (mkdir(fresh.c_str(), 0700) != 0) return fail(stage + " cannot be written");
    uint64_t done = 0;
    std::vector<std::string> targets;
    for (const BackupEntry& e : manifest.entries) targets.push_back(EntryTargetPath(e.name));
    // A database saved without its settings file gets one, so that its photos resolve.
    const std::string databaseTarget = EntryTargetPath(manifest.database);
    const std::string settingsTarget = manifest.settings.empty()
                                           ? SettingsPathFor(databaseTarget)
                                           : EntryTargetPath(manifest.settings);
    if (manifest.settings.empty()) targets.push_back(settingsTarget);
    // The hidden folders a restore works in are its own.
    for (const std::string& target : targets)
        if (target.starts_with(".tavimo-restore-"))
            return fail("the name of \"" + target + "\" in it is not one that Tavimo/2 writes");
    for (size_t i = 0; i < manifest.entries.size(); ++i) {
        const std::string target = EntryTargetPath(manifest.entries[i].name);
        if (!FoldersMake(fresh, target, nullptr)) return fail(stage + " cannot be written");
        const std::string path = fresh + "/" + target;
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) return fail(path + " cannot be written (" + strerror(errno) + ")");
        // The sink returns false both for a failed write and for a cancel; this flag tells them
        // apart and is therefore tested before `problem`.
        bool wrote = true;
        const std::string problem =
            BackupEntryRead(archive, manifest, i, [&](const char* data, size_t size) {
                if (!FileWriteAll(fd, data, size)) {
                    wrote = false;
                    return false;
                }
                done += size;
                return !progress || progress(done, total);
            });
        // On the disk before it takes its place, as a save is.
        const bool synced = wrote && problem.empty() && fdatasync(fd) == 0;
        const bool closed = close(fd) == 0;
        // Without the test for an empty `problem`, a damaged or cancelled entry would be reported
        // as a full disk, because `synced` is false then too.
        if (problem.empty() && (!synced || !closed)) wrote = false;
        if (!wrote) return fail(folder + " cannot be written: the disk may be full");
        if (problem == "cancelled") {
            result.cancelled = true;
            return fail("");
        }
        if (!problem.empty()) return fail(problem);
    }
    const std::string databasePath = folder + "/" + databaseTarget;
    // This changes the settings file, so it comes after the checksums have matched, and before the
    // first move, while a failure still costs the folder nothing.
    if (!SettingsPoint(fresh + "/" + settingsTarget, databasePath,
                       folder + "/" + kRestoredPhotoFolder))
        return fail(settingsTarget + " cannot be written");

    // Into place, each file by a rename: a replaced file first moves into the stage, so that
    // a failure part way can put everything back.
    struct Moved {
        std::string target;
        bool replaced = false;
    };
    std::vector<Moved> moved;
    std::vector<std::string> made;
    auto undo = [&](std::string reason) {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            const std::string at = folder + "/" + it->target;
            rename(at.c_str(), (fresh + "/" + it->target).c_str());
            if (it->replaced) rename((old + "/" + it->target).c_str(), at.c_str());
        }
        // Newest first: with `made` holding a and then a/b, a/b must go before a. rmdir removes
        // only empty folders, so one that has gained other files stays.
        for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
        return fail(std::move(reason));
    };
    for (const std::string& target : targets) {
        const std::string at = folder + "/" + target;
        if (!FoldersMake(folder, target, &made)) return undo(at + " cannot be made");
        Moved m{target, false};
        struct stat st {};
        if (lstat(at.c_str(), &st) == 0) {
            if (!replace) return undo(at + " is there already");
            if (!S_ISREG(st.st_mode)) return undo(at + " is there already and is not a file");
            // Needed for the first replaced file; later calls find it there. A real failure shows
            // in the next step.
            mkdir(old.c_str(), 0700);
            if (!FoldersMake(old, target, nullptr) ||
                rename(at.c_str(), (old + "/" + target).c_str()) != 0)
                return undo(at + " cannot be replaced");
            m.replaced = true;
        }
        if (rename((fresh + "/" + target).c_str(), at.c_str()) != 0) {
            // This file is not in `moved` yet, so undo would not bring back the one it was to
            // replace.
            if (m.replaced) rename((old + "/" + target).c_str(), at.c_str());
            return undo(at + " cannot be written (" + strerror(errno) + ")");
        }
        moved.push_back(m);
    }
    std::error_code ec;
    // The replaced files go with the stage, so there is no way back from here; a failed clean-up
    // does not make the restore fail.
    fs::remove_all(stage, ec);
    result.ok = true;
    result.databasePath = databasePath;
    result.files = targets.size();
    result.bytes = total;
    return result;
}
