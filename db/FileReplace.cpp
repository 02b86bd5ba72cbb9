#include "db/FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <new>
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

// A new, empty file beside `target`, named after it; -1 when none can be made.
int TempCreate(const std::string& target, std::string& temp) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned long long state =
        static_cast<unsigned long long>(time(nullptr)) * 6364136223846793005ULL ^
        static_cast<unsigned long long>(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".";
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            temp += kChars[(state >> 33) % (sizeof kChars - 1)];
        }
        const int fd = SysOpen(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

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
    if (path.empty()) return SaveResult::OpenFailed;
    std::string target;
    if (!TargetOf(path, target)) return SaveResult::OpenFailed;
    struct stat st;
    const bool existed = stat(target.c_str(), &st) == 0;
    if (!existed && errno != ENOENT) return SaveResult::OpenFailed;
    if (existed) {
        // Only a regular file is replaced: not a folder, device, FIFO or socket.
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
    // The rename is made lasting by flushing the folder. The new file is in place whatever
    // this says, so that the caller's modified flag tells the truth.
    const int folder = SysOpen(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        SysFsync(folder);
        SysClose(folder);
    }
    return SaveResult::Ok;
}

SaveResult FileReplace(const std::string& path, const std::string& text) {
    return FileReplace(path, [&](int fd) { return FileWriteAll(fd, text.data(), text.size()); });
}
