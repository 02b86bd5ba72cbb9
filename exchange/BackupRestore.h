// Restoring a backup into a folder: every entry is unpacked into a new hidden folder inside
// it and checked against the manifest there; only when all are whole do they move to their
// places, replacing files only where allowed. The restored settings name the restored
// database and its photo folder, so that every photo resolves there. Whatever fails leaves
// the folder as it was.
#pragma once

#include "exchange/BackupArchive.h"

#include <cstdint>
#include <string>
#include <vector>

// The files of the archive that are already in `folder`, as paths relative to it.
std::vector<std::string> RestoreExisting(const BackupManifest& manifest, const std::string& folder);

// Why `unpacked` bytes do not fit into `available` bytes of free space; "" when they do.
std::string RestoreSpaceProblem(uint64_t unpacked, uint64_t available);
// The free space of the file system that holds `folder`; 0 when it cannot be told.
uint64_t RestoreSpaceAvailable(const std::string& folder);

struct RestoreResult {
    bool ok = false;
    bool cancelled = false;
    std::string reason;       // why it failed, a phrase for the user
    std::string databasePath; // the restored database
    uint64_t files = 0;       // restored, the database and its settings among them
    uint64_t bytes = 0;
};

// Restores into `folder` (which must exist). With `replace`, files already there are
// replaced; without, their being there fails the restore.
RestoreResult BackupRestore(BackupArchive& archive, const BackupManifest& manifest,
                            const std::string& folder, bool replace,
                            const BackupProgress& progress = {});
