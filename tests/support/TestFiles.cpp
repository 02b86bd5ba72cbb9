/*
 * Gives tests real files, folders, child processes and limits to work with. TempDir owns a folder
 * for the life of the object, and the node helpers put things other than regular files at a path
 * and recognise them again. The two Run functions carry out a check in a forked child and bring
 * back only its exit code, so what the check changes in memory, rights or limits does not reach
 * the test process. Failures are mostly reported by return value; TempDir's constructor throws.
 */
#include "support/TestFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, just as an empty file does; Exists tells the
// two apart.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read right after. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

bool Exists(const std::string& path) {
    struct stat st;
    // stat follows links, so a link whose target is gone counts as not existing.
    return stat(path.c_str(), &st) == 0;
}

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp writes the real name over the six X's, so it needs the string's own buffer, and
    // `pattern` holds the finished path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    Remove();
}

bool TempDir::Remove() {
    if (removed_) return true;
    // Without root, a folder the owner may not write to keeps its entries: give the owner
    // full rights on every folder first (each before it is entered).
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code walk;
    for (auto it = fs::recursive_directory_iterator(path_, walk);
         !walk && it != fs::recursive_directory_iterator(); it.increment(walk)) {
        // symlink_status looks at the link itself. With status, a link to a folder would pass as a
        // folder, and the rights of its target, perhaps outside this tree, would be changed.
        if (it->symlink_status(ignored).type() == fs::file_type::directory)
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    std::error_code ec;
    fs::remove_all(path_, ec);
    // After a failure removed_ stays false, so a later call, the destructor's included, tries
    // again.
    removed_ = !ec;
    return removed_;
}

int RunUnprivileged(const std::function<int()>& check) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. 100 reports that the rights could not be dropped, so a check should not return
        // it, nor 101, which stands for a child that did not exit normally.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        // _exit skips the exit handlers and buffered output copied from the parent, which would
        // otherwise run or appear twice. Only the low 8 bits of the result survive, so 256 would
        // arrive as 0.
        _exit(check());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

int RunInChild(const std::function<int()>& check, unsigned seconds) {
    const pid_t pid = fork();
    if (pid == 0) {
        // A check that hangs is killed by SIGALRM when the time is up, and the parent then returns
        // 128 plus the signal number: 142 on Linux, where SIGALRM is 14.
        alarm(seconds);
        // An exception must not return into the test runner in the child.
        try {
            _exit(check());
        } catch (...) {
            _exit(102);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

UnusualFiles::UnusualFiles(const std::string& dir) {
    const std::string fifo = dir + "/fifo.tav", sock = dir + "/socket.tav",
                      folder = dir + "/folder.tav";
    // Each path is listed only if its node could be made, so the list may be shorter on some
    // systems.
    if (mkfifo(fifo.c_str(), 0644) == 0) paths.push_back(fifo);
    socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a small fixed array that must also hold the terminating null, so the socket is
    // left out when the folder's path is too long.
    if (socket_ >= 0 && sock.size() < sizeof addr.sun_path) {
        memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
        if (bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(socket_, 1) == 0)
            paths.push_back(sock);
    }
    if (mkdir(folder.c_str(), 0755) == 0) paths.push_back(folder);
    paths.push_back("/dev/zero");
}

UnusualFiles::~UnusualFiles() {
    // Closing the socket does not delete its name; the nodes stay in the folder for its owner to
    // remove.
    if (socket_ >= 0) close(socket_);
}

bool AddressSpaceLimit(long headroom) {
    long pages = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        // The first number in statm is the size of the whole address space in pages, the quantity
        // that RLIMIT_AS limits.
        if (fscanf(f, "%ld", &pages) != 1) pages = 0;
        fclose(f);
    }
    if (pages == 0) return false;
    // Memory the allocator holds free counts as room already had: without this, what earlier
    // tests of the same process freed would widen the room, more so as records grow smaller.
    const long held = static_cast<long>(mallinfo2().fordblks);
    // With 50000 pages of 4096 bytes, a headroom of 10000000 and 4000000 held free, the limit is
    // 204800000 + 6000000 = 210800000 bytes. If more is held than the headroom, nothing is added.
    const rlim_t limit =
        static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + std::max(0L, headroom - held));
    // The hard limit is lowered too, and a process without privileges cannot raise it again, so
    // the limit lasts for the rest of the process.
    const rlimit rl{limit, limit};
    return setrlimit(RLIMIT_AS, &rl) == 0;
}

std::time_t LocalNoon(int year, int month, int day) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0: March 2024 is 124 and 2. With tm_isdst at
    // -1, mktime works out itself whether summer time applies.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

const NodeCase kNotRegularNodes[5] = {
    {"a FIFO", NodeKind::Fifo},
    {"a character device", NodeKind::CharDevice},
    {"a socket", NodeKind::Socket},
    {"a folder", NodeKind::Folder},
    {"a link to a FIFO", NodeKind::LinkToFifo},
};

bool NodeMake(NodeKind kind, const std::string& path) {
    switch (kind) {
    case NodeKind::Fifo:
        return mkfifo(path.c_str(), 0644) == 0;
    case NodeKind::CharDevice:
        // Making a device node takes privileges, so for an ordinary user this returns false.
        return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case NodeKind::Socket: {
        // The socket's name stays in the folder once the socket is closed.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (path.size() >= sizeof addr.sun_path) return false;
        memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        if (s < 0) return false;
        const bool bound = bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(s);
        return bound;
    }
    case NodeKind::Folder:
        return mkdir(path.c_str(), 0755) == 0;
    case NodeKind::LinkToFifo:
        // Makes two nodes, the FIFO at `path` + ".fifo" and the link at `path`; NodeIs relies on
        // that name.
        return mkfifo((path + ".fifo").c_str(), 0644) == 0 &&
               symlink((path + ".fifo").c_str(), path.c_str()) == 0;
    }
    return false;
}

bool NodeIs(NodeKind kind, const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link to a FIFO is not taken for a FIFO.
    if (lstat(path.c_str(), &st) != 0) return false;
    switch (kind) {
    case NodeKind::Fifo:
        return S_ISFIFO(st.st_mode);
    case NodeKind::CharDevice:
        return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
    case NodeKind::Socket:
        return S_ISSOCK(st.st_mode);
    case NodeKind::Folder:
        return S_ISDIR(st.st_mode);
    case NodeKind::LinkToFifo:
        // The link, the FIFO under its own name and the way through the link must all be intact.
        // stat overwrites `st`, so the link test has to come before it.
        return S_ISLNK(st.st_mode) && NodeIs(NodeKind::Fifo, path + ".fifo") &&
               stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    return false;
}
