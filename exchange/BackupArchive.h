// Backup archives: one .zip file (libzip) with the files of a BackupPlan and, last, its
// manifest. Writing goes to a new file beside the archive, which is read back and checked
// against the manifest before it takes the archive's name, so that a failed or cancelled
// backup leaves no file, or the old one as it was. Reading checks the whole archive before
// anything is taken from it: names (no full path, no "..", no link), sizes against the
// manifest and a bound on what it unpacks to, and every entry's SHA-256.
#pragma once

#include "exchange/BackupManifest.h"
#include "exchange/BackupPlan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Told how far the work is, in bytes of `total`; false cancels it.
using BackupProgress = std::function<bool(uint64_t done, uint64_t total)>;

// An archive may unpack to at most this many times its own size and this much more: far
// above what a database compresses to, far below what a zip bomb unpacks to.
constexpr uint64_t kUnpackRatioBound = 100;
constexpr uint64_t kUnpackExtraBound = 64ull << 20;
// An archive of more entries than this is refused.
constexpr uint64_t kEntryCountBound = 1000000;

enum class BackupWriteStatus { Ok, Cancelled, NotRegular, OpenFailed, WriteFailed, CheckFailed };

struct BackupWriteResult {
    BackupWriteStatus status = BackupWriteStatus::WriteFailed;
    std::string detail;       // why it failed, a phrase for the user
    BackupManifest manifest;  // as written
    uint64_t bytes = 0;       // of the files backed up
    uint64_t archiveSize = 0; // of the archive written
};

// Writes the archive of `plan` to `path`, with `created` as the manifest's date. A symbolic
// link at `path` stays and the file it names is replaced.
BackupWriteResult BackupWrite(const BackupPlan& plan, const std::string& path,
                              const std::string& created, const BackupProgress& progress = {});

// An open archive, read only.
struct BackupArchive;
struct BackupArchiveClose {
    void operator()(BackupArchive* a) const;
};
using BackupArchivePtr = std::unique_ptr<BackupArchive, BackupArchiveClose>;

struct BackupOpenResult {
    BackupArchivePtr archive; // null when refused
    std::string reason;       // why it was refused, a phrase for the user
    BackupManifest manifest;
    uint64_t unpackedBytes = 0; // of every entry but the manifest
    uint64_t archiveSize = 0;
};

// Opens an archive and checks its form without reading the entries' contents: a zip file,
// whole; every entry's name safe and no link; the manifest readable and naming exactly the
// other entries with their sizes; the bound on what it unpacks to.
BackupOpenResult BackupOpen(const std::string& path);
// The same for an archive in memory (`data` must outlive the archive).
BackupOpenResult BackupOpenMemory(const void* data, size_t size);

// Reads entry `index` of the manifest's entries in pieces, each given to `sink` (false
// stops), checking its size and SHA-256; "" when it matches, else the reason.
std::string BackupEntryRead(BackupArchive& archive, const BackupManifest& manifest, size_t index,
                            const std::function<bool(const char* data, size_t size)>& sink);
// Reads every entry so; "" when every one matches, else the reason ("cancelled" when
// `progress` said to stop).
std::string BackupVerify(BackupArchive& archive, const BackupManifest& manifest,
                         const BackupProgress& progress = {}, uint64_t doneBefore = 0,
                         uint64_t total = 0);
