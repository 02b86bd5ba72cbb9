/*
 * Takes a snapshot of a regular file and later tells whether the file still matches it. Taking one
 * always hashes the contents; checking reads them again only when device, inode and size agree but
 * the modification time differs. The caller keeps the snapshot between the two calls.
 */
#include "db/DiskState.h"

#include <cstring>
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
    // Links are followed; a missing file or anything but a regular one leaves ok false, which the
    // check takes as a change.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A multiply-and-rotate hash over the file's bytes, eight at a time (a change detector, not a
// cryptographic digest); false when the file cannot be read.
bool HashOf(const std::string& path, uint64_t& hash) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    constexpr uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t word) {
        h = (h ^ word) * kPrime;
        h = (h << 29) | (h >> 35);
    };
    alignas(8) char buf[65536];
    uint64_t total = 0;
    ssize_t n = 0;
    size_t held = 0; // bytes of an unfinished word carried into the next read
    for (;;) {
        n = read(fd, buf + held, sizeof buf - held);
        if (n <= 0) break;
        total += static_cast<uint64_t>(n);
        const size_t have = held + static_cast<size_t>(n);
        const size_t whole = have - have % 8;
        for (size_t i = 0; i < whole; i += 8) {
            uint64_t word;
            memcpy(&word, buf + i, 8);
            mix(word);
        }
        // At most 7 bytes move to the front: a first read of 10 mixes 8 and carries 2, so the hash
        // does not depend on how reads split.
        held = have - whole;
        memmove(buf, buf + whole, held);
    }
    close(fd);
    if (n < 0) return false;
    uint64_t last = 0;
    memcpy(&last, buf, held);
    mix(last);
    // The length tells apart files whose zero-padded last words are equal, such as "a" and "a"
    // with a zero byte after it.
    mix(total);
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
    // A file that cannot be read counts as changed.
    return !HashOf(known.path, hash) || hash != known.hash;
}
