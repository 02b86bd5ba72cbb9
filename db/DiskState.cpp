#include "db/DiskState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Stat {
    bool ok = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modifiedNs = 0;
};

Stat StatOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// FNV-1a over the file's bytes; false when it cannot be read.
bool HashOf(const std::string& path, uint64_t& hash) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    uint64_t h = 1469598103934665603ull;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
    }
    close(fd);
    if (n < 0) return false;
    hash = h;
    return true;
}

} // namespace

DiskState DiskStateRead(const std::string& path) {
    const Stat st = StatOf(path);
    DiskState state;
    if (!st.ok || !HashOf(path, state.hash)) return {};
    state.path = path;
    state.device = st.device;
    state.inode = st.inode;
    state.size = st.size;
    state.modifiedNs = st.modifiedNs;
    return state;
}

bool DiskStateChanged(const DiskState& known) {
    if (known.path.empty()) return false;
    const Stat st = StatOf(known.path);
    if (!st.ok) return true;
    if (st.device != known.device || st.inode != known.inode || st.size != known.size) return true;
    if (st.modifiedNs == known.modifiedNs) return false;
    uint64_t hash = 0;
    return !HashOf(known.path, hash) || hash != known.hash;
}
