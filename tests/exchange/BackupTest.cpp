// Backup archives: what goes in, the manifest, the round trip into another folder, cancel and
// failure, and every kind of archive a restore refuses, each made by hand.
#include "db/DatabaseFile.h"
#include "db/TestRecords.h"
#include "exchange/BackupArchive.h"
#include "exchange/BackupRestore.h"
#include "exchange/Sha256.h"
#include "settings/Media.h"
#include "settings/Settings.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every path under `dir`, relative to it, sorted.
std::vector<std::string> Tree(const std::string& dir) {
    std::vector<std::string> out;
    // Folders are listed as well as files, and so are names that begin with a dot, so a working
    // folder or partial file left behind shows in the comparisons.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        out.push_back(fs::relative(e.path(), dir).string());
    // The iteration order of a folder is unspecified; sorting lets the result be compared with a
    // fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

// A zip made entry by entry: name, contents, and its Unix file type.
struct HandEntry {
    std::string name;
    std::string data;
    // Entries that give no type are regular files; the symbolic link case sets its own.
    mode_t type = S_IFREG;
};

void ZipWrite(const std::string& path, const std::vector<HandEntry>& entries) {
    int error = 0;
    // Truncating lets one path be written again for each case without entries of the earlier
    // archive staying in it.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const HandEntry& e : entries) {
        // The zero says that libzip does not own the buffer. It reads the bytes when the archive
        // is closed, so the entries must stay alive until then.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        const zip_int64_t at = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(at, 0) << e.name;
        // Zip keeps the Unix mode in the upper 16 bits of the external attributes. A regular file
        // gets octal 0100644 there; with S_IFLNK the entry is a symbolic link whose contents are
        // its target.
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX,
                                         (e.type | 0644u) << 16);
    }
    // The archive is written here, so a source that cannot be read or a full disk shows up at this
    // call and not at the adds.
    ASSERT_EQ(zip_close(za), 0);
}

// The manifest of `files` (entry name, contents) with the first as the database and the
// second as its settings.
std::string ManifestOf(const std::vector<HandEntry>& files) {
    // At least two files are needed, as the first two are read by index. Sizes and checksums come
    // from the contents passed in, so a test that changes an entry afterwards gets an archive that
    // disagrees with its manifest.
    BackupManifest m;
    m.created = "2027-01-04T10:00:00";
    m.database = files[0].name;
    m.settings = files[1].name;
    m.records = 1;
    for (const HandEntry& f : files)
        m.entries.push_back({f.name, f.data.size(), Sha256Hex(f.data)});
    return ManifestFormat(m);
}

// The order counts: ManifestOf takes the first as the database and the second as the settings, and
// the tests alter the third.
const std::vector<HandEntry> kGoodFiles = {
    {"inventory/house.tav", "Camera^^^^^^^^^^^^^^^^camera.jpg^^^^^\n"},
    {"inventory/house.cnf", "settings\n\r"},
    {"photos/camera.jpg", "JPEG"},
};

std::vector<HandEntry> WithManifest(std::vector<HandEntry> files) {
    // The manifest is made before it is added, so it does not list itself, and it becomes the last
    // entry. The vector is a copy, which leaves the shared good files unchanged.
    files.push_back({kManifestName, ManifestOf(files)});
    return files;
}

class BackupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SettingsSetDefaults(settings);
        // The photo folder is a full path inside home, which is why a restore elsewhere has to
        // name a new one in the settings.
        strcpy(settings.MediaDirectory, (home + "/photos").c_str());
        fs::create_directories(home + "/photos");
        fs::create_directories(home + "/receipts");
        // 3000 bytes and the six of the word make 3006, the bulk of the bytes that the cancel test
        // counts.
        WriteFile(home + "/photos/camera.jpg", std::string(3000, '\xff') + "camera");
        // No record names this file. It is expected in the backup as a further view of camera.jpg,
        // found through its name.
        WriteFile(home + "/photos/camera-2.jpg", "second view");
        WriteFile(home + "/receipts/tv.pdf", "%PDF-1.4 receipt");
        WriteFile(home + "/house.tavx", "{\"owner\": \"Ann\"}\n");
        anchor = ListInsert(anchor, MakeRecord({{0, "Camera"}, {kFieldPhoto, "camera.jpg"}}),
                            DefaultSettings().SortKeys);
        anchor = ListInsert(anchor, MakeRecord({{0, "Lens"}, {kFieldPhoto, "camera.jpg"}}),
                            DefaultSettings().SortKeys);
        anchor = ListInsert(anchor, MakeRecord({{0, "TV"}, {kFieldPhoto, "receipts/tv.pdf"}}),
                            DefaultSettings().SortKeys);
        // This photo is not created, so it is the one file the manifest has to report as missing.
        anchor = ListInsert(anchor, MakeRecord({{0, "Piano"}, {kFieldPhoto, "piano.jpg"}}),
                            DefaultSettings().SortKeys);
        ASSERT_EQ(DatabaseSave(database, anchor), SaveResult::Ok);
        const int placement[kPlacementCount] = {0, 400, 600, 10, 20};
        // The placement goes into the settings in memory as well as into the saved file, so that
        // formatting the settings later gives the same bytes as house.cnf.
        std::copy(placement, placement + kPlacementCount, settings.WindowPlacement);
        ASSERT_TRUE(SettingsSave(settings, home + "/house.cnf", placement, database));
    }
    void TearDown() override { ListFreeAll(anchor); }

    BackupPlan Plan() {
        // Each call plans anew from the list and the disk, so a test that removes a file gets a
        // different plan before and after.
        BackupPlanInput in;
        in.anchor = anchor;
        in.settings = &settings;
        in.databasePath = database;
        in.sidecarPath = home + "/house.tavx";
        in.workingFolder = home;
        return BackupPlanBuild(in);
    }

    // The order of these members matters: home is built from dir, and database from home. The
    // archive lies beside home and not in it, so writing it does not change the tree of home.
    TempDir dir{"tavimo-backup"};
    std::string home = dir.path() + "/home";
    std::string database = home + "/house.tav";
    std::string archive = dir.path() + "/house-2027-01-04.zip";
    Settings settings{};
    InventoryRecord* anchor = nullptr;
};

TEST_F(BackupTest, TheManifestListsEveryFileWithItsSizeAndChecksumAndTheMissingOnes) {
    const BackupWriteResult w = BackupWrite(Plan(), archive, "2027-01-04T10:00:00");
    ASSERT_EQ(w.status, BackupWriteStatus::Ok) << w.detail;
    const BackupManifest& m = w.manifest;
    EXPECT_EQ(m.records, 4u);
    EXPECT_EQ(m.database, "inventory/house.tav");
    EXPECT_EQ(m.settings, "inventory/house.cnf");
    EXPECT_EQ(m.sidecar, "inventory/house.tavx");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"inventory/house.tav", database},
        {"inventory/house.cnf", home + "/house.cnf"},
        {"inventory/house.tavx", home + "/house.tavx"},
        {"photos/camera.jpg", home + "/photos/camera.jpg"},
        {"photos/camera-2.jpg", home + "/photos/camera-2.jpg"},
        {"files/receipts/tv.pdf", home + "/receipts/tv.pdf"},
    };
    // Camera and Lens share their photo: it is stored once. The order is the table's.
    ASSERT_EQ(m.entries.size(), expected.size());
    // Looked up by name, so the order of the entries is not compared. With equal counts and each
    // expected name found, there is no room for an extra entry.
    std::map<std::string, BackupEntry> byName;
    for (const BackupEntry& e : m.entries) byName[e.name] = e;
    for (const auto& [name, path] : expected) {
        // The check comes before the lookups because the map's operator[] would quietly add an
        // empty entry for an absent name.
        ASSERT_TRUE(byName.count(name)) << name;
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(byName[name].size, bytes.size()) << name;
        EXPECT_EQ(byName[name].sha256, Sha256Hex(bytes)) << name;
    }
    ASSERT_EQ(m.missing.size(), 1u);
    EXPECT_EQ(m.missing[0].record, "Piano");
    // The missing file is reported under its resolved path in the photo folder, not as the bare
    // piano.jpg of the record.
    EXPECT_EQ(m.missing[0].file, home + "/photos/piano.jpg");
    // The byte count is the sum of the sizes before compression, over the listed files; the
    // manifest itself is not in it.
    EXPECT_EQ(w.bytes, [&] {
        uint64_t n = 0;
        for (const auto& e : m.entries) n += e.size;
        return n;
    }());

    // The manifest inside is the same, the last entry; photos are stored, texts compressed.
    int error = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(za, nullptr);
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // Entries are numbered from 0, so the last one is at count - 1.
    EXPECT_STREQ(zip_get_name(za, static_cast<zip_uint64_t>(count - 1), 0), kManifestName);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, "photos/camera.jpg", 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    ASSERT_EQ(zip_stat(za, "inventory/house.tav", 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    // Discarding closes the archive without writing, as it was opened just to look at.
    zip_discard(za);
    const BackupOpenResult opened = BackupOpen(archive);
    ASSERT_TRUE(opened.archive) << opened.reason;
    EXPECT_EQ(opened.manifest.entries.size(), m.entries.size());
    EXPECT_EQ(opened.manifest.missing.size(), 1u);
}

TEST_F(BackupTest, RestoredIntoAnEmptyFolderEveryFileIsEqualAndThePhotosResolve) {
    ASSERT_EQ(BackupWrite(Plan(), archive, "2027-01-04T10:00:00").status, BackupWriteStatus::Ok);
    const std::string there = dir.path() + "/elsewhere machine";
    fs::create_directories(there);
    BackupOpenResult opened = BackupOpen(archive);
    ASSERT_TRUE(opened.archive) << opened.reason;
    const RestoreResult r = BackupRestore(*opened.archive, opened.manifest, there, false);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.databasePath, there + "/house.tav");
    // Six files are the six entries of the manifest; the manifest is not restored as a file of its
    // own.
    EXPECT_EQ(r.files, 6u);
    // Eight paths: six files and two folders. The inventory/ and files/ parts of the entry names
    // are gone, photos/ stays.
    EXPECT_EQ(Tree(there),
              (std::vector<std::string>{"house.cnf", "house.tav", "house.tavx", "photos",
                                        "photos/camera-2.jpg", "photos/camera.jpg", "receipts",
                                        "receipts/tv.pdf"}));
    // house.cnf is left out here because the restore rewrites it; it is compared on its own below.
    for (const char* name :
         {"house.tav", "house.tavx", "photos/camera.jpg", "photos/camera-2.jpg", "receipts/tv.pdf"})
        EXPECT_EQ(ReadFile(there + "/" + name), ReadFile(home + "/" + name)) << name;

    // The settings are the same but for the database they name and the photo folder.
    Settings restored{};
    SettingsLoad(there + "/house.cnf", restored);
    EXPECT_STREQ(restored.LastDatabase, (there + "/house.tav").c_str());
    EXPECT_STREQ(restored.MediaDirectory, (there + "/photos").c_str());
    // The expected file is the original settings with the restored photo folder put in, formatted
    // for the new database path. Any other changed setting makes the bytes differ.
    Settings expected = settings;
    strcpy(expected.MediaDirectory, restored.MediaDirectory);
    EXPECT_EQ(ReadFile(there + "/house.cnf"), SettingsFormat(expected, there + "/house.tav"));
    // Shows that the settings in memory are what was backed up; without this the comparison above
    // could rest on a wrong starting point.
    EXPECT_EQ(SettingsFormat(settings, database), ReadFile(home + "/house.cnf"));
    for (const char* photo : {"camera.jpg", "receipts/tv.pdf"}) {
        const std::string path = PhotoPathResolve(photo, restored, r.databasePath, "/");
        EXPECT_TRUE(PhotoReadable(path)) << photo << " at " << path;
        // Home still holds the same photos, so being readable is not enough: the path must also
        // begin with the new folder.
        EXPECT_TRUE(path.starts_with(there)) << path;
    }
}

TEST_F(BackupTest, CancelOrFailureLeavesNoFileOrTheOldOneAndNothingBeside) {
    // Cancel at any stage: while files are read and while the archive is read back.
    for (const uint64_t stopAt : {uint64_t{1}, uint64_t{6000}}) {
        // Starting from 0 makes the later comparison fail too if the progress function is not
        // called.
        uint64_t total = 0;
        BackupWriteResult w = BackupWrite(Plan(), archive, "x", [&](uint64_t done, uint64_t all) {
            total = all;
            // Returning false asks for the cancel. With 1 that is at the first report of any byte;
            // with 6000 the work is well under way.
            return done < stopAt;
        });
        EXPECT_EQ(w.status, BackupWriteStatus::Cancelled) << stopAt;
        EXPECT_GT(total, stopAt);
        // The one path more is home itself. A partial archive left beside it would raise the
        // count.
        EXPECT_EQ(Tree(dir.path()).size(), Tree(home).size() + 1) << "only home/ beside";
        EXPECT_FALSE(Exists(archive));
    }
    // Over an old archive: a failure keeps it.
    WriteFile(archive, "old backup");
    // The plan is made while camera-2.jpg exists and the file is removed before the write, so the
    // write meets a planned file that is gone. A plan made afterwards would not list it.
    BackupPlan plan = Plan();
    ASSERT_EQ(unlink((home + "/photos/camera-2.jpg").c_str()), 0);
    const BackupWriteResult w = BackupWrite(plan, archive, "x");
    EXPECT_EQ(w.status, BackupWriteStatus::WriteFailed);
    EXPECT_NE(w.detail.find("camera-2.jpg"), std::string::npos) << w.detail;
    EXPECT_EQ(ReadFile(archive), "old backup");
    // Two more this time: home itself and the old archive.
    EXPECT_EQ(Tree(dir.path()).size(), Tree(home).size() + 2);
    // Never over a file it holds.
    const std::string db = ReadFile(database);
    // This plan is made after the photo was removed, so the refusal comes from the target being
    // the database.
    const BackupWriteResult over = BackupWrite(Plan(), database, "x");
    EXPECT_EQ(over.status, BackupWriteStatus::WriteFailed);
    EXPECT_NE(over.detail.find("one of the files the backup holds"), std::string::npos);
    EXPECT_EQ(ReadFile(database), db);
    // And a success replaces it, through a symbolic link to the file it names.
    WriteFile(home + "/photos/camera-2.jpg", "second view");
    ASSERT_EQ(symlink(archive.c_str(), (dir.path() + "/link.zip").c_str()), 0);
    ASSERT_EQ(BackupWrite(Plan(), dir.path() + "/link.zip", "x").status, BackupWriteStatus::Ok);
    EXPECT_TRUE(fs::is_symlink(dir.path() + "/link.zip"));
    // The old contents were plain text, so opening as a backup proves that the file behind the
    // link was replaced.
    EXPECT_TRUE(BackupOpen(archive).archive);
}

// A restore that fails leaves the folder as it was: here it held one file of its own.
void ExpectRefused(const std::string& zip, const std::string& reasonPart, const std::string& into) {
    // An archive may be refused on opening or during the restore. Whichever happens first gives
    // the reason, so a case need not say at which stage it fails.
    BackupOpenResult opened = BackupOpen(zip);
    std::string reason = opened.reason;
    if (opened.archive) {
        const RestoreResult r = BackupRestore(*opened.archive, opened.manifest, into, false);
        EXPECT_FALSE(r.ok);
        reason = r.reason;
    }
    EXPECT_NE(reason.find(reasonPart), std::string::npos) << "reason: " << reason;
    // The caller must have put mine.txt into the folder beforehand. The exact list also catches
    // folders made before the failure.
    EXPECT_EQ(Tree(into), std::vector<std::string>{"mine.txt"}) << reasonPart;
}

TEST_F(BackupTest, EachDangerousOrDamagedArchiveIsRefusedWithItsReasonAndNothingRestored) {
    const std::string into = dir.path() + "/into";
    fs::create_directories(into);
    WriteFile(into + "/mine.txt", "mine");
    const std::string zip = dir.path() + "/hand.zip";
    struct Case {
        const char* what;
        std::vector<HandEntry> entries;
        const char* reason;
    };
    std::vector<HandEntry> linked = kGoodFiles;
    // Changed before the manifest is made, so size and checksum agree and the entry's type is the
    // one thing wrong.
    linked[2] = {"photos/camera.jpg", "/etc/passwd", S_IFLNK};
    std::vector<HandEntry> lying = WithManifest(kGoodFiles);
    lying[2].data = "GIFS"; // the same size, other bytes than the manifest's checksum
    std::vector<HandEntry> unlisted = WithManifest(kGoodFiles);
    // Put in front so that the manifest stays the last entry, as in a backup the program writes.
    unlisted.insert(unlisted.begin(), {"photos/extra.jpg", "extra"});
    // The archives for "dot dot inside" and "absolute" hold no manifest, yet the reason expected
    // is the entry's name: names are judged before a missing manifest is reported.
    const std::vector<Case> cases = {
        {"dot dot", WithManifest({kGoodFiles[0], kGoodFiles[1], {"../evil", "x"}}), "\"..\""},
        {"dot dot inside", {{"photos/../../evil", "x"}}, "\"..\""},
        {"absolute", {{"/tmp/evil", "x"}}, "absolute path"},
        {"symbolic link", WithManifest(linked), "symbolic link"},
        {"wrong checksum", lying, "does not match its checksum"},
        {"not listed", unlisted, "not in its manifest"},
        {"no manifest", kGoodFiles, "no manifest"},
        {"not a backup", {{"manifest.json", "{\"format\": \"other\"}"}}, "not a Tavimo/2 backup"},
        {"into the restore's own folder",
         WithManifest({kGoodFiles[0], kGoodFiles[1], {"files/.tavimo-restore-1-x/a", "x"}}),
         "not one that Tavimo/2 writes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipWrite(zip, c.entries);
        ExpectRefused(zip, c.reason, into);
    }

    // Truncated: a good archive cut short, anywhere.
    ZipWrite(zip, WithManifest(kGoodFiles));
    const std::string whole = ReadFile(zip);
    // Cutting 10 bytes breaks the end record, at least 22 bytes long, by which a zip is read. Half
    // and 30 bytes lose it entirely. What is left still begins like a zip, hence a different
    // reason from the plain text below.
    for (const size_t keep : {whole.size() - 10, whole.size() / 2, size_t{30}}) {
        WriteFile(zip, whole.substr(0, keep));
        ExpectRefused(zip, "truncated", into);
    }
    WriteFile(zip, "not a zip at all");
    ExpectRefused(zip, "not a zip archive", into);

    // A stored entry whose bytes were changed after it was written fails its CRC.
    std::string flipped = whole;
    const size_t at = flipped.find("JPEG");
    // The search works because these four bytes lie uncompressed in the archive; were they
    // deflated, the test would stop here instead of changing some other byte.
    ASSERT_NE(at, std::string::npos);
    // JPEG becomes GPEG: the length and the headers stay right and just the contents disagree with
    // the stored CRC.
    flipped[at] = 'G';
    WriteFile(zip, flipped);
    ExpectRefused(zip, "checksum", into);
}

TEST_F(BackupTest, AZipBombIsRefusedBeforeAnythingIsRead) {
    // 100 MiB of zeros deflate to some 100 kB: far beyond the bound on what it may unpack to.
    const std::string zip = dir.path() + "/bomb.zip";
    const std::string into = dir.path() + "/into";
    fs::create_directories(into);
    WriteFile(into + "/mine.txt", "mine");
    int error = 0;
    zip_t* za = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    // Declared before the archive is closed and kept to the end of the test, as libzip reads the
    // buffer at zip_close.
    const std::string zeros(100u << 20, '\0');
    zip_file_add(za, "photos/zeros.jpg", zip_source_buffer(za, zeros.data(), zeros.size(), 0), 0);
    // The manifest is honest about the zeros, but the two other files it lists are not in the
    // archive. The expected reason shows that the size bound is checked before that.
    const std::string manifest =
        ManifestOf({kGoodFiles[0], kGoodFiles[1], {"photos/zeros.jpg", zeros}});
    zip_file_add(za, kManifestName, zip_source_buffer(za, manifest.data(), manifest.size(), 0), 0);
    ASSERT_EQ(zip_close(za), 0);
    // Makes sure the zeros really were compressed: less than 1 MiB stands for 100 MiB.
    EXPECT_LT(fs::file_size(zip), 1u << 20);
    ExpectRefused(zip, "zip bomb", into);
}

TEST_F(BackupTest, AFileAlreadyThereIsReplacedOnlyWhenAllowed) {
    ASSERT_EQ(BackupWrite(Plan(), archive, "x").status, BackupWriteStatus::Ok);
    const std::string there = dir.path() + "/there";
    fs::create_directories(there + "/photos");
    WriteFile(there + "/photos/camera.jpg", "someone else's camera");
    BackupOpenResult opened = BackupOpen(archive);
    ASSERT_TRUE(opened.archive);
    // Just the one clashing file is reported, by its place in the target folder; the photos folder
    // being there already is no clash.
    EXPECT_EQ(RestoreExisting(opened.manifest, there),
              std::vector<std::string>{"photos/camera.jpg"});
    RestoreResult r = BackupRestore(*opened.archive, opened.manifest, there, false);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("is there already"), std::string::npos) << r.reason;
    // The refusal comes before the other five files are written, so none of them appears.
    EXPECT_EQ(Tree(there), (std::vector<std::string>{"photos", "photos/camera.jpg"}));
    EXPECT_EQ(ReadFile(there + "/photos/camera.jpg"), "someone else's camera");
    // The same opened archive is used again, so a refused restore must leave it usable.
    r = BackupRestore(*opened.archive, opened.manifest, there, true);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(ReadFile(there + "/photos/camera.jpg"), ReadFile(home + "/photos/camera.jpg"));
    // The six files and the folders photos and receipts.
    EXPECT_EQ(Tree(there).size(), 8u) << "no hidden folder left";
}

TEST_F(BackupTest, ADatabaseWithoutSettingsIsRestoredWithSettingsThatFindItsPhotos) {
    // Removed before the plan is made, so the backup goes ahead and lists the settings as missing,
    // unlike a file that vanishes after planning.
    ASSERT_EQ(unlink((home + "/house.cnf").c_str()), 0);
    const BackupWriteResult w = BackupWrite(Plan(), archive, "x");
    ASSERT_EQ(w.status, BackupWriteStatus::Ok) << w.detail;
    EXPECT_EQ(w.manifest.settings, "");
    ASSERT_FALSE(w.manifest.missing.empty());
    // The settings come first among the missing, ahead of the Piano's photo.
    EXPECT_EQ(w.manifest.missing[0].file, home + "/house.cnf");
    const std::string there = dir.path() + "/there";
    fs::create_directories(there);
    BackupOpenResult opened = BackupOpen(archive);
    ASSERT_TRUE(opened.archive) << opened.reason;
    ASSERT_TRUE(BackupRestore(*opened.archive, opened.manifest, there, false).ok);
    Settings restored{};
    // The backup held no settings, so this file was made by the restore; it has to name the new
    // database and lead to the photos.
    SettingsLoad(there + "/house.cnf", restored);
    EXPECT_STREQ(restored.LastDatabase, (there + "/house.tav").c_str());
    EXPECT_TRUE(PhotoReadable(PhotoPathResolve("camera.jpg", restored, there + "/house.tav", "/")));
}

TEST(BackupNames, EntryNamesAreCheckedAndMappedToTheirPlaces) {
    // Backslashes count as separators and a drive letter as absolute. ".." is refused just as a
    // whole part of the path, so "photos/..x" passes. A bare name, a folder below inventory, an
    // empty or "." part, a control byte and invalid UTF-8 are unusual.
    const std::vector<std::pair<std::string, EntryNameProblem>> names = {
        {"inventory/house.tav", EntryNameProblem::None},
        {"photos/sub/cam era.jpg", EntryNameProblem::None},
        {"elsewhere/pics/x.jpg", EntryNameProblem::None},
        {"/etc/passwd", EntryNameProblem::Absolute},
        {"\\evil", EntryNameProblem::Absolute},
        {"C:evil", EntryNameProblem::Absolute},
        {"..", EntryNameProblem::DotDot},
        {"photos/../x", EntryNameProblem::DotDot},
        {"photos\\..\\x", EntryNameProblem::DotDot},
        {"photos/x/..", EntryNameProblem::DotDot},
        {"photos/..x", EntryNameProblem::None},
        {"", EntryNameProblem::Unusual},
        {"house.tav", EntryNameProblem::Unusual},
        {"inventory/sub/house.tav", EntryNameProblem::Unusual},
        {"photos/", EntryNameProblem::Unusual},
        {"photos//x", EntryNameProblem::Unusual},
        {"photos/./x", EntryNameProblem::Unusual},
        {"photos/a\nb", EntryNameProblem::Unusual},
        {"photos/\xff.jpg", EntryNameProblem::Unusual},
    };
    for (const auto& [name, problem] : names)
        EXPECT_EQ(EntryNameCheck(name), problem) << "\"" << name << "\"";
    // inventory/ and files/ are dropped on the way out, while photos/ and elsewhere/ remain as
    // folders.
    EXPECT_EQ(EntryTargetPath("inventory/house.tav"), "house.tav");
    EXPECT_EQ(EntryTargetPath("files/receipts/a.pdf"), "receipts/a.pdf");
    EXPECT_EQ(EntryTargetPath("photos/a.jpg"), "photos/a.jpg");
    EXPECT_EQ(EntryTargetPath("elsewhere/pics/a.jpg"), "elsewhere/pics/a.jpg");

    // Where a record's file goes, by how its Photo field names it.
    const std::vector<std::array<std::string, 4>> files = {
        {"cam.jpg", "/h/photos/cam-2.jpg", "/h/photos/cam-2.jpg", "photos/cam-2.jpg"},
        {"sub/cam.jpg", "sub/cam.jpg", "/h/sub/cam.jpg", "files/sub/cam.jpg"},
        {"./sub/../cam.jpg", "cam.jpg", "/h/cam.jpg", "files/cam.jpg"},
        {"../pics/cam.jpg", "../pics/cam.jpg", "/pics/cam.jpg", "elsewhere/pics/cam.jpg"},
        {"/pics/cam.jpg", "/pics/cam_2.jpg", "/pics/cam_2.jpg", "elsewhere/pics/cam_2.jpg"},
        {"cam.jpg", "/h/photos/\xff.jpg", "/h/photos/\xff.jpg", ""},
    };
    // The file found gives the last part of the name, so cam.jpg met as cam-2.jpg is stored as
    // cam-2.jpg. A path that climbs out or is absolute goes under elsewhere/, and a name that is
    // not UTF-8 gets an empty result.
    for (const auto& [photo, file, absolute, name] : files)
        EXPECT_EQ(BackupEntryNameFor(photo, file, absolute), name) << photo;
}

TEST(BackupSpace, MoreThanTheFreeSpaceIsRefused) {
    EXPECT_EQ(RestoreSpaceProblem(1000, 10u << 20), "");
    // Needing exactly the 10 MiB that are free is refused too, so some room has to remain.
    EXPECT_NE(RestoreSpaceProblem(10u << 20, 10u << 20).find("more than the"), std::string::npos);
    EXPECT_GT(RestoreSpaceAvailable("/tmp"), 0u);
}

TEST(BackupArchiveMemory, AnArchiveInMemoryOpensAsFromAFile) {
    TempDir dir("tavimo-backup-memory");
    ZipWrite(dir.path() + "/a.zip", WithManifest(kGoodFiles));
    // Declared before the opened archive and so destroyed after it; the bytes stay valid for as
    // long as the archive may read them.
    const std::string bytes = ReadFile(dir.path() + "/a.zip");
    BackupOpenResult opened = BackupOpenMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(opened.archive) << opened.reason;
    // An empty string means that no problem was found.
    EXPECT_EQ(BackupVerify(*opened.archive, opened.manifest), "");
}

} // namespace
