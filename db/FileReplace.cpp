#include "db/FileReplace.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<int(FileCall)>& Hook() {
    static std::function<int(FileCall)> hook;
    return hook;
}

// True when the seam fails this call; errno is then its answer.
bool Faulted(FileCall call) {
    if (!Hook()) return false;
    const int e = Hook()(call);
    if (e == 0) return false;
    errno = e;
    return true;
}

int SysOpen(const char* path, int flags, mode_t mode = 0) {
    return Faulted(FileCall::Open) ? -1 : open(path, flags, mode);
}

int SysClose(int fd) {
    // The file is released either way, as a failing close releases it too.
    const int r = close(fd);
    return Faulted(FileCall::Close) ? -1 : r;
}

int SysFsync(int fd) {
    return Faulted(FileCall::Fsync) ? -1 : fsync(fd);
}

// The file a save writes: `path` itself, or the file its chain of links names. False for a
// link that names nothing (or loops): saving there would replace the link.
bool TargetOf(const std::string& path, std::string& target) {
    struct stat lst;
    if (lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) {
        target = path;
        return true;
    }
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return false;
    target = real;
    free(real);
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr char kTempChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTempRandom = 6;
constexpr size_t kTempPidDigits = 10; // the most a process id takes
constexpr char kTempMark[] = ".tavimo-";

// The beginning of the names of `target`'s temporary files, ".NAME.tavimo-", in the folder's
// own terms; the process id and the random part follow. A name too long to take all that is
// cut, and `whole` is then false: such a beginning may be shared with another file's.
std::string TempStem(const std::string& target, bool& whole) {
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const size_t room = NAME_MAX - 1 - (sizeof kTempMark - 1) - kTempPidDigits - 1 - kTempRandom;
    whole = name.size() <= room;
    return "." + name.substr(0, room) + kTempMark;
}

bool TempRandomIs(const char* s, size_t n) {
    return n == kTempRandom && strspn(s, kTempChars) >= kTempRandom;
}

// The process id in the part of a temporary file's name after ".tavimo-": "PID-XXXXXX". 0 for
// anything else.
pid_t TempPidOf(const char* tail) {
    const size_t digits = strspn(tail, "0123456789");
    if (digits == 0 || digits > kTempPidDigits || tail[0] == '0' || tail[digits] != '-') return 0;
    const char* random = tail + digits + 1;
    if (!TempRandomIs(random, strlen(random))) return 0;
    const long long pid = strtoll(tail, nullptr, 10);
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// A new, empty file beside `target`, plainly this program's own: ".NAME.tavimo-PID-XXXXXX". It
// is locked for as long as it is open, so that a later save can tell a leftover of a save that
// was killed from the file of a save still running. -1 when none can be made.
int TempCreate(const std::string& target, std::string& temp) {
    static unsigned long long state =
        static_cast<unsigned long long>(time(nullptr)) * 6364136223846793005ULL ^
        static_cast<unsigned long long>(getpid());
    bool whole = true;
    const std::string folder = FolderOf(target);
    const std::string stem = (folder == "/" ? "/" : folder + "/") + TempStem(target, whole) +
                             std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem;
        for (size_t i = 0; i < kTempRandom; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            temp += kTempChars[(state >> 33) % (sizeof kTempChars - 1)];
        }
        const int fd = SysOpen(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) (void)flock(fd, LOCK_EX | LOCK_NB);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Removes `name` in the folder `dfd` when it is a regular file of this user that no one holds
// locked (a running save locks its file).
void LeftoverRemove(int dfd, const char* name) {
    struct stat lst;
    if (fstatat(dfd, name, &lst, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(lst.st_mode) ||
        lst.st_uid != geteuid())
        return;
    const int fd = openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &st) == 0 && st.st_ino == lst.st_ino &&
        st.st_dev == lst.st_dev)
        unlinkat(dfd, name, 0);
    close(fd);
}

// Removes the temporary files that earlier saves of `target` left behind when they were
// killed: regular files of this user named exactly as TempCreate names them (or as it named
// them before the process id was part of the name) and locked by no one. Nothing else in the
// folder is touched.
void LeftoversRemove(const std::string& target) {
    bool whole = true;
    const std::string stem = TempStem(target, whole);
    if (!whole) return;
    const std::string folder = FolderOf(target);
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    const int dfd = dirfd(d);
    while (const dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (strncmp(name, stem.data(), stem.size()) != 0) continue;
        const char* tail = name + stem.size();
        if (TempRandomIs(tail, strlen(tail)) || TempPidOf(tail) != 0) LeftoverRemove(dfd, name);
    }
    closedir(d);
}

} // namespace

SaveResult FileReplaceable(const std::string& path) {
    if (path.empty()) return SaveResult::OpenFailed;
    std::string target;
    if (!TargetOf(path, target)) return SaveResult::OpenFailed;
    struct stat st;
    if (stat(target.c_str(), &st) != 0)
        return errno == ENOENT ? SaveResult::Ok : SaveResult::OpenFailed;
    if (S_ISREG(st.st_mode)) return SaveResult::Ok;
    return S_ISDIR(st.st_mode) ? SaveResult::OpenFailed : SaveResult::NotRegular;
}

std::string NotRegularFileText(const std::string& path) {
    return path + " is not a regular file; nothing was written to it.";
}

void FileLeftoversSweep(const std::string& path) {
    try {
        DIR* d = opendir(FolderOf(path).c_str());
        if (!d) return;
        const int dfd = dirfd(d);
        const size_t mark = sizeof kTempMark - 1;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // ".NAME.tavimo-PID-XXXXXX", NAME not empty: the mark is the last one in the name.
            const size_t at = name.rfind(kTempMark);
            if (name[0] != '.' || at == std::string::npos || at < 2) continue;
            const pid_t pid = TempPidOf(name.c_str() + at + mark);
            if (pid == 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
            LeftoverRemove(dfd, name.c_str());
        }
        closedir(d);
    } catch (const std::bad_alloc&) {
    }
}

const char* FileCallName(FileCall call) {
    switch (call) {
    case FileCall::Open:
        return "open";
    case FileCall::Write:
        return "write";
    case FileCall::Truncate:
        return "ftruncate";
    case FileCall::Fsync:
        return "fsync";
    case FileCall::Close:
        return "close";
    case FileCall::Chmod:
        return "fchmod";
    case FileCall::Chown:
        return "fchown";
    case FileCall::Rename:
        return "rename";
    }
    return "?";
}

void FileFaultHookSet(std::function<int(FileCall)> hook) {
    Hook() = std::move(hook);
}

bool FileWriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        if (Faulted(FileCall::Write)) return false;
        const ssize_t n = write(fd, data, size < SSIZE_MAX ? size : SSIZE_MAX);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool FileTruncate(int fd, off_t size) {
    return !Faulted(FileCall::Truncate) && ftruncate(fd, size) == 0;
}

SaveResult FileReplace(const std::string& path, const std::function<bool(int fd)>& writer) {
    // Only a regular file is replaced: not a folder, device, FIFO or socket.
    const SaveResult replaceable = FileReplaceable(path);
    if (replaceable != SaveResult::Ok) return replaceable;
    std::string target;
    if (!TargetOf(path, target)) return SaveResult::OpenFailed;
    struct stat st;
    const bool existed = stat(target.c_str(), &st) == 0;
    if (!existed && errno != ENOENT) return SaveResult::OpenFailed;
    if (existed) {
        if (!S_ISREG(st.st_mode)) return SaveResult::OpenFailed;
        // The rename would replace a file that may not be written, so it must open for
        // writing first.
        const int probe = SysOpen(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) return SaveResult::OpenFailed;
        SysClose(probe);
    }
    std::string temp;
    const int fd = TempCreate(target, temp);
    if (fd < 0) return SaveResult::OpenFailed;

    bool ok = true;
    mode_t mode;
    if (existed) {
        // Owner and group first (a change of owner clears the set-id bits); where the owner
        // cannot be kept, the group still can be when the user is one of its members, so a
        // shared inventory stays writable by the others. Neither is an error.
        const bool kept = !Faulted(FileCall::Chown) && fchown(fd, st.st_uid, st.st_gid) == 0;
        if (!kept && !Faulted(FileCall::Chown)) (void)fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // A new file left at the temporary file's 0600 would lock the others out, so this counts.
    if (Faulted(FileCall::Chmod) || fchmod(fd, mode) != 0) ok = false;
    try {
        ok = ok && writer(fd) && SysFsync(fd) == 0;
    } catch (const std::bad_alloc&) {
        ok = false; // a writer that cannot have memory fails like a write
    }
    if (SysClose(fd) != 0) ok = false;
    if (ok && (Faulted(FileCall::Rename) || rename(temp.c_str(), target.c_str()) != 0)) ok = false;
    if (!ok) {
        unlink(temp.c_str());
        return SaveResult::WriteFailed;
    }
    // The rename is made lasting by flushing the folder, and earlier saves' leftovers go. The
    // new file is in place whatever these say, so that the caller's modified flag tells the
    // truth: not even a lack of memory for their names turns the save into a failure.
    try {
        const int folder = SysOpen(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            SysFsync(folder);
            SysClose(folder);
        }
        LeftoversRemove(target);
    } catch (const std::bad_alloc&) {
    }
    return SaveResult::Ok;
}

SaveResult FileReplace(const std::string& path, const std::string& text) {
    return FileReplace(path, [&](int fd) { return FileWriteAll(fd, text.data(), text.size()); });
}
