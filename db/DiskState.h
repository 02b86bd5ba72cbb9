// What the program knows about a database file on disk since it read or wrote it: the
// file's identity, size and modification time and a hash of its bytes, so that a Save can
// tell whether someone else changed the file in the meantime.
#pragma once

#include <cstdint>
#include <string>

struct DiskState {
    std::string path; // the file this describes; empty: nothing known
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0; // modification time in nanoseconds
    uint64_t hash = 0;      // of the bytes
};

// The state of the file `path` now; an empty path when it cannot be read.
DiskState DiskStateRead(const std::string& path);
// True when the file that `known` describes is no longer as it was: deleted, replaced by
// another file, or other bytes. Size, time and identity decide first; when only the time
// moved, the bytes decide, so that a mere touch is no change. False when nothing is known.
bool DiskStateChanged(const DiskState& known);
