// The manifest of a backup archive ("manifest.json", its last entry): the name, size and
// SHA-256 of every other entry, which entries are the database, its settings and its sidecar,
// how many records the database held, and the files that records named but that were not
// there. Entry names are relative and lie in one of four folders, each restored to its own
// place in the folder a backup is restored into:
//   inventory/NAME   the database, its settings file and its sidecar: NAME in that folder
//   photos/PATH      files of the photo folder: photos/PATH there
//   files/PATH       files named by a path relative to the database's folder: PATH there
//   elsewhere/PATH   files named by a full path, /PATH: elsewhere/PATH there
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kManifestName = "manifest.json";
constexpr const char* kManifestFormat = "tavimo-backup";
constexpr int kManifestVersion = 1;
// The photo folder of a restored inventory, beside its database.
constexpr const char* kRestoredPhotoFolder = "photos";
// A manifest longer than this is refused unread.
constexpr uint64_t kManifestMaxBytes = 64ull << 20;

struct BackupEntry {
    std::string name;
    uint64_t size = 0;
    std::string sha256; // 64 lowercase hexadecimal digits
};

// A file that a record names but that was not there to back up.
struct BackupMissing {
    std::string record; // the record's Item, UTF-8
    std::string file;   // the path it was looked for at
};

struct BackupManifest {
    std::string created;  // when the backup was made, "YYYY-MM-DDTHH:MM:SS"
    std::string database; // entry names; sidecar is empty when the database had none
    std::string settings;
    std::string sidecar;
    uint64_t records = 0;
    std::vector<BackupEntry> entries; // every entry but the manifest, in archive order
    std::vector<BackupMissing> missing;
};

// The manifest's JSON text.
std::string ManifestFormat(const BackupManifest& manifest);

struct ManifestParseResult {
    bool ok = false;
    BackupManifest manifest;
    std::string error; // what is wrong, a phrase for the user, when not ok
};
// Reads a manifest, checking its form: every entry name safe (EntryNameCheck) and given once,
// sizes whole numbers, checksums 64 hexadecimal digits, the database and settings among the
// entries, a sidecar too when named. Never throws.
ManifestParseResult ManifestParse(std::string_view text);

enum class EntryNameProblem {
    None,
    Absolute, // begins with "/" or "\", or a drive letter
    DotDot,   // a part of it is ".."
    Unusual,  // empty, an empty or "." part, a control character or a backslash, not UTF-8,
              // or outside the four folders above
};
EntryNameProblem EntryNameCheck(std::string_view name);
// Where an entry goes, relative to the folder restored into: "inventory/house.tav" is
// "house.tav", "files/a/b.jpg" is "a/b.jpg", photos/ and elsewhere/ keep their folder. The
// name must have passed EntryNameCheck.
std::string EntryTargetPath(std::string_view name);

// True when `text` is valid UTF-8 (no overlong forms, no surrogates).
bool Utf8Valid(std::string_view text);
