/*
 * Exercises start-up and shutdown against real files in a temporary current folder, then checks
 * the arithmetic of stored window placements. The start-up tests write a "tav.cnf", and often a
 * database, before StartupLoad, and look at the document, the recorded window events and the
 * loading flag. The shutdown tests mostly load a database the same way, change the records in
 * memory and queue an answer before they call ShutdownResolve. The settings file is found through
 * the current folder, so the fixture has to change folder before a test body runs and change back
 * before the temporary folder is removed.
 */
#include "commands/Startup.h"

#include "commands/FileCommands.h"
#include "db/DatabaseFile.h"
#include "db/TestRecords.h"
#include "settings/Settings.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs each test in a fresh, empty current folder, as the program runs in its own.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previousDir = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        // The process leaves the temporary folder first, so that it does not remove its own
        // current folder.
        ASSERT_EQ(chdir(previousDir.c_str()), 0);
        ASSERT_TRUE(tmp.Remove());
    }

    // A "tav.cnf" whose first sort key is `sortKey` and whose last database is `database`.
    void WriteGlobalSettings(const std::string& database, int sortKey = 1) {
        // Everything but the first sort key stays at its default. In these tests key 1 sorts by
        // Item and key 2 by Serial #.
        Settings s{};
        SettingsSetDefaults(s);
        s.SortKeys[0] = sortKey;
        WriteFile(dir + "/tav.cnf", SettingsFormat(s, database));
    }

    // A database of records (Item, Serial #) written in the given order.
    void WriteDatabase(const std::string& path,
                       std::initializer_list<std::pair<const char*, const char*>> items) {
        std::string text;
        for (const auto& [item, serial] : items) {
            InventoryRecord* r = MakeItem(item, serial);
            char line[1024];
            // DatabaseLineBuild fills the buffer and returns the length to append. Both arguments
            // are evaluated before append reads the buffer, so the text is there in time.
            text.append(line, DatabaseLineBuild(r, line));
            // MakeItem hands over a record that the caller must free; here it is needed only for
            // its line of text.
            RecordFree(r);
        }
        WriteFile(path, text);
    }

    // Members are initialised in the order of declaration: the references need t before them, and
    // dir needs tmp.
    TestDocument t;
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    std::atomic<bool> loading{true}; // the start-up loading flag
    TempDir tmp{"tavimo-startup"};
    const std::string dir = tmp.path();
    std::string previousDir;
};

TEST_F(StartupTest, WithoutADatabaseTheUserIsGreetedAndTheDatabaseIsEmpty) {
    struct Case {
        const char* what;
        bool settingsFile;
        std::string lastDatabase;
    };
    const std::vector<Case> cases = {
        {"first run, no settings file", false, ""},
        {"settings name no database", true, ""},
        {"the named database is gone", true, "/tmp/tavimo-no-such-folder/house.tav"},
        {"the named database is a folder", true, "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the document, flag, events and settings file are all put
        // back before each of them. Unlinking a file that is not there simply fails, which is fine
        // for the first case.
        t.Fresh();
        loading = true;
        ws.events.clear();
        unlink("tav.cnf");
        // Key 2 differs from the default of 1, so the check below can tell settings that were read
        // from settings that were merely defaulted.
        if (c.settingsFile) WriteGlobalSettings(c.lastDatabase, 2);
        StartupLoad(ctx, loading);
        EXPECT_EQ(ws.Messages(), std::vector<std::string>{kGreetingText});
        EXPECT_EQ(ws.Of("info").size(), 1u);
        EXPECT_FALSE(loading);
        // A path that could not be read must leave no trace: no records, no file name and no
        // settings path, or a later save could go to the wrong place.
        EXPECT_EQ(doc.anchor, nullptr);
        EXPECT_TRUE(doc.currentFileName.empty());
        EXPECT_TRUE(doc.settingsPath.empty());
        EXPECT_EQ(TitleText(doc), "Tavimo/2 - Untitled");
        // The settings are in force all the same (defaults on the first run).
        EXPECT_EQ(doc.settings.SortKeys[0], c.settingsFile ? 2 : 1);
        EXPECT_EQ(doc.settings.FontFlags[1], 1);
    }
}

TEST_F(StartupTest, TheLastDatabaseIsReadUnderTheGlobalSettings) {
    const std::string database = dir + "/house.tav";
    // The three possible orders all differ: by serial number Amplifier, Camera, Bicycle; by Item
    // Amplifier, Bicycle, Camera; as written Camera, Bicycle, Amplifier. The result therefore
    // shows which sort key was in force.
    WriteDatabase(database, {{"Camera", "2"}, {"Bicycle", "3"}, {"Amplifier", "1"}});
    WriteGlobalSettings(database, 2); // Serial # first
    // The database's own settings file is not read at start: its Item order must not win.
    Settings own{};
    SettingsSetDefaults(own);
    own.SortKeys[0] = 1;
    WriteFile(dir + "/house.cnf", SettingsFormat(own, database));

    StartupLoad(ctx, loading);

    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_FALSE(loading);
    EXPECT_EQ(Items(doc.anchor), (std::vector<std::string>{"Amplifier", "Camera", "Bicycle"}));
    EXPECT_EQ(doc.currentFileName, database);
    // The path of the database's own settings file is set although its contents were not applied.
    EXPECT_EQ(doc.settingsPath, dir + "/house.cnf");
    EXPECT_EQ(ws.title, "Tavimo/2 - " + database);
    EXPECT_FALSE(doc.modified);
}

TEST_F(StartupTest, LeftoversOfWritersThatNoLongerRunAreSweptAtStart) {
    // Yields a process number whose owner has certainly ended. The child leaves through _exit, so
    // it neither runs the exit handlers nor flushes the buffers it inherited from the test
    // program. Waiting for it matters too: an unreaped child still counts as an existing process.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string database = dir + "/house.tav";
    WriteDatabase(database, {{"Camera", "2"}});
    WriteGlobalSettings(database);
    // The number in the name tells whose leftover it is. The first belongs to the ended child and
    // is swept; the second carries the number of this running test and stays; the third has no
    // number, so nothing shows that its writer is gone, and it stays as well.
    const std::string dead = dir + "/.house.tav.tavimo-" + std::to_string(gone) + "-AbC123";
    const std::string own = dir + "/.house.cnf.tavimo-" + std::to_string(getpid()) + "-AbC123";
    const std::string old = dir + "/.house.tav.tavimo-AbC123";
    for (const std::string& p : {dead, own, old}) WriteFile(p, "half a save");

    StartupLoad(ctx, loading);

    EXPECT_EQ(Items(doc.anchor), std::vector<std::string>{"Camera"});
    EXPECT_FALSE(Exists(dead));
    EXPECT_TRUE(Exists(own));
    EXPECT_TRUE(Exists(old));
}

TEST_F(StartupTest, OnlyARegularFileIsReadAndOpeningNeverWaits) {
    // Each would hang the start for ever (a FIFO without a writer in open, /dev/zero in
    // reading) or fail in reading; all of them take the greeting instead.
    UnusualFiles unusual(dir);
    // Guards the loop below: with fewer paths it would pass while testing less.
    ASSERT_EQ(unusual.paths.size(), 4u);
    for (const std::string& path : unusual.paths) {
        SCOPED_TRACE(path);
        t.Fresh();
        loading = true;
        ws.events.clear();
        WriteGlobalSettings(path);
        // The outcome comes back as bits: 1 for wrong messages, 2 for a document or loading flag
        // in the wrong state, 3 for both. Zero means that both checks held.
        const int result = RunInChild([&] {
            StartupLoad(ctx, loading);
            int f = 0;
            if (ws.Messages() != std::vector<std::string>{kGreetingText}) f |= 1;
            if (doc.anchor || !doc.currentFileName.empty() || loading) f |= 2;
            return f;
        });
        EXPECT_EQ(result, 0);
    }
}

TEST_F(StartupTest, AnEmptyDatabaseFileOpensWithoutTheGreeting) {
    const std::string database = dir + "/empty.tav";
    WriteFile(database, "");
    WriteGlobalSettings(database);
    StartupLoad(ctx, loading);
    EXPECT_TRUE(ws.Messages().empty());
    // The record list is as empty as after the greeting; the file name in the next check is what
    // tells an opened empty database from none at all.
    EXPECT_EQ(doc.anchor, nullptr);
    EXPECT_EQ(doc.currentFileName, database);
    EXPECT_FALSE(loading);
}

TEST_F(StartupTest, TheLoadingFlagEndsAfterTheGreetingAndBeforeAWarningAboutTheRecords) {
    // Each message with whether the start-up load was still going on when it was shown.
    struct Probe : ScriptedWindowSystem {
        explicit Probe(const std::atomic<bool>& flag) : flag(flag) {}
        void InfoMessage(const std::string& text) override {
            // The flag is read before the call is passed on, so the pair holds its value at the
            // moment the message is raised.
            shown.push_back({text, flag.load()});
            ScriptedWindowSystem::InfoMessage(text);
        }
        void WarningMessage(const std::string& text) override {
            shown.push_back({text, flag.load()});
            ScriptedWindowSystem::WarningMessage(text);
        }
        // A reference, not a copy: each message has to see the value the flag has just then.
        const std::atomic<bool>& flag;
        std::vector<std::pair<std::string, bool>> shown;
    };
    const std::string sheet = dir + "/sheet.xls";
    // Comma-separated text under a spreadsheet name, which start-up loads but answers with the
    // warning for foreign files.
    WriteFile(sheet, "Item,Serial\nCamera,X1\n");
    struct Case {
        const char* what;
        std::string lastDatabase;
        // The complete sequence of window events, so an extra event or a changed order fails, not
        // just a missing one.
        std::vector<std::string> kinds;
        std::vector<std::pair<std::string, bool>> shown;
    };
    const std::vector<Case> cases = {
        {"no database: the greeting, then the end", "", {"info"}, {{kGreetingText, true}}},
        {"a foreign file: the records are in, then the warning",
         sheet,
         {"wait", "arrow", "warning", "title"},
         {{ForeignDatabaseText(sheet), false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.Fresh();
        loading = true;
        Probe probe(loading);
        // Pairs the fixture's document with the probe as window system; the events of this run
        // land in probe.events and not in ws.
        CommandContext probed{doc, probe};
        WriteGlobalSettings(c.lastDatabase);
        StartupLoad(probed, loading);
        EXPECT_FALSE(loading);
        std::vector<std::string> kinds;
        for (const auto& e : probe.events) kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(probe.shown, c.shown);
    }
}

class ShutdownTest : public StartupTest {
  protected:
    // A titled database of one record, modified by a second one that is not saved.
    void OpenModified() {
        database = dir + "/house.tav";
        WriteDatabase(database, {{"Camera", "1"}});
        WriteGlobalSettings(database);
        StartupLoad(ctx, loading);
        // Read after the load, so a later difference from this text can only come from what the
        // test does next.
        before = ReadFile(database);
        // The insertion can change the head of the list, so the result must be stored back. Here
        // it does: by Item, Bicycle goes in front of Camera.
        doc.anchor = ListInsert(doc.anchor, MakeItem("Bicycle", "2"), doc.settings.SortKeys);
        doc.modified = true;
        // Drops what the load recorded, so that the tests count only events of the shutdown.
        ws.events.clear();
    }
    void ExpectPromptShownOnce() {
        const auto questions = ws.Of("question");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].text,
                  "Your Tavimo/2 database has been modified and it hasn't been saved.  If you "
                  "wish to save it press the ENTER key, otherwise press the cancel key");
        EXPECT_EQ(questions[0].detail, "Tavimo/2");
    }
    std::string database;
    std::string before;
};

TEST_F(ShutdownTest, UnmodifiedRecordsCloseWithoutAQuestion) {
    // No load has run here, so the file found at the end was written by ShutdownResolve itself,
    // even with nothing to save.
    EXPECT_FALSE(Exists("tav.cnf"));
    EXPECT_TRUE(ShutdownResolve(ctx));
    EXPECT_TRUE(ws.Of("question").empty());
    EXPECT_TRUE(Exists("tav.cnf"));
}

TEST_F(ShutdownTest, CancelLeavesTheDatabaseFileAsItWas) {
    OpenModified();
    // OpenModified has written this file. It is removed so that finding it again proves that the
    // shutdown wrote it.
    unlink("tav.cnf");
    ws.AnswerNext(Answer::Cancel);
    // Cancel declines the save but not the closing: true lets the program end and the new record
    // is dropped. Dismissing the question, in the next test, gives false instead.
    EXPECT_TRUE(ShutdownResolve(ctx));
    ExpectPromptShownOnce();
    EXPECT_EQ(ReadFile(database), before);
    EXPECT_TRUE(Exists("tav.cnf"));
    EXPECT_TRUE(ws.Messages().empty());
}

TEST_F(ShutdownTest, EscapeOrTheCloseBoxKeepTheProgramRunningAndTheFileAsItWas) {
    OpenModified();
    InventoryRecord* records = doc.anchor;
    ws.AnswerNext(Answer::Dismissed);
    EXPECT_FALSE(ShutdownResolve(ctx));
    ExpectPromptShownOnce();
    EXPECT_EQ(ReadFile(database), before);
    // Compares the pointer, not the contents: the list must be the very same one, neither freed
    // nor loaded again.
    EXPECT_EQ(doc.anchor, records);
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(ws.Of("save").empty());
}

TEST_F(ShutdownTest, EnterSavesTheRecords) {
    OpenModified();
    unlink("tav.cnf");
    ws.AnswerNext(Answer::Enter);
    EXPECT_TRUE(ShutdownResolve(ctx));
    ExpectPromptShownOnce();
    EXPECT_FALSE(doc.modified);
    // Reads the saved file back through the parser instead of comparing text. Both ReadFile
    // temporaries live until the end of the full expression, so the data pointer stays valid
    // during the call. The list that comes back belongs to the test and is freed below.
    InventoryRecord* read =
        DatabaseParse(ReadFile(database).data(), ReadFile(database).size(), doc.settings.SortKeys);
    EXPECT_EQ(Items(read), (std::vector<std::string>{"Bicycle", "Camera"}));
    ListFreeAll(read);
    EXPECT_TRUE(Exists("tav.cnf"));
}

TEST_F(ShutdownTest, SettingsAreWrittenBeforeTheQuestion) {
    OpenModified();
    unlink("tav.cnf");
    // The settings file already exists when the question is asked.
    struct Probe : ScriptedWindowSystem {
        // Stays false if no question is ever asked, so the test also fails when the shutdown skips
        // it.
        bool settingsThere = false;
        Answer Question(const std::string& c, const std::string& t, QuestionButtons b) override {
            settingsThere = Exists("tav.cnf");
            return ScriptedWindowSystem::Question(c, t, b);
        }
    } probe;
    CommandContext probed{doc, probe};
    EXPECT_TRUE(ShutdownResolve(probed));
    EXPECT_TRUE(probe.settingsThere);
}

TEST_F(ShutdownTest, ASaveThatDidNotHappenKeepsTheProgramRunning) {
    struct Case {
        const char* what;
        bool untitled;
    };
    for (const Case c : {Case{"Save As cancelled", true}, Case{"save fails", false}}) {
        SCOPED_TRACE(c.what);
        t.Fresh();
        loading = true;
        // Runs anew for each case, because it writes the database and the settings file again and
        // sets the modified flag that the question depends on.
        OpenModified();
        if (c.untitled)
            doc.currentFileName.clear();
        else
            doc.currentFileName = dir + "/no-such-folder/house.tav";
        unlink("tav.cnf");
        // The answer asks for a save, which then fails to happen: the untitled document needs a
        // file name and none is queued, and the other path lies in a folder that does not exist.
        ws.AnswerNext(Answer::Enter);
        EXPECT_FALSE(ShutdownResolve(ctx));
        EXPECT_TRUE(doc.modified);
        EXPECT_NE(doc.anchor, nullptr);
        // Looks at the file the records came from, not at the name put into the document above.
        EXPECT_EQ(ReadFile(database), before);
        EXPECT_TRUE(Exists("tav.cnf"));
    }
}

TEST_F(ShutdownTest, ASettingsFileThatCannotBeWrittenIsReported) {
    // A folder of that name cannot be opened for writing, not even by root, whom plain permission
    // bits would not stop.
    ASSERT_EQ(mkdir("tav.cnf", 0755), 0);
    // The failure is reported but does not hold up the closing.
    EXPECT_TRUE(ShutdownResolve(ctx));
    EXPECT_EQ(ws.Messages(),
              std::vector<std::string>{"Can't write settings file " + dir + "/tav.cnf"});
    ASSERT_EQ(rmdir("tav.cnf"), 0);
}

TEST(PlacementTest, NoStoredSizeGivesTheDefaultAtTheLowerLeftCorner) {
    const int bottom = 800;
    // The numbers are Flags, Height, Width, Y, X. A height or width of zero or less discards the
    // whole placement: the second row has width 640 and X 50, yet the result is 500 wide at x 0.
    for (const auto& p : std::vector<std::vector<int>>{
             {0, 0, 0, 0, 0}, {0, 0, 640, 100, 50}, {0, 480, 0, 100, 50}, {0, -5, 640, 1, 1}}) {
        const WindowRect r = PlacementToRect(p.data(), bottom);
        EXPECT_EQ(r.x, 0);
        EXPECT_EQ(r.width, 500);
        EXPECT_EQ(r.height, 300);
        EXPECT_EQ(r.y, bottom - 300); // lower edge on the screen's lower edge
    }
}

TEST(PlacementTest, StoredPlacementCountsUpFromTheScreenBottom) {
    const int p[5] = {0, 300, 500, 100, 40}; // Flags, Height, Width, Y, X
    const WindowRect r = PlacementToRect(p, 800);
    EXPECT_EQ(r.x, 40);
    // The stored Y is the distance from the bottom of the screen to the lower edge of the window,
    // so the top is 800 - 100 - 300 = 400.
    EXPECT_EQ(r.y, 800 - 100 - 300);
    EXPECT_EQ(r.width, 500);
    EXPECT_EQ(r.height, 300);
}

TEST(PlacementTest, RecordingAndRestoringAgree) {
    for (const WindowRect r : {WindowRect{0, 500, 500, 300}, WindowRect{17, 23, 640, 480},
                               WindowRect{-8, -30, 1300, 900}, WindowRect{1280, 0, 200, 100}}) {
        int p[5];
        // The third rectangle stores a negative Y: 800 - (-30) - 900 = -70. Going back, 800 -
        // (-70) - 900 gives -30 again, so windows partly off the screen survive the round trip.
        PlacementFromRect(r, kPlacementMaximized, 800, p);
        EXPECT_EQ(p[kPlaceFlags], kPlacementMaximized);
        const WindowRect back = PlacementToRect(p, 800);
        EXPECT_EQ(back.x, r.x);
        EXPECT_EQ(back.y, r.y);
        EXPECT_EQ(back.width, r.width);
        EXPECT_EQ(back.height, r.height);
    }
}

TEST(PlacementTest, DamagedNumbersStayWithinTheWindowSystemsRange) {
    // Y is INT_MIN, and 800 minus INT_MIN is more than an int can hold, so plain int arithmetic
    // would overflow before any limit could be applied.
    const int p[5] = {0, INT_MAX, INT_MAX, INT_MIN, INT_MAX};
    const WindowRect r = PlacementToRect(p, 800);
    EXPECT_EQ(r.width, 32767);
    EXPECT_EQ(r.height, 32767);
    EXPECT_EQ(r.x, 32767);
    EXPECT_EQ(r.y, 32767);
}

} // namespace
