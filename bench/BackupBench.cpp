// Backup and restore against the system's own tools on the same files, in one run:
//   build/bench/backup_bench [photo megabytes, default 2000] [work folder, default /tmp]
// 1. 1,000 items with 4,000 files (each item's photo, two more views and a receipt, random
//    bytes as photos are): Backup and Restore Backup's engines beside `cp -r` of the folder,
//    `zip -0 -r` of it and `unzip` of that zip.
// 2. 1M records without photos: backup and restore of the database alone.
// Times are wall clock, the files in the page cache as they are just after being written. A
// backup and each restored file are flushed to the disk before they take their names.
#include "BenchData.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "exchange/BackupArchive.h"
#include "exchange/BackupRestore.h"
#include "settings/Settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        fprintf(stderr, "failed: %s\n", command.c_str());
        exit(1);
    }
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(1);
    }
}

struct Inventory {
    InventoryRecord* anchor = nullptr;
    Settings settings{};
    std::string database;
};

BackupPlan PlanOf(const Inventory& inv, const std::string& home) {
    BackupPlanInput in;
    in.anchor = inv.anchor;
    in.settings = &inv.settings;
    in.databasePath = inv.database;
    in.workingFolder = home;
    return BackupPlanBuild(in);
}

// Backs up, restores into a new folder, and prints both times; false on any failure.
bool BackupAndRestore(const char* what, const Inventory& inv, const std::string& home,
                      const std::string& work) {
    const std::string zip = work + "/backup-" + what + ".zip";
    const std::string into = work + "/restored-" + what;
    fs::remove(zip);
    fs::remove_all(into);
    fs::create_directories(into);
    BackupWriteResult written;
    const double backup =
        Seconds([&] { written = BackupWrite(PlanOf(inv, home), zip, "2027-01-04T10:00:00"); });
    if (written.status != BackupWriteStatus::Ok) {
        fprintf(stderr, "backup failed: %s\n", written.detail.c_str());
        return false;
    }
    RestoreResult restored;
    const double restore = Seconds([&] {
        BackupOpenResult opened = BackupOpen(zip);
        if (!opened.archive) {
            restored.reason = opened.reason;
            return;
        }
        restored = BackupRestore(*opened.archive, opened.manifest, into, false);
    });
    if (!restored.ok) {
        fprintf(stderr, "restore failed: %s\n", restored.reason.c_str());
        return false;
    }
    const double mb = static_cast<double>(written.bytes) / 1e6;
    printf("%-28s %8.0f MB  %6zu files  backup %6.2f s (%4.0f MB/s)  restore %6.2f s "
           "(%4.0f MB/s)  archive %.0f MB\n",
           what, mb, written.manifest.entries.size(), backup, mb / backup, restore, mb / restore,
           static_cast<double>(written.archiveSize) / 1e6);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? atol(argv[1]) : 2000;
    const std::string work = (argc > 2 ? std::string(argv[2]) : std::string("/tmp")) +
                             "/tavimo-backup-bench-" + std::to_string(getpid());
    const std::string home = work + "/home";
    fs::create_directories(home + "/photos");

    // 1,000 items, four files each.
    constexpr int kItems = 1000;
    const size_t fileSize = static_cast<size_t>(megabytes) * 1000000 / (4 * kItems);
    std::mt19937_64 random(29);
    std::string bytes(fileSize, '\0');
    Inventory photos;
    SettingsSetDefaults(photos.settings);
    strcpy(photos.settings.MediaDirectory, "photos");
    photos.database = home + "/house.tav";
    std::string db;
    for (int i = 0; i < kItems; ++i) {
        const std::string stem = "item" + std::to_string(i);
        for (const char* suffix : {".jpg", "-2.jpg", "_serial.jpg", "-receipt.pdf"}) {
            for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
                const uint64_t v = random();
                memcpy(&bytes[at], &v, 8);
            }
            WriteBytes(home + "/photos/" + stem + suffix, bytes);
        }
        db += "Item " + std::to_string(i) + "^S" + std::to_string(i) +
              "^100.00^80.00^1^Jan^2020^Shop^^^1^1 year^Maker^^^^" + stem + ".jpg^1^0^0^0^0\n";
    }
    WriteBytes(photos.database, db);
    Settings saved = photos.settings;
    SettingsSave(saved, home + "/house.cnf", saved.WindowPlacement, photos.database);
    photos.anchor = DatabaseParse(db.data(), db.size(), photos.settings.SortKeys);
    printf("work folder %s, %d items, 4 files each of %zu bytes\n", work.c_str(), kItems, fileSize);
    Run("sync");

    if (!BackupAndRestore("1,000 items, 4,000 photos", photos, home, work)) return 1;
    Run("sync");
    const double cp = Seconds([&] { Run("cp -r '" + home + "' '" + work + "/cp-copy'"); });
    // The restore puts every file on the disk before it takes its place: cp -r and a sync.
    const double cpSync =
        Seconds([&] { Run("cp -r '" + home + "' '" + work + "/cp-copy2' && sync"); });
    const double zip0 = Seconds([&] { Run("cd '" + work + "' && zip -q -0 -r zip0.zip home"); });
    fs::create_directories(work + "/unzipped");
    const double unzip =
        Seconds([&] { Run("cd '" + work + "/unzipped' && unzip -q ../zip0.zip"); });
    printf("%-28s cp -r %6.2f s   cp -r && sync %6.2f s   zip -0 -r %6.2f s   unzip %6.2f s\n",
           "the same files", cp, cpSync, zip0, unzip);
    ListFreeAll(photos.anchor);
    fs::remove_all(work + "/cp-copy");
    fs::remove_all(work + "/cp-copy2");
    fs::remove_all(work + "/unzipped");
    fs::remove_all(work + "/restored-1,000 items, 4,000 photos");
    fs::remove(work + "/zip0.zip");
    fs::remove(work + "/backup-1,000 items, 4,000 photos.zip");

    // 1M records, no photos.
    const std::string bigHome = work + "/big";
    fs::create_directories(bigHome);
    Inventory big;
    SettingsSetDefaults(big.settings);
    big.database = bigHome + "/house.tav";
    const std::string text = BenchDatabaseText(1000000);
    WriteBytes(big.database, text);
    SettingsSave(big.settings, bigHome + "/house.cnf", big.settings.WindowPlacement, big.database);
    big.anchor = DatabaseParse(text.data(), text.size(), big.settings.SortKeys);
    const bool ok = BackupAndRestore("1M records, no photos", big, bigHome, work);
    ListFreeAll(big.anchor);
    fs::remove_all(work);
    return ok ? 0 : 1;
}
