/*
 * Runs the open, save, save-as, new and unsaved-changes commands against real files in a temporary
 * folder, with a scripted window system in place of the user. A test queues file names and
 * answers, calls a command, then compares the recorded events, the files on disk and the
 * document's fields. The queues must be filled before the command runs, because the command takes
 * its dialog results from them. Table-driven tests share one document and one window system
 * between cases, so they clear records, events, leftover replies and files that would otherwise
 * affect the next case.
 */
#include "commands/FileCommands.h"

#include "commands/ExchangeCommands.h"

#include "commands/SetupCommands.h"
#include "commands/Startup.h"
#include "db/DatabaseFile.h"
#include "db/FileReplace.h"
#include "db/TestRecords.h"
#include "settings/Settings.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Fixture(const std::string& name) {
    return ReadFile(std::string(TAVIMO_TEST_DATA) + "/" + name);
}

// A settings file text with its first line replaced.
std::string WithLine1(const std::string& settings, const std::string& line1) {
    // The text kept starts at the newline itself, so `line1` is passed without one: "old\nrest"
    // with "new" gives "new\nrest". Text with no newline at all would make substr throw, as find
    // then returns npos.
    return line1 + settings.substr(settings.find('\n'));
}

// The exact bytes a database holding just the record "Camera" is saved as. Tests compare whole
// files with it, so a change to the save format shows up here first.
const char kCameraLine[] = "Camera^^^^^^^^^^^^^^^^^^^^^\n";
// Compared character for character with the question shown, including the two spaces after
// "saved."; the two literals join into one string.
const char kUnsaved[] = "Your Tavimo/2 database has been modified and it hasn't been saved.  If "
                        "you wish to save it press the ENTER key, otherwise press the cancel key";

// Gives each test its own folder, made the current one for the length of the test, and a document
// wired to a scripted window system. Tests reach the document, window system and context through
// short references into `t`.
class FileCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Lets users other than the owner enter the folder; the failed-save test runs its commands
        // unprivileged and still has to reach the files below it.
        chmod(dir.c_str(), 0755);
        char cwd[4096];
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs in the wrong folder.
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        // "tav.cnf" is always relative to the current folder.
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        // Leave the folder before removing it. Otherwise the process would be left in a deleted
        // folder and getcwd in the next SetUp would fail.
        ASSERT_EQ(chdir(oldCwd.c_str()), 0);
        ASSERT_TRUE(tmp.Remove());
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // One record "Camera", modified, under `name` (empty: untitled).
    void Edited(const std::string& name) {
        // The insert can put the record at the head of the list, so the returned anchor has to be
        // stored. The record joins whatever is already listed, which is why loops clear the
        // records before calling this again.
        doc.anchor = ListInsert(doc.anchor, MakeItem("Camera"), doc.settings.SortKeys);
        doc.modified = true;
        // Sets the name alone: the title and the settings path stay as they were, so tests that
        // check the title call TitleUpdate afterwards.
        doc.currentFileName = name;
    }
    // Collects the warning texts in the order shown, counting from the last time `ws.events` was
    // cleared.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const auto& e : ws.Of("warning")) out.push_back(e.text);
        return out;
    }

    TestDocument t;
    // These references point into `t`, so `t` has to be declared before them.
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    std::atomic<bool> loading{true}; // the start-up loading flag of StartupLoad
    TempDir tmp{"tavimo-file"};
    // Initialised from `tmp`, and members are initialised in declaration order, so this must stay
    // below it.
    const std::string dir = tmp.path();
    std::string oldCwd;
};

// Follows one database through open and save. The settings beside it have to be read before the
// records, because the sort keys in them decide the list order checked below.
TEST_F(FileCommandsTest, OpenReadsItsOwnSettingsFirstAndSavesBackByteForByte) {
    const std::string tav = Fixture("house.tav"), cnf = Fixture("house.cnf");
    WriteFile(Path("house.tav"), tav);
    WriteFile(Path("house.cnf"), cnf);
    // The document is unmodified, so the file dialog is the sole thing the command needs an answer
    // for.
    ws.FileNext(Path("house.tav"));
    FileOpenCommand(ctx);

    const auto dialogs = ws.Of("open");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "Open");
    EXPECT_EQ(dialogs[0].detail, "*.TAV");
    EXPECT_EQ(dialogs[0].number, 4163);
    EXPECT_TRUE(ws.Messages().empty());
    // That file's sort keys (Serial #, then Item) were in force while the records came in.
    EXPECT_EQ(Items(doc.anchor), (std::vector<std::string>{"Lamp", "Camera", "Radio"}));
    EXPECT_STREQ(doc.settings.GroupNames[0], "Kitchen");
    EXPECT_EQ(doc.currentFileName, Path("house.tav"));
    EXPECT_EQ(doc.settingsPath, Path("house.cnf"));
    EXPECT_EQ(ws.title, "Tavimo/2 - " + Path("house.tav"));
    EXPECT_EQ(ws.refills, 1);
    // "tav.cnf" receives the opened file's own settings, with the first line replaced by the path
    // of the database just opened.
    EXPECT_EQ(ReadFile("tav.cnf"), WithLine1(cnf, Path("house.tav")));
    EXPECT_STREQ(doc.settings.LastDatabase, Path("house.tav").c_str());
    EXPECT_FALSE(doc.modified);

    // The flag is set by hand with no record changed, so the save must give back exactly the bytes
    // that were read.
    doc.modified = true;
    EXPECT_TRUE(FileSaveCommand(ctx));
    EXPECT_EQ(ReadFile(Path("house.tav")), tav);
    // The save writes the database's settings file as well, and its first line now names the
    // database too.
    EXPECT_EQ(ReadFile(Path("house.cnf")), WithLine1(cnf, Path("house.tav")));
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(ws.Messages().empty());
}

// Calls DatabaseLoad directly on an open descriptor and checks the order of events: the arrow
// pointer is back before any warning appears, so the user never faces the message under a wait
// pointer.
TEST_F(FileCommandsTest, DatabaseLoadShowsTheWaitPointerAroundTheReadAndWarnsOfAPart) {
    WriteFile(Path("house.tav"), kCameraLine);
    struct Case {
        const char* what;
        std::string path;
        std::vector<std::string> items;
        std::vector<std::string> kinds;
    };
    const std::vector<Case> cases = {
        {"a whole file", Path("house.tav"), {"Camera"}, {"wait", "arrow"}},
        // A folder cannot be read as a file: the read ends at once.
        {"a read that fails", dir, {}, {"wait", "arrow", "warning"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.Fresh();
        ws.events.clear();
        // A finished load leaves the flag false, so it is raised again for the next case to show
        // that this load lowered it.
        loading = true;
        // Opening a folder with O_RDONLY succeeds; the failure comes later, at the first read,
        // which is the path the second case needs.
        const int fd = open(c.path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        DatabaseLoad(ctx, fd, c.path, &loading);
        close(fd);
        EXPECT_FALSE(loading);
        EXPECT_EQ(Items(doc.anchor), c.items);
        std::vector<std::string> kinds;
        for (const auto& e : ws.events) kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.kinds);
        // back() needs a non-empty list, which holds as both cases list at least the two pointer
        // changes.
        if (c.kinds.back() == "warning") {
            EXPECT_EQ(Warnings(), std::vector<std::string>{"Only part of the database could be "
                                                           "read; saving it now would lose the "
                                                           "rest."});
        }
        EXPECT_FALSE(doc.importedUnsaved);
    }
}

// Names and answers sit in separate queues and are used in turn: first name, No, second name, Yes.
// No returns to the dialog, and Yes lets the file be replaced.
TEST_F(FileCommandsTest, SaveAsOntoAnExistingFileAsksNoThenYes) {
    Edited("");
    WriteFile(Path("taken.tav"), "old\n");
    ws.FileNext(Path("taken.tav"));
    ws.AnswerNext(Answer::No);
    ws.FileNext(Path("taken.tav"));
    ws.AnswerNext(Answer::Yes);
    EXPECT_TRUE(FileSaveAsCommand(ctx));

    const auto dialogs = ws.Of("save");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].text, "Save");
    // An untitled database has no name to offer, so the first dialog starts empty.
    EXPECT_EQ(dialogs[0].detail, "");
    EXPECT_EQ(dialogs[0].number, 4210);
    EXPECT_EQ(dialogs[1].detail, Path("taken.tav")) << "offered again with the declined name";
    const auto questions = ws.Of("question");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, "FIle Exists, Overwrite?");
    EXPECT_EQ(questions[0].detail, "") << "no caption";
    EXPECT_EQ(ReadFile(Path("taken.tav")), kCameraLine);
    EXPECT_EQ(ws.title, "Tavimo/2 - " + Path("taken.tav"));
    EXPECT_EQ(doc.settingsPath, Path("taken.cnf"));
    EXPECT_TRUE(Exists(Path("taken.cnf")));
    EXPECT_FALSE(doc.modified);
}

// Covers the two ways out of the overwrite question. Cancel ends Save As at once, while No reopens
// the dialog, which finds no second name queued and so counts as cancelled.
TEST_F(FileCommandsTest, DecliningToOverwriteKeepsTheOldName) {
    struct Case {
        const char* name;
        std::function<void(ScriptedWindowSystem&)> script;
    } cases[] = {
        {"Cancel", [](ScriptedWindowSystem& w) { w.AnswerNext(Answer::Cancel); }},
        {"No, then the dialog cancelled",
         [](ScriptedWindowSystem& w) { w.AnswerNext(Answer::No); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.RecordsClear();
        Edited(Path("orig.tav"));
        // Edited does not touch the title, so it is brought in line here; the check below then
        // shows that Save As left it alone.
        TitleUpdate(ctx);
        WriteFile(Path("taken.tav"), "old\n");
        ws.FileNext(Path("taken.tav"));
        c.script(ws);
        EXPECT_FALSE(FileSaveAsCommand(ctx));
        EXPECT_EQ(doc.currentFileName, Path("orig.tav"));
        EXPECT_EQ(ws.title, "Tavimo/2 - " + Path("orig.tav"));
        EXPECT_TRUE(doc.modified);
        // A later Save writes to the old name, never over the declined file.
        EXPECT_TRUE(FileSaveCommand(ctx));
        EXPECT_EQ(ReadFile(Path("taken.tav")), "old\n");
        EXPECT_EQ(ReadFile(Path("orig.tav")), kCameraLine);
        // Both queues must be used up: a leftover entry would mean a dialog was skipped, and it
        // would answer a question in the next case.
        EXPECT_TRUE(ws.files.empty() && ws.answers.empty());
    }
}

// Checks how the written name and the settings name follow from the chosen one. "house" gains
// ".tav"; "house.v2" has an extension and is kept, while its settings swap ".v2" for ".cnf". In
// ".inventory" the leading dot does not count, so it becomes ".inventory.tav" and
// ".inventory.cnf".
TEST_F(FileCommandsTest, OnlyTheFileNamesDotsCountForTheExtension) {
    ASSERT_EQ(mkdir(Path("my.dir").c_str(), 0755), 0);
    struct Case {
        const char* chosen;
        const char* written;
        const char* settings;
    } cases[] = {
        {"house", "house.tav", "house.cnf"},
        {"my.dir/house", "my.dir/house.tav", "my.dir/house.cnf"},
        {"house.v2", "house.v2", "house.cnf"},
        // A hidden file's leading dot is not the extension's.
        {".house.tav", ".house.tav", ".house.cnf"},
        {".inventory", ".inventory.tav", ".inventory.cnf"},
        {"my.dir/.inventory", "my.dir/.inventory.tav", "my.dir/.inventory.cnf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        t.RecordsClear();
        Edited("");
        // No answer is queued, because no two cases write the same database name and so the
        // overwrite question does not come up.
        ws.FileNext(Path(c.chosen));
        EXPECT_TRUE(FileSaveAsCommand(ctx));
        EXPECT_EQ(ReadFile(Path(c.written)), kCameraLine);
        EXPECT_EQ(ws.title, "Tavimo/2 - " + Path(c.written));
        EXPECT_TRUE(Exists(Path(c.settings)));
        // The extra character takes in the newline, so the first line must be exactly the path and
        // not a longer text that begins with it.
        EXPECT_EQ(ReadFile("tav.cnf").substr(0, Path(c.written).size() + 1),
                  Path(c.written) + "\n");
    }
    EXPECT_FALSE(Exists(Path("my.cnf"))) << "the folder's dot is no extension";
    EXPECT_FALSE(Exists(Path(".cnf"))) << "hidden databases do not share one settings file";
}

// Checks that a settings file that can't be written costs the user a warning but not the records:
// the save still succeeds and clears the modified flag, and the open still loads.
TEST_F(FileCommandsTest, SettingsFilesThatCannotBeWrittenAreReportedByName) {
    // A folder stands where each settings file should go, so neither can be replaced.
    struct Case {
        const char* what;
        bool databaseSettings;
        bool global;
    } cases[] = {
        {"database's settings file", true, false},
        {"tav.cnf", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.RecordsClear();
        ws.events.clear();
        // Where no folder was planted, the previous case left a regular file. The first case
        // writes "tav.cnf", for example, and the second could not create a folder of that name
        // while it stood there.
        unlink(Path("house.cnf").c_str());
        unlink(Path("tav.cnf").c_str());
        if (c.databaseSettings) {
            ASSERT_EQ(mkdir(Path("house.cnf").c_str(), 0755), 0);
        }
        if (c.global) {
            ASSERT_EQ(mkdir(Path("tav.cnf").c_str(), 0755), 0);
        }
        std::vector<std::string> expected;
        // The order matters, since the lists are compared whole: the warning for the database's
        // settings comes before the one for "tav.cnf".
        if (c.databaseSettings)
            expected.push_back("Can't write settings file " + Path("house.cnf"));
        // The warning gives the full path, although the commands use "tav.cnf" relative to the
        // current folder.
        if (c.global) expected.push_back("Can't write settings file " + Path("tav.cnf"));

        // Save: the records are written, so the modified flag is clear; the user is told.
        Edited(Path("house.tav"));
        EXPECT_TRUE(FileSaveCommand(ctx));
        EXPECT_EQ(ReadFile(Path("house.tav")), kCameraLine);
        EXPECT_FALSE(doc.modified);
        EXPECT_EQ(Warnings(), expected);

        // Save As too.
        ws.events.clear();
        doc.modified = true;
        ws.FileNext(Path("house.tav"));
        // The Save above has just created this file, so choosing it again brings up the overwrite
        // question.
        ws.AnswerNext(Answer::Yes);
        EXPECT_TRUE(FileSaveAsCommand(ctx));
        EXPECT_EQ(Warnings(), expected);

        // Open writes "tav.cnf".
        ws.events.clear();
        ws.FileNext(Path("house.tav"));
        FileOpenCommand(ctx);
        // A planted "house.cnf" folder brings no warning here, because opening reads that file and
        // does not write it.
        EXPECT_EQ(Warnings(), c.global ? std::vector<std::string>{"Can't write settings file " +
                                                                  Path("tav.cnf")}
                                       : std::vector<std::string>{});
        EXPECT_EQ(Items(doc.anchor), std::vector<std::string>{"Camera"});
        // rmdir removes the planted folders and fails without effect on regular files, which the
        // unlink calls at the top of the loop deal with.
        rmdir(Path("house.cnf").c_str());
        rmdir(Path("tav.cnf").c_str());
    }
}

// A database opened as "plain" is saved as "plain.tav", and the file it was read from keeps its
// old content.
TEST_F(FileCommandsTest, SavingAFileOpenedWithoutExtensionWritesNameDotTav) {
    const std::string lamp = "Lamp^^^^^^^^^^^^^^^^^^^^^\n";
    WriteFile(Path("plain"), lamp);
    ws.FileNext(Path("plain"));
    FileOpenCommand(ctx);
    ASSERT_EQ(Items(doc.anchor), std::vector<std::string>{"Lamp"});
    // The modified flag stays clear on purpose or not, Save writes the records all the same;
    // "Camera" sorts ahead of "Lamp".
    doc.anchor = ListInsert(doc.anchor, MakeItem("Camera"), doc.settings.SortKeys);
    EXPECT_TRUE(FileSaveCommand(ctx));
    EXPECT_EQ(ReadFile(Path("plain")), lamp);
    EXPECT_EQ(ReadFile(Path("plain.tav")),
              std::string(kCameraLine) + "Lamp^^^^^^^^^^^^^^^^^^^^^\n");
    EXPECT_EQ(ws.title, "Tavimo/2 - " + Path("plain")) << "the title keeps the opened name";
}

// A missing file and a folder both have to be refused before the current records are let go, so
// the same list, name and window content remain.
TEST_F(FileCommandsTest, FailedOpenChangesNothing) {
    ASSERT_EQ(mkdir(Path("folder.tav").c_str(), 0755), 0);
    for (const char* name : {"missing.tav", "folder.tav"}) {
        SCOPED_TRACE(name);
        t.RecordsClear();
        ws.events.clear();
        Edited(Path("orig.tav"));
        InventoryRecord* before = doc.anchor;
        ws.FileNext(Path(name));
        // The edited database brings up the unsaved-changes question first; Cancel means going on
        // without saving, so the command does reach the failing open.
        ws.AnswerNext(Answer::Cancel);
        FileOpenCommand(ctx);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Can't open inputfile in FileOpen"});
        // Compares the pointers, not the contents: a list freed and built again would not count as
        // unchanged.
        EXPECT_EQ(doc.anchor, before);
        EXPECT_EQ(doc.currentFileName, Path("orig.tav"));
        EXPECT_EQ(ws.refills, 0);
        EXPECT_FALSE(Exists("tav.cnf"));
    }
}

// Opening something such as a FIFO can block until another process opens the other end, so such
// paths must be refused without waiting. The commands run in a child, and the parent judges them
// by the returned bits.
TEST_F(FileCommandsTest, OnlyARegularFileIsOpenedAndOpeningNeverWaits) {
    UnusualFiles unusual(dir);
    ASSERT_EQ(unusual.paths.size(), 4u);
    for (const std::string& path : unusual.paths) {
        SCOPED_TRACE(path);
        t.RecordsClear();
        ws.events.clear();
        Edited(Path("orig.tav"));
        // With the flag clear the open asks nothing, so no answer has to be queued for it.
        doc.modified = false;
        const int result = RunInChild([&] {
            InventoryRecord* before = doc.anchor;
            ws.FileNext(path);
            FileOpenCommand(ctx);
            // Open sets 1 for a wrong warning, 2 for a changed document and 4 for a written
            // "tav.cnf"; Save As adds 8 if it reports success and 16 unless there is exactly one
            // warning. A result of 9 would mean bits 1 and 8.
            int f = 0;
            if (Warnings() != std::vector<std::string>{"Can't open inputfile in FileOpen"}) f |= 1;
            if (doc.anchor != before || doc.currentFileName != Path("orig.tav")) f |= 2;
            if (Exists("tav.cnf")) f |= 4;
            // Nor does Save As wait on one, or replace it ("/dev/zero" would get ".tav").
            if (path == "/dev/zero") return f;
            ws.events.clear();
            ws.FileNext(path);
            ws.AnswerNext(Answer::Yes);
            if (FileSaveAsCommand(ctx)) f |= 8;
            if (Warnings().size() != 1) f |= 16;
            return f;
        });
        EXPECT_EQ(result, 0);
    }
    struct stat st;
    // lstat looks at the entry itself. It must still be a FIFO, which shows that Save As did not
    // rename a regular file over it.
    ASSERT_EQ(lstat(Path("fifo.tav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Failure bits reported by the unprivileged child.
enum : int { kSaved = 1, kModifiedCleared = 2, kWrongWarning = 4, kNameChanged = 8 };

// Covers a folder that can't be written, a file that can't be written, and Save As into such a
// folder. In all three the old bytes, the name and the modified flag must survive.
TEST_F(FileCommandsTest, FailedSaveLeavesTheOldFileAndTheModifiedFlag) {
    const std::string old = Fixture("house.tav");
    ASSERT_EQ(mkdir(Path("ro").c_str(), 0755), 0);
    WriteFile(Path("ro/house.tav"), old);
    // A read-only file in a folder anyone may write to.
    ASSERT_EQ(mkdir(Path("open").c_str(), 0777), 0);
    // mkdir's mode is cut down by the umask, for example 0777 to 0755 under 022, so the full mode
    // is set again explicitly.
    ASSERT_EQ(chmod(Path("open").c_str(), 0777), 0);
    WriteFile(Path("open/locked.tav"), old);
    // The file itself is writable by anyone, which leaves the folder's mode as the one obstacle in
    // this case.
    ASSERT_EQ(chmod(Path("ro/house.tav").c_str(), 0666), 0);
    // The reverse case: the folder would allow a rename over the file, so the save has to respect
    // the file's own read-only mode.
    ASSERT_EQ(chmod(Path("open/locked.tav").c_str(), 0444), 0);
    // Done last, since nothing could be created in the folder by an ordinary user once its write
    // permission is gone.
    ASSERT_EQ(chmod(Path("ro").c_str(), 0555), 0);
    struct Case {
        const char* what;
        std::string name;
        bool saveAs;
        const char* warning;
    } cases[] = {
        {"read-only folder", Path("ro/house.tav"), false, "Can't open output file in FileSave"},
        {"read-only file", Path("open/locked.tav"), false, "Can't open output file in FileSave"},
        {"Save As into a read-only folder", Path("ro/new.tav"), true,
         "Can't open output file in FileSaveAs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.RecordsClear();
        // Save As starts from another name, so that wrongly adopting the failed target would show
        // as a name change.
        Edited(c.saveAs ? Path("orig.tav") : c.name);
        if (c.saveAs) ws.FileNext(c.name);
        // Permission bits don't hold back root, so without dropping privileges these saves would
        // succeed when the tests run as root.
        const int failures = RunUnprivileged([&] {
            const std::string before = doc.currentFileName;
            int f = 0;
            if (c.saveAs ? FileSaveAsCommand(ctx) : FileSaveCommand(ctx)) f |= kSaved;
            if (!doc.modified) f |= kModifiedCleared;
            const auto w = ws.Of("warning");
            if (w.size() != 1 || w[0].text != c.warning) f |= kWrongWarning;
            if (doc.currentFileName != before) f |= kNameChanged;
            return f;
        });
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(ReadFile(Path("ro/house.tav")), old);
        EXPECT_EQ(ReadFile(Path("open/locked.tav")), old);
        EXPECT_FALSE(Exists(Path("ro/new.tav")));
        // Drops the name queued for Save As, so that none is left here to answer a later dialog.
        ws.files.clear();
    }
}

// Checks what each answer means for the caller: true lets the command go on, false stops it.
TEST_F(FileCommandsTest, UnsavedChangesPrompt) {
    struct Case {
        const char* what;
        bool modified;
        std::string name;
        Answer answer;
        // `resolved` is the return value, `written` whether the file was saved, and
        // `stillModified` the flag afterwards. Cancel gives true, false, true: the command may go
        // on, but the edits are still marked unsaved.
        bool resolved, written, stillModified;
    } cases[] = {
        {"not modified: no prompt", false, Path("a.tav"), Answer::Enter, true, false, false},
        {"Enter saves", true, Path("a.tav"), Answer::Enter, true, true, false},
        {"Cancel goes on without saving", true, Path("a.tav"), Answer::Cancel, true, false, true},
        {"Enter, then Save As cancelled", true, "", Answer::Enter, false, false, true},
        {"Escape or the close box go back", true, Path("a.tav"), Answer::Dismissed, false, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.RecordsClear();
        ws.events.clear();
        // Removes the file an earlier case may have saved, so its existence below speaks for this
        // case alone.
        unlink(Path("a.tav").c_str());
        Edited(c.name);
        doc.modified = c.modified;
        ws.AnswerNext(c.answer);
        EXPECT_EQ(UnsavedChangesResolve(ctx), c.resolved);
        const auto questions = ws.Of("question");
        ASSERT_EQ(questions.size(), c.modified ? 1u : 0u);
        if (c.modified) {
            EXPECT_EQ(questions[0].text, kUnsaved);
            EXPECT_EQ(questions[0].detail, "Tavimo/2");
        }
        EXPECT_EQ(Exists(Path("a.tav")), c.written);
        EXPECT_EQ(doc.modified, c.stillModified);
        // An untitled database turns Enter into a Save As, and with no name queued that dialog
        // counts as cancelled.
        EXPECT_EQ(ws.Of("save").size(), c.name.empty() ? 1u : 0u);
        // The unmodified case asks nothing and leaves its answer queued; it would otherwise answer
        // the next case's question.
        ws.answers.clear();
    }
}

// If the user asks to save and the save then falls through, going on would lose the edits, so both
// commands have to stop.
TEST_F(FileCommandsTest, ASaveAskedForThatDidNotHappenStopsOpenAndNew) {
    for (auto command : {&FileOpenCommand, &FileNewCommand}) {
        t.RecordsClear();
        ws.events.clear();
        Edited("");
        InventoryRecord* before = doc.anchor;
        ws.AnswerNext(Answer::Enter); // and the Save As dialog is cancelled
        command(ctx);
        EXPECT_EQ(doc.anchor, before);
        EXPECT_TRUE(doc.modified);
        EXPECT_TRUE(ws.Of("open").empty());
        EXPECT_EQ(ws.refills, 0);
    }
}

// Dismissing the question is not the same as Cancel, which goes on without saving. Here each
// command that would replace the records must stop before its file dialog.
TEST_F(FileCommandsTest, LeavingTheQuestionWithoutAnswerSavesAndDiscardsNothing) {
    // std::function lets commands with different parameter lists share one table; the lambdas fill
    // in the layout argument.
    const std::pair<const char*, std::function<void(CommandContext&)>> commands[] = {
        {"New", FileNewCommand},
        {"Open", FileOpenCommand},
        {"Import comma", [](CommandContext& c) { ImportCommand(c, LayoutKind::Comma); }},
        {"Import columns", [](CommandContext& c) { ImportCommand(c, LayoutKind::Columns); }},
        {"Import spreadsheet", [](CommandContext& c) { SpreadsheetImportCommand(c); }},
    };
    // The file starts empty, so a save would be seen at once: it would put the "Camera" line
    // there.
    WriteFile(Path("a.tav"), "");
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        t.RecordsClear();
        ws.events.clear();
        Edited(Path("a.tav"));
        InventoryRecord* before = doc.anchor;
        ws.AnswerNext(Answer::Dismissed);
        command(ctx);
        EXPECT_EQ(ws.Of("question").size(), 1u);
        EXPECT_TRUE(ws.Of("open").empty()) << "the command stops before its file dialog";
        EXPECT_TRUE(ws.Of("save").empty());
        EXPECT_EQ(doc.anchor, before);
        EXPECT_EQ(Items(doc.anchor), std::vector<std::string>{"Camera"});
        EXPECT_TRUE(doc.modified);
        EXPECT_EQ(doc.currentFileName, Path("a.tav"));
        EXPECT_EQ(ReadFile(Path("a.tav")), "") << "nothing was saved";
        EXPECT_EQ(ws.refills, 0);
    }
}

TEST_F(FileCommandsTest, AnUntitledDatabaseHasNoSettingsFileToReport) {
    // After New, a settings write (as a setup dialog's Accept does) goes to "tav.cnf" only.
    Edited(Path("orig.tav"));
    doc.settingsPath = Path("orig.cnf");
    FileNewCommand(ctx);
    EXPECT_TRUE(SettingsSaveCurrent(ctx, kGlobalSettingsFile));
    // New has emptied the settings path, so this call reports false, yet shows no warning: having
    // no settings file is not an error for the user.
    EXPECT_FALSE(SettingsSaveCurrent(ctx, doc.settingsPath));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_FALSE(Exists(Path("orig.cnf")));
}

TEST_F(FileCommandsTest, NewAsksThenDiscardsAndAnEmptyDatabaseStillSaves) {
    Edited(Path("orig.tav"));
    strcpy(doc.settings.LastDatabase, Path("orig.tav").c_str());
    doc.settingsPath = Path("orig.cnf");
    // Cancel means discarding the edits, so New goes ahead and "orig.tav" is never written.
    ws.AnswerNext(Answer::Cancel);
    FileNewCommand(ctx);
    EXPECT_EQ(ws.Of("question").size(), 1u);
    EXPECT_EQ(doc.anchor, nullptr);
    EXPECT_EQ(doc.currentFileName, "");
    EXPECT_EQ(doc.settingsPath, "");
    EXPECT_STREQ(doc.settings.LastDatabase, "");
    EXPECT_EQ(ws.title, "Tavimo/2 - Untitled");
    EXPECT_EQ(ws.refills, 1);
    EXPECT_FALSE(doc.modified) << "the discarded edits are gone, the empty database has none";
    EXPECT_FALSE(Exists(Path("orig.tav")));

    // Quitting or a second New now asks nothing.
    EXPECT_TRUE(UnsavedChangesResolve(ctx));
    FileNewCommand(ctx);
    // The events were not cleared, so a total still at one shows that neither the resolve call nor
    // the second New asked anything.
    EXPECT_EQ(ws.Of("question").size(), 1u);
    // Save writes the empty, untitled database through Save As.
    ws.FileNext(Path("empty.tav"));
    EXPECT_TRUE(FileSaveCommand(ctx));
    EXPECT_TRUE(Exists(Path("empty.tav")));
    // A database without records is saved as a file of zero bytes.
    EXPECT_EQ(ReadFile(Path("empty.tav")), "");
}

// Enter saves before the file dialog opens, so cancelling that dialog leaves the save done and the
// same list in place.
TEST_F(FileCommandsTest, OpenCancelledAfterEnterLeavesTheDatabaseSavedAndLoaded) {
    Edited(Path("orig.tav"));
    InventoryRecord* before = doc.anchor;
    ws.AnswerNext(Answer::Enter);
    // An empty optional stands for a cancelled dialog.
    ws.FileNext(std::nullopt);
    FileOpenCommand(ctx);
    EXPECT_EQ(ReadFile(Path("orig.tav")), kCameraLine);
    EXPECT_EQ(doc.anchor, before);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(ws.Of("open").size(), 1u);
    EXPECT_EQ(ws.refills, 0);
}

// After an import the current name is that of the source file, which is not in database format.
// Save has to ask for a name, or it would overwrite the source.
TEST_F(FileCommandsTest, FirstSaveAfterAnImportGoesThroughSaveAs) {
    WriteFile(Path("import.txt"), "Camera,,\n");
    Edited(Path("import.txt"));
    doc.importedUnsaved = true;
    EXPECT_FALSE(FileSaveCommand(ctx)); // the dialog is cancelled
    ASSERT_EQ(ws.Of("save").size(), 1u);
    EXPECT_EQ(ws.Of("save")[0].detail, Path("import.txt"));
    EXPECT_EQ(ReadFile(Path("import.txt")), "Camera,,\n");
    EXPECT_EQ(doc.currentFileName, Path("import.txt"));

    ws.FileNext(Path("inv.tav"));
    EXPECT_TRUE(FileSaveCommand(ctx));
    EXPECT_EQ(ReadFile(Path("inv.tav")), kCameraLine);
    // A successful Save As clears the flag, and that is what lets the next Save go straight to
    // "inv.tav".
    EXPECT_FALSE(doc.importedUnsaved);
    doc.modified = true;
    EXPECT_TRUE(FileSaveCommand(ctx));
    EXPECT_EQ(ws.Of("save").size(), 2u) << "later saves go straight to the file";
    EXPECT_EQ(ReadFile(Path("import.txt")), "Camera,,\n");
}

TEST_F(FileCommandsTest, AFileThatIsNotADatabaseIsReportedAndNotSavedOver) {
    const std::string sheet = "Item,Serial,Price\nCamera,X1,125.00\n";
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first one. The 10 counts nine written bytes and the literal's terminator. A caret is
    // among them, so a caret alone must not make a file pass as a database.
    const std::string binary("PK\x03\x04\0\0^\x08\0", 10);
    // Opened with File > Open, and as the last database at start-up.
    const std::function<void(const std::string&)> opens[] = {
        [this](const std::string& path) {
            ws.FileNext(path);
            FileOpenCommand(ctx);
        },
        [this](const std::string& path) {
            // The first line of "tav.cnf" names the last database, and that is where StartupLoad
            // gets the path from.
            WriteFile("tav.cnf", path + "\n");
            StartupLoad(ctx, loading);
        },
    };
    for (const auto& open : opens) {
        for (const std::string& text : {sheet, binary}) {
            // The offset in the array gives the trace 0 for File > Open and 1 for start-up. It
            // works because `open` is a reference to the element; a copy would have an unrelated
            // address.
            SCOPED_TRACE(&open - opens);
            SCOPED_TRACE(text);
            t.Fresh();
            ws.events.clear();
            const std::string path = Path("my sheet.xls");
            WriteFile(path, text);
            // An "inv.tav" left by the previous pass would bring up an overwrite question for
            // which no answer is queued.
            unlink(Path("inv.tav").c_str());
            open(path);
            ASSERT_EQ(Warnings(), (std::vector<std::string>{
                                      path + " does not look like a Tavimo/2 database. Save will "
                                             "ask for a name, so that this file is not "
                                             "overwritten."}));
            EXPECT_EQ(doc.currentFileName, path);
            EXPECT_EQ(ws.title, "Tavimo/2 - " + path);

            // Save goes through Save As, offered with the file's name; cancelled, the file
            // and the name stay.
            doc.modified = true;
            EXPECT_FALSE(FileSaveCommand(ctx));
            ASSERT_EQ(ws.Of("save").size(), 1u);
            EXPECT_EQ(ws.Of("save")[0].detail, path);
            EXPECT_EQ(ReadFile(path), text);
            EXPECT_EQ(doc.currentFileName, path);
            EXPECT_TRUE(doc.modified);

            // Saved under a new name, later saves go there without asking.
            ws.FileNext(Path("inv.tav"));
            EXPECT_TRUE(FileSaveCommand(ctx));
            EXPECT_EQ(ReadFile(path), text);
            doc.modified = true;
            EXPECT_TRUE(FileSaveCommand(ctx));
            // Counts the cancelled dialog and the successful one; the last Save added none.
            EXPECT_EQ(ws.Of("save").size(), 2u);
            // The warning belongs to the opening, so the total stays at one through all the saves.
            EXPECT_EQ(Warnings().size(), 1u);
        }
    }
    // A real database says nothing and saves straight back.
    t.RecordsClear();
    t.Fresh();
    ws.events.clear();
    WriteFile(Path("house.tav"), Fixture("house.tav"));
    ws.FileNext(Path("house.tav"));
    FileOpenCommand(ctx);
    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_TRUE(FileSaveCommand(ctx));
    EXPECT_TRUE(ws.Of("save").empty());
}

// Combines three starting states with seven ways to stop a Save As, 21 cases in all. Name, title,
// settings and flags may change only once the new file is in place, so after each stop they must
// equal what was there before.
TEST_F(FileCommandsTest, ASaveAsThatFailsOrIsCancelledLeavesFileTitleSettingsAndFlag) {
    const std::string real = Path("real.tav"), other = Path("other.tav");
    // How the Save As is stopped: the name chosen and the answers given, and the fault
    // planted in the write.
    struct Stop {
        const char* what;
        std::vector<std::optional<std::string>> names;
        std::vector<Answer> answers;
        FileCall faulted; // with failAt: the n-th such call fails with EIO
        // Counted from 0, so 0 fails the first such call; -1 plants no fault, and `faulted` is
        // then ignored.
        int failAt;
        // Null where the user stopped the command, since backing out calls for no warning.
        const char* warning;
    };
    const Stop stops[] = {
        {"cancelled", {std::nullopt}, {}, FileCall::Open, -1, nullptr},
        {"overwrite declined, then cancelled",
         {other, std::nullopt},
         {Answer::No},
         FileCall::Open,
         -1,
         nullptr},
        {"overwrite cancelled", {other}, {Answer::Cancel}, FileCall::Open, -1, nullptr},
        {"a folder that does not exist",
         {Path("gone/new.tav")},
         {},
         FileCall::Open,
         -1,
         "Can't open output file in FileSaveAs"},
        {"the write fails",
         {Path("new.tav")},
         {},
         FileCall::Write,
         0,
         "Can't write output file in FileSave"},
        {"the flush fails",
         {other},
         {Answer::Yes},
         FileCall::Fsync,
         0,
         "Can't write output file in FileSave"},
        {"the rename fails",
         {Path("new.tav")},
         {},
         FileCall::Rename,
         0,
         "Can't write output file in FileSave"},
    };
    // Where it starts: untitled, a real database, a fresh import.
    struct Start {
        const char* what;
        std::string name;
        bool imported;
    };
    const Start starts[] = {
        {"untitled", "", false},
        {"a real database", real, false},
        {"an import", Path("import.txt"), true},
    };
    // The files are written afresh for each pair, so damage done in one case cannot carry over
    // into the next.
    for (const Start& start : starts) {
        for (const Stop& stop : stops) {
            SCOPED_TRACE(std::string(start.what) + ", " + stop.what);
            t.Fresh();
            ws.events.clear();
            WriteFile(real, kCameraLine);
            WriteFile(other, "other\n");
            WriteFile(Path("import.txt"), "Lamp,,\n");
            unlink(Path("new.tav").c_str());
            // The settings name the real database as the last one.
            strcpy(doc.settings.LastDatabase, real.c_str());
            // "tav.cnf" is written with the name in place and then read back, giving the exact
            // bytes a stopped Save As must leave.
            SettingsSaveCurrent(ctx, kGlobalSettingsFile);
            const std::string settingsBefore = ReadFile("tav.cnf");
            Edited(start.name);
            doc.importedUnsaved = start.imported;
            TitleUpdate(ctx);
            const std::string titleBefore = ws.title;
            for (const auto& n : stop.names) ws.FileNext(n);
            for (Answer a : stop.answers) ws.AnswerNext(a);
            int seen = 0;
            // A result of 0 lets the call proceed. With failAt 0, the first matching call compares
            // 0 with 0 and gets EIO; the next compares 1 with 0 and goes through. The count moves
            // only on matching calls, because && stops at the first false part.
            FileFaultHookSet([&](FileCall c) {
                return c == stop.faulted && stop.failAt >= 0 && seen++ == stop.failAt ? EIO : 0;
            });
            EXPECT_FALSE(FileSaveAsCommand(ctx));
            // The hook holds a reference to `seen`, which ends with this pass of the loop, so it
            // is taken out here, before the checks touch the files.
            FileFaultHookSet(nullptr);

            EXPECT_EQ(doc.currentFileName, start.name);
            EXPECT_EQ(ws.title, titleBefore);
            EXPECT_STREQ(doc.settings.LastDatabase, real.c_str());
            EXPECT_EQ(ReadFile("tav.cnf"), settingsBefore);
            EXPECT_TRUE(doc.modified);
            EXPECT_EQ(doc.importedUnsaved, start.imported);
            EXPECT_EQ(ReadFile(real), kCameraLine);
            EXPECT_EQ(ReadFile(other), "other\n");
            EXPECT_EQ(ReadFile(Path("import.txt")), "Lamp,,\n");
            EXPECT_FALSE(Exists(Path("new.tav"))) << "the name tried is not left behind";
            EXPECT_FALSE(Exists(Path("new.cnf")));
            // The null case is handled separately because a std::string can't be built from a null
            // pointer.
            EXPECT_EQ(Warnings(), stop.warning ? std::vector<std::string>{stop.warning}
                                               : std::vector<std::string>{});
            // A stop may leave names or answers unused, and they would be taken by the next case's
            // dialogs.
            ws.files.clear();
            ws.answers.clear();
        }
    }
}

} // namespace
