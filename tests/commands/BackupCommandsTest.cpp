// File > Backup... and File > Restore Backup... through their questions and dialogs, and the
// reminder at open.
#include "commands/BackupCommands.h"

#include "commands/FileCommands.h"
#include "db/DatabaseFile.h"
#include "db/TestRecords.h"
#include "exchange/BackupArchive.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Opens a small inventory for each test: five records, a settings file and a photo folder with two
// files. The piano's photo is left out on purpose, so a backup has something to report as missing.
class BackupCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // Fixes today's date, which goes into the offered archive name and the sidecar.
        BackupClockSet([] { return LocalNoon(2027, 1, 4); });
        fs::create_directories(Path("home/photos"));
        WriteFile(Path("home/photos/camera.jpg"), "camera photo");
        WriteFile(Path("home/photos/camera-receipt.pdf"), "%PDF receipt");
        std::string db;
        for (int i = 0; i < 3; ++i) db += "Item " + std::to_string(i) + "^^^^^^^^^^^^^^^^^^^^^\n";
        db += "Camera^^^^^^^^^^^^^^^^camera.jpg^^^^^\n";
        db += "Piano^^^^^^^^^^^^^^^^piano.jpg^^^^^\n";
        WriteFile(Path("home/house.tav"), db);
        Settings s{};
        SettingsSetDefaults(s);
        // A relative folder, which is looked up beside the database: the missing photo is later
        // reported with a full path ending in /photos/piano.jpg.
        strcpy(s.MediaDirectory, "photos");
        ASSERT_TRUE(
            SettingsSave(s, Path("home/house.cnf"), s.WindowPlacement, Path("home/house.tav")));
        // Answers for file dialogs are queued before the command that will ask. Opening through
        // the real command also sets up the file name, settings and sidecar that the backup works
        // from.
        ws.FileNext(Path("home/house.tav"));
        FileOpenCommand(ctx);
        ASSERT_EQ(ListCount(doc.anchor), 5);
        ws.events.clear();
    }
    void TearDown() override {
        // The clock is set outside the fixture object, so the fixed date would otherwise carry
        // over into later tests.
        BackupClockSet(nullptr);
        ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    TestDocument t;
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    TempDir tmp{"tavimo-backup-cmd"};
    const std::string dir = tmp.path();
    std::string oldCwd;
};

} // namespace

TEST_F(BackupCommandsTest, BackupOffersTheDatedNameTellsWhatItHoldsAndKeepsTheFlag) {
    // No file name stands for a cancelled dialog. The command gives false, but the name it offered
    // is on record and can be checked.
    ws.FileNext(std::nullopt);
    EXPECT_FALSE(BackupCommand(ctx));
    ASSERT_EQ(ws.Of("save").size(), 1u);
    EXPECT_EQ(ws.Of("save")[0].detail, Path("home/house-2027-01-04.zip"));
    EXPECT_TRUE(ws.Of("question").empty()) << "nothing unsaved, nothing asked";

    // A name without an extension gets ".zip".
    ws.FileNext(Path("away/copy"));
    fs::create_directories(Path("away"));
    ASSERT_TRUE(BackupCommand(ctx));
    EXPECT_FALSE(doc.modified);
    const std::vector<std::string> messages = ws.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& text = messages[0];
    // Three plain items, Camera and Piano make five records. The four files are the database, its
    // settings and the two files in the photo folder.
    EXPECT_NE(text.find("Backed up 5 records and 4 files ("), std::string::npos) << text;
    EXPECT_NE(text.find(") to:\n" + Path("away/copy.zip") + "\n\nIt was read back"),
              std::string::npos);
    // A missing photo does not fail the backup; it is listed in the message under the record that
    // names it.
    EXPECT_NE(text.find("not found and are not in the backup:\n  Piano: /"), std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("/photos/piano.jpg")) << text;
    EXPECT_EQ(ws.Of("warning").size(), 0u);
    // The sidecar keeps the date and the folder; the next backup starts there.
    EXPECT_EQ(doc.sidecar.String(kSidecarLastBackup), "2027-01-04");
    EXPECT_NE(ReadFile(Path("home/house.tavx")).find(Path("away")), std::string::npos);
    ws.FileNext(std::nullopt);
    BackupCommand(ctx);
    EXPECT_EQ(ws.Of("save").back().detail, Path("away/house-2027-01-04.zip"));

    // An archive there already is replaced only after Yes.
    ws.FileNext(Path("away/copy.zip"));
    ws.AnswerNext(Answer::Cancel);
    // The archive is read before the command runs, so the last check compares its bytes from
    // before and after the refusal.
    const std::string before = ReadFile(Path("away/copy.zip"));
    EXPECT_FALSE(BackupCommand(ctx));
    EXPECT_EQ(ws.Of("question").back().text,
              Path("away/copy.zip") + " exists. Replace it with the new backup?");
    EXPECT_EQ(ReadFile(Path("away/copy.zip")), before);
}

TEST_F(BackupCommandsTest, UnsavedChangesAreAskedAboutFirstAndCancelMakesNoBackup) {
    // The sixth record exists in memory only, so the file and the document now differ.
    doc.anchor = ListInsert(doc.anchor, MakeItem("Bicycle"), doc.settings.SortKeys);
    doc.modified = true;
    ws.AnswerNext(Answer::Cancel);
    EXPECT_FALSE(BackupCommand(ctx));
    ASSERT_EQ(ws.Of("question").size(), 1u);
    EXPECT_EQ(ws.Of("question")[0].text, kBackupUnsavedText);
    EXPECT_TRUE(ws.Of("save").empty()) << "no file dialog";
    EXPECT_TRUE(doc.modified) << "nothing saved, nothing discarded";
    EXPECT_EQ(ListCount(doc.anchor), 6);

    // Enter saves first and the backup follows, which is why the record turns up in the database
    // file and the manifest counts six records.
    ws.AnswerNext(Answer::Enter);
    ws.FileNext(Path("home/now.zip"));
    ASSERT_TRUE(BackupCommand(ctx));
    EXPECT_FALSE(doc.modified);
    EXPECT_NE(ReadFile(Path("home/house.tav")).find("Bicycle"), std::string::npos);
    BackupOpenResult opened = BackupOpen(Path("home/now.zip"));
    ASSERT_TRUE(opened.archive);
    EXPECT_EQ(opened.manifest.records, 6u);
}

TEST_F(BackupCommandsTest, RestoreIntoAnotherFolderOpensTheRestoredInventory) {
    ws.FileNext(Path("home/b.zip"));
    ASSERT_TRUE(BackupCommand(ctx));
    fs::create_directories(Path("other"));
    ws.events.clear();
    // Two dialogs follow each other, first for the archive and then for the target folder, so the
    // answers must be queued in that order.
    ws.FileNext(Path("home/b.zip"));
    ws.FileNext(Path("other"));
    ASSERT_TRUE(RestoreBackupCommand(ctx));
    EXPECT_EQ(doc.currentFileName, Path("other/house.tav"));
    EXPECT_EQ(ListCount(doc.anchor), 5);
    EXPECT_FALSE(doc.modified);
    // The media folder now points into the restored copy, so its photos are not looked up in the
    // old home folder.
    EXPECT_STREQ(doc.settings.MediaDirectory, Path("other/photos").c_str());
    EXPECT_EQ(ReadFile(Path("other/photos/camera-receipt.pdf")), "%PDF receipt");
    ASSERT_EQ(ws.Of("info").size(), 1u);
    EXPECT_NE(ws.Of("info")[0].text.find("Restored 5 records and 4 files"), std::string::npos)
        << ws.Of("info")[0].text;
    // The folder dialog chose a folder.
    ASSERT_EQ(ws.Of("open").size(), 2u);

    // Into the same folder again: the files there are named, and No restores nothing.
    WriteFile(Path("other/photos/camera.jpg"), "changed");
    ws.events.clear();
    ws.FileNext(Path("home/b.zip"));
    ws.FileNext(Path("other"));
    ws.AnswerNext(Answer::No);
    EXPECT_FALSE(RestoreBackupCommand(ctx));
    ASSERT_EQ(ws.Of("question").size(), 1u);
    EXPECT_NE(ws.Of("question")[0].text.find("4 files of the backup are in " + Path("other")),
              std::string::npos)
        << ws.Of("question")[0].text;
    EXPECT_EQ(ReadFile(Path("other/photos/camera.jpg")), "changed");
}

TEST_F(BackupCommandsTest, ARefusedArchiveIsNamedWithItsReason) {
    // Starts with the signature of a zip entry, so it looks like an archive at first, but the
    // central directory at the end is absent.
    WriteFile(Path("home/bad.zip"), "PK\3\4 and then nothing");
    ws.FileNext(Path("home/bad.zip"));
    EXPECT_FALSE(RestoreBackupCommand(ctx));
    ASSERT_EQ(ws.Of("warning").size(), 1u);
    EXPECT_EQ(ws.Of("warning")[0].text,
              Path("home/bad.zip") + " cannot be restored: it is truncated: the archive ends "
                                     "before its table of contents. Nothing was restored.");
    // A refused restore leaves the inventory that was open in place.
    EXPECT_EQ(doc.currentFileName, Path("home/house.tav"));
}

TEST(BackupReminderText, SpeaksAfterNinetyDaysOrForTwentyRecordsNeverBackedUp) {
    const std::time_t now = LocalNoon(2027, 1, 4);
    struct Case {
        const char* last;
        int records;
        bool speaks;
    };
    // From 2026-10-06 to 2027-01-04 is 25 + 30 + 31 + 4 = 90 days, which is still silent; a day
    // more speaks, even with 0 records. An unreadable date counts as never backed up, so only the
    // limit of 20 records decides.
    const Case cases[] = {
        {"", 19, false},
        {"", 20, true},
        {"2026-10-06", 500, false},
        {"2026-10-05", 0, true},
        {"2027-01-04", 20, false},
        {"not a date", 20, true},
        {"not a date", 3, false},
    };
    for (const Case& c : cases) {
        const std::string text = BackupReminderText("/h/house.tav", c.last, c.records, now);
        EXPECT_EQ(!text.empty(), c.speaks) << c.last << " " << c.records;
    }
    EXPECT_NE(BackupReminderText("/h/house.tav", "2026-10-05", 0, now)
                  .find("house.tav was last backed up 91 days ago, on 2026-10-05."),
              std::string::npos);
}

TEST_F(BackupCommandsTest, TheReminderSpeaksOnceAtOpenAndYesTurnsItOff) {
    std::string db;
    // 25 records are above the limit of 20 for an inventory never backed up.
    for (int i = 0; i < 25; ++i) db += "Item " + std::to_string(i) + "^^^^^^^^^^^^^^^^^^^^^\n";
    WriteFile(Path("home/big.tav"), db);
    ws.FileNext(Path("home/big.tav"));
    ws.AnswerNext(Answer::No);
    FileOpenCommand(ctx);
    ASSERT_EQ(ws.Of("question").size(), 1u);
    EXPECT_NE(ws.Of("question")[0].text.find("big.tav has never been backed up"),
              std::string::npos);
    EXPECT_FALSE(Exists(Path("home/big.tavx"))) << "No keeps it and writes nothing";

    ws.FileNext(Path("home/big.tav"));
    ws.AnswerNext(Answer::Yes);
    FileOpenCommand(ctx);
    // The count runs over all the openings: one question before and one now, because No left the
    // reminder on.
    EXPECT_EQ(ws.Of("question").size(), 2u);
    // Yes is stored in the sidecar, where the third opening finds it and stays quiet.
    EXPECT_EQ(doc.sidecar.Bool(kSidecarBackupReminder), false);
    ws.FileNext(Path("home/big.tav"));
    FileOpenCommand(ctx);
    EXPECT_EQ(ws.Of("question").size(), 2u) << "off: not asked again";
    EXPECT_FALSE(doc.modified);
}
