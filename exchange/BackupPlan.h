// What a backup holds: the database file as saved, its settings file, its sidecar when it has
// one, and every file of every record (its photo and the files that go with it), each under
// the entry name it is restored from (exchange/BackupManifest.h). A record's files are its
// Photo and the files of its stem (settings/ItemFiles.h), each folder read once. Files that records
// name but that are not there are listed, not fatal.
#pragma once

#include "db/InventoryRecord.h"
#include "exchange/BackupManifest.h"
#include "settings/Settings.h"

#include <string>
#include <vector>

struct BackupSource {
    std::string path;   // the file on disk
    std::string name;   // its entry name
    bool store = false; // stored as it is (photos, receipts) rather than compressed
};

struct BackupPlan {
    std::vector<BackupSource> sources; // the database, settings and sidecar first
    BackupManifest manifest;           // names, records and missing files; no entries yet
};

struct BackupPlanInput {
    InventoryRecord* anchor = nullptr;
    const Settings* settings = nullptr;
    std::string databasePath;
    std::string sidecarPath;   // where the sidecar would be; left out when no file is there
    std::string workingFolder; // where the process's relative paths start
};

BackupPlan BackupPlanBuild(const BackupPlanInput& input);

// The entry name of a file that a record names as `photo` (the Photo field), `file` being
// one of its files (in the photo's folder): "photos/NAME" for a name without a folder,
// "files/PATH" for a path relative to the database's folder that stays inside it,
// "elsewhere/PATH" for the full path `absolute` of anything else. Empty when no safe name
// can be made (a name that is not UTF-8).
std::string BackupEntryNameFor(const std::string& photo, const std::string& file,
                               const std::string& absolute);
