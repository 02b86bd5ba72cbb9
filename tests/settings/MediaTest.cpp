/*
 * Tests the way from a photo's name to a running viewer, and the file dialogs that fill in such
 * names. A name is first resolved against the media folder, the database's folder and the working
 * folder; then its extension picks a player from the ordered pairs in Settings, and the player is
 * started or one message is shown. Most tests use a scripted window system that records starts,
 * messages and dialogs as events, so they clear the events before each case. One fixture starts
 * real programs instead and waits for them to end. Several fixtures change the process's working
 * folder and have to restore it.
 */
#include "settings/Media.h"

#include "app/ProgramStart.h"
#include "commands/MediaCommands.h"
#include "db/TestRecords.h"
#include "print/InsuranceReport.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/FakeTableView.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* kNoFileName = "You do not have a filename specified for this function.";
constexpr const char* kNoExtension = "The filename specified must contain an extension in order "
                                     "to recognize the correct multimedia player.";
// Expected when no pair matches the extension, while kNoPlayerPath is for a matching pair whose
// program is empty. The texts are compared exactly, so a test can tell the two cases apart.
constexpr const char* kNoPlayer =
    "You need to setup a player to match your filename extension, use SETUP PHOTO VIWING";
constexpr const char* kNoPlayerPath =
    "You need to setup a player to match your filename extension, use SETUP PHOTO VIEWING";

// Starts programs for real, as the program does, and notes each start.
class SpawningWindowSystem : public ScriptedWindowSystem {
  public:
    // The base call is made only for its record of the start. The result returned is that of the
    // real start, so a failure reaches the caller.
    int ProgramStart(const std::string& program, const std::string& argument) override {
        ScriptedWindowSystem::ProgramStart(program, argument);
        return ProgramSpawn(program, argument);
    }
};

// Empties each pair first, so no default player is left to match, then fills from the front,
// because position decides which pair wins. The texts must fit their fields and the list must not
// be longer than the array, as neither is checked here.
void Players(Settings& s, std::initializer_list<std::pair<const char*, const char*>> pairs) {
    for (auto& p : s.Players) p.Extension[0] = p.PlayerPath[0] = '\0';
    int i = 0;
    for (const auto& [ext, path] : pairs) {
        strcpy(s.Players[i].Extension, ext);
        strcpy(s.Players[i].PlayerPath, path);
        ++i;
    }
}

// The copy is not bounded, so the folder's path has to fit the field together with its ending
// null.
void MediaDirectorySet(Settings& s, const std::string& dir) {
    strcpy(s.MediaDirectory, dir.c_str());
}

// Makes an empty file at `path`, and the folders it lies in.
void Plant(const std::string& path) {
    // A bare name, or one directly under the root, has no folder to create.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        std::filesystem::create_directories(path.substr(0, slash));
    WriteFile(path, "");
}

// Runs in a scratch folder that is the working folder during the test. The references bind to
// parts of t and dir is taken from tmp, so t and tmp have to stay declared before them.
class ViewerStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        // Photos named without a folder lie in the current folder.
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    // The scratch folder is left before it is removed, so the process does not stay in a folder
    // that is gone.
    void TearDown() override {
        ASSERT_EQ(chdir(oldCwd.c_str()), 0);
        ASSERT_TRUE(tmp.Remove());
    }

    // The program and media path of the one start, or the one message; the photo is made
    // first where it lies in the scratch folder.
    // Through a record's Photo field, or, for a path longer than that field, by name.
    std::string Outcome(const std::string& photo) {
        // The path is worked out beforehand only to know where the file must lie; the viewer start
        // below resolves the name again by itself.
        const std::string media = MediaPathFor(photo, doc.settings.MediaDirectory);
        // Only relative paths and paths inside the scratch folder are created. An absolute path
        // such as /home/ann.lee/pics/house is left alone, so the test does not write elsewhere on
        // the machine.
        if (!media.empty() && (media[0] != '/' || media.rfind(dir + "/", 0) == 0)) Plant(media);
        ws.events.clear();
        // A name exactly as long as the field's width already takes the second way, so the record
        // never gets a text that would be cut.
        if (photo.size() < static_cast<size_t>(RecordFieldWidth(kFieldPhoto))) {
            InventoryRecord* r = MakeRecord({{16, photo.c_str()}});
            ViewerStart(ctx, r);
            // The record stays the test's own: starting the viewer does not take it over, so it is
            // freed here.
            RecordFree(r);
        } else {
            ViewerStartFile(ctx, photo);
        }
        const auto starts = ws.Of("start");
        const auto messages = ws.Messages();
        // Each call must end in exactly one start or one message. Both together, or neither, fail
        // even if the returned text happens to match.
        EXPECT_EQ(starts.size() + messages.size(), 1u) << photo;
        // Program and path are joined by a space, giving for example "jpegview house.jpg".
        if (!starts.empty()) return starts[0].text + " " + starts[0].detail;
        return messages.empty() ? "" : messages[0];
    }
    TestDocument t;
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    TempDir tmp{"tavimo-photo"};
    const std::string dir = tmp.path();
    std::string oldCwd;
};

// No pairs are set here, so the settings that come with the test document decide.
TEST_F(ViewerStartTest, TheDefaultPlayerTakesEveryFile) {
    EXPECT_EQ(Outcome("house.bmp"), "xdg-open house.bmp");
    EXPECT_EQ(Outcome("HOUSE.JPG"), "xdg-open HOUSE.JPG");
}

TEST_F(ViewerStartTest, PairsAreTriedInOrderIgnoringCase) {
    Players(doc.settings, {{"JPG", "jpegview"}, {"*", "anyview"}, {"gif", "gifview"}});
    struct Case {
        const char* photo;
        const char* outcome;
    } cases[] = {
        {"house.jpg", "jpegview house.jpg"}, // matching ignores case
        {"house.JpG", "jpegview house.JpG"},
        {"house.gif", "anyview house.gif"}, // "*" in pair 2 comes before gif in pair 3
        {"house.jpeg", "anyview house.jpeg"},
        {"old.house.JPG", "jpegview old.house.JPG"}, // the last "." counts
    };
    // The first matching pair wins. house.jpeg does not match "JPG", because the whole extension
    // is compared, so it falls to "*" in pair 2.
    for (const Case& c : cases) EXPECT_EQ(Outcome(c.photo), c.outcome);
}

TEST_F(ViewerStartTest, EachMessage) {
    // There is no "*" pair, so gif finds no match at all, while jpg finds a pair that has no
    // program. The two cases give different messages.
    Players(doc.settings, {{"jpg", ""}, {"png", "pngview"}});
    // Dots stand in a folder's name and at the start of both a folder and the file; only the last
    // one, before png, marks the extension.
    const std::string hidden = "ann.lee/.pics/.house.png";
    struct Case {
        std::string photo;
        std::string outcome;
    } cases[] = {
        {"", kNoFileName},
        {"HOUSE", kNoExtension},
        // Only the file name's dots count: folders with dots are common here.
        {"/home/ann.lee/pics/house", kNoExtension},
        {".house", kNoExtension}, // a hidden file's leading "."
        {"house.jpg", kNoPlayerPath},
        {"house.gif", kNoPlayer},
        {"house.png", "pngview house.png"},
        {hidden, "pngview " + hidden},
    };
    for (const Case& c : cases) EXPECT_EQ(Outcome(c.photo), c.outcome) << c.photo;
}

TEST_F(ViewerStartTest, MediaDirectoryRules) {
    Players(doc.settings, {{"*", "view"}});
    struct Case {
        const char* directory;
        const char* photo;
        const char* path;
    } cases[] = {
        {"/pics", "HOUSE.JPG", "/pics/HOUSE.JPG"},
        {"/pics/", "HOUSE.JPG", "/pics/HOUSE.JPG"},
        {"", "HOUSE.JPG", "HOUSE.JPG"},
        {"/pics", "/other/HOUSE.JPG", "/other/HOUSE.JPG"},
        {"/pics", "old/HOUSE.JPG", "old/HOUSE.JPG"},
    };
    for (const Case& c : cases) {
        // Checks the joining rule on the text alone: a photo with any folder of its own, even a
        // relative one, ignores the media folder, and a trailing slash is not doubled.
        EXPECT_EQ(MediaPathFor(c.photo, c.directory), c.path);
        // The same inside the scratch folder, where the photos are made.
        auto inside = [&](const char* path) { return path[0] == '/' ? dir + path : path; };
        // An empty media folder must stay empty, because it stands for the case in which none is
        // set.
        MediaDirectorySet(doc.settings, *c.directory ? inside(c.directory) : "");
        EXPECT_EQ(Outcome(inside(c.photo)), "view " + inside(c.path)) << c.directory;
    }
}

TEST_F(ViewerStartTest, APhotoThatCannotBeReadIsReportedByNameAndNoViewerStarts) {
    Players(doc.settings, {{"*", "view"}});
    MediaDirectorySet(doc.settings, dir + "/pics");
    ASSERT_EQ(mkdir((dir + "/pics").c_str(), 0755), 0);
    // This name exists but is a folder, so a check for existence alone would let it through to the
    // viewer.
    ASSERT_EQ(mkdir((dir + "/pics/album.jpg").c_str(), 0755), 0);
    // The target is relative to the link's own folder, where no gone.jpg exists, so following the
    // link fails although the link itself is there.
    ASSERT_EQ(symlink("gone.jpg", (dir + "/pics/link.jpg").c_str()), 0);
    WriteFile(dir + "/here.jpg", "");
    struct Case {
        std::string photo;
        std::string media;
    } cases[] = {
        {"missing.jpg", dir + "/pics/missing.jpg"},
        {"album.jpg", dir + "/pics/album.jpg"}, // a folder
        {"link.jpg", dir + "/pics/link.jpg"},   // a link to nothing
        {dir + "/no folder/house.jpg", dir + "/no folder/house.jpg"},
        {"here.jpg", dir + "/pics/here.jpg"}, // the media folder counts, not the current one
    };
    for (const Case& c : cases) {
        ws.events.clear();
        ViewerStartFile(ctx, c.photo);
        // Comparing the whole list shows that one message appears and that it names the resolved
        // path, not the name as it was typed.
        EXPECT_EQ(ws.Messages(), std::vector<std::string>{"The photo file " + c.media +
                                                          " does not exist or cannot be read."})
            << c.photo;
        EXPECT_TRUE(ws.Of("start").empty()) << c.photo;
    }
    ws.events.clear();
    // The same file that failed as here.jpg starts when given with its folder, which shows that
    // the earlier failure came from the place searched.
    ViewerStartFile(ctx, dir + "/here.jpg");
    EXPECT_TRUE(ws.Messages().empty());
    ASSERT_EQ(ws.Of("start").size(), 1u);
    EXPECT_EQ(ws.Of("start")[0].detail, dir + "/here.jpg");
}

// ENOENT alone does not tell whether the program or its folder is missing, so the text also
// depends on the program's path. /usr/bin exists, so the program is reported; /no/such/folder does
// not, so the path is. A bare name has no folder to blame.
TEST(ViewerStartFailure, SystemErrorsMapToTheirMessages) {
    struct Case {
        int error;
        const char* program;
        const char* text;
    } cases[] = {
        {EINVAL, "v", "Invalid Function"},
        {ENOENT, "viewer", "Program not found"},
        {ENOENT, "/usr/bin/no-such-viewer", "Program not found"},
        {ENOENT, "/no/such/folder/viewer", "Path not found"},
        {ENOTDIR, "/etc/passwd/viewer", "Path not found"},
        {EMFILE, "v", "Too many open files"},
        {ENFILE, "v", "Too many open files"},
        {EACCES, "v", "Access Denied"},
        {ENOMEM, "v", "Not enough memory"},
        {ENOEXEC, "v", "Could not launch application, unknown reason"},
        {EIO, "v", "Could not launch application, unknown reason"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewerStartFailureText(c.error, c.program), c.text) << c.error << c.program;
}

// Waits (at most 10 s) until the probe has written its file and been reaped.
std::string ProbeOutput(const std::string& out) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Asks for a final newline and at least two in all, so the count line "2\n" alone is not
    // enough. Output that stops after the title line would still pass, which is why the wait also
    // needs the probe to have ended.
    auto written = [&] {
        const std::string text = ReadFile(out);
        return !text.empty() && text.back() == '\n' && text.find('\n') != text.rfind('\n');
    };
    // WNOWAIT only looks at an ended child and leaves it uncollected, so the test does not itself
    // do the reaping it checks for. ECHILD means no child remains; a child still running or not
    // yet collected makes the call succeed.
    auto reaped = [] {
        siginfo_t info{};
        return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
    };
    while (!(written() && reaped()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    // Asked again after the loop, because the loop also ends when the time is up.
    EXPECT_TRUE(reaped()) << "the viewer is left as a zombie";
    return ReadFile(out);
}

// Uses a window system and a context of its own in place of the ones in t, while the document is
// still that of t. ctx refers to doc and ws, so both have to be declared before it.
class ViewerStartRealTest : public ::testing::Test {
  protected:
    void TearDown() override { ASSERT_TRUE(tmp.Remove()); }
    TestDocument t;
    Document& doc = t.doc;
    SpawningWindowSystem ws; // the viewer starts for real
    CommandContext ctx{doc, ws};
    TempDir tmp{"tavimo-viewer"};
    const std::string dir = tmp.path();
};

TEST_F(ViewerStartRealTest, TheViewerGetsItsTitleAndTheMediaPath) {
    // The probe writes its arguments to the file named by its last one: the media path.
    Players(doc.settings, {{"png", "/nonexistent/view"}, {"Jpg", TAVIMO_ARGV_PROBE}});
    MediaDirectorySet(doc.settings, dir + "/my pics");
    // The space, the semicolon and $HOME would be split or replaced by a shell. The name has to
    // arrive as one unchanged argument.
    const std::string media = dir + "/my pics/house; echo $HOME.JPG";
    // The file must exist for the viewer to start at all. It begins empty, so any text read from
    // it later was written by the probe.
    Plant(media);
    ViewerStartFile(ctx, "house; echo $HOME.JPG");
    EXPECT_TRUE(ws.Messages().empty());
    // The first line is the number of arguments, 2; the title and the full media path follow, each
    // on its own line.
    EXPECT_EQ(ProbeOutput(media), "2\nTAV/2\n" + media + "\n");
}

TEST_F(ViewerStartRealTest, AFailedStartShowsTheReason) {
    // The file exists but is not an executable program, so the start fails with a refusal and not
    // with a missing file. Naming a folder as the program ends the same way.
    WriteFile(dir + "/notes.txt", "not a program");
    MediaDirectorySet(doc.settings, dir);
    Plant(dir + "/house.jpg");
    struct Case {
        std::string program;
        const char* text;
    } cases[] = {
        {dir + "/no-such-viewer", "Program not found"},
        {"tavimo-no-such-viewer-anywhere", "Program not found"},
        {dir + "/no-such-folder/viewer", "Path not found"},
        {dir + "/notes.txt", "Access Denied"},
        {dir, "Access Denied"},
    };
    for (const Case& c : cases) {
        // A single "*" pair sends the same photo to each program in turn, so the program alone
        // causes the difference in the message.
        Players(doc.settings, {{"*", c.program.c_str()}});
        ws.events.clear();
        ViewerStartFile(ctx, "house.jpg");
        // The real start has to report its failure back to the caller for this text to appear; the
        // wording comes from the mapping tested above.
        EXPECT_EQ(ws.Messages(), std::vector<std::string>{c.text}) << c.program;
    }
}

class MediaFileFindTest : public ::testing::Test {
  protected:
    // The file dialog's title and initial name, and the result, when the user picks `chosen`.
    std::optional<std::string> Find(const std::string& text, MediaFindMode mode,
                                    std::optional<std::string> chosen) {
        ws.events.clear();
        // The dialog's answer has to be queued before the call, as the scripted dialog returns at
        // once. An empty optional plays a user who leaves the dialog.
        ws.FileNext(std::move(chosen));
        std::optional<std::string> result = MediaFileFind(ctx, text, mode);
        const auto opens = ws.Of("open");
        EXPECT_EQ(opens.size(), 1u);
        // Without a dialog the title and initial name keep their values from the previous call, so
        // the count above has to hold before they mean anything.
        if (!opens.empty()) {
            title = opens[0].text;
            initial = opens[0].detail;
        }
        return result;
    }
    TestDocument t;
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    std::string title, initial;
};

TEST_F(MediaFileFindTest, DirectoryModeKeepsTheChosenFilesFolder) {
    EXPECT_EQ(Find("/photos", MediaFindMode::Directory, "/photos/any.jpg"), "/photos");
    EXPECT_EQ(title, "Directory for MultiMedia files/objects");
    EXPECT_EQ(initial, "/photos/*.*");
    // The cut is made at the last slash, so a dot in the folder's name does no harm.
    EXPECT_EQ(Find("", MediaFindMode::Directory, "/d/e.f/g"), "/d/e.f");
}

TEST_F(MediaFileFindTest, ProgramModeTakesTheFullPath) {
    EXPECT_EQ(Find("", MediaFindMode::Program, "/usr/bin/eog"), "/usr/bin/eog");
    EXPECT_EQ(title, "Associate Full Pathname of exe with file Extension");
    // An empty field offers the pattern "*", which also fits program names without a dot, such as
    // eog. A filled field is offered as it stands.
    EXPECT_EQ(initial, "*");
    Find("/usr/bin/feh", MediaFindMode::Program, std::nullopt);
    EXPECT_EQ(initial, "/usr/bin/feh");
}

TEST_F(MediaFileFindTest, PhotoModeStoresTheNameAloneInTheMediaDirectory) {
    // With this folder set, a file chosen directly in it comes back as its name alone. One in
    // /pics/old keeps its whole path, because the name alone would resolve to /pics.
    MediaDirectorySet(doc.settings, "/pics");
    struct Case {
        const char* text;
        const char* chosen;
        const char* initial;
        const char* result;
    } cases[] = {
        {"", "/pics/HOUSE.JPG", "/pics/*.*", "HOUSE.JPG"},
        {"HOUSE.JPG", "/pics/old/HOUSE.JPG", "/pics/HOUSE.JPG", "/pics/old/HOUSE.JPG"},
        {"/other/a.jpg", "/other/a.jpg", "/other/a.jpg", "/other/a.jpg"},
        // Folders that differ by case are different folders here.
        {"", "/Pics/HOUSE.JPG", "/pics/*.*", "/Pics/HOUSE.JPG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.text, MediaFindMode::Photo, c.chosen), c.result) << c.chosen;
        EXPECT_EQ(title, "Select MultiMedia files/objects");
        EXPECT_EQ(initial, c.initial);
    }
    MediaDirectorySet(doc.settings, "");
    // With no media folder there is nothing to shorten the path against, so it is kept whole, and
    // the dialog starts at the root.
    EXPECT_EQ(Find("", MediaFindMode::Photo, "/pics/HOUSE.JPG"), "/pics/HOUSE.JPG");
    EXPECT_EQ(initial, "/*.*");
}

TEST_F(MediaFileFindTest, LeavingTheDialogChangesNothing) {
    for (MediaFindMode mode :
         {MediaFindMode::Directory, MediaFindMode::Program, MediaFindMode::Photo})
        EXPECT_EQ(Find("/x", mode, std::nullopt), std::nullopt);
    // The field's text is taken up to 254 characters.
    Find(std::string(300, 'a'), MediaFindMode::Program, std::nullopt);
    EXPECT_EQ(initial, std::string(254, 'a'));
}

} // namespace

namespace {

// The command is run three times but only two starts are expected: the last run has a selection
// with no shown row behind it.
TEST(PhotoViewCommandTest, ViewsTheHighlightedRecordOnlyWhenItIsShown) {
    TestDocument t;
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    TempDir tmp("tavimo-photo-view");
    MediaDirectorySet(doc.settings, tmp.path());
    Plant(tmp.path() + "/a.jpg");
    Plant(tmp.path() + "/b.jpg");
    // Inserting returns the list's new anchor, which has to be stored, since the record may go in
    // front. Record A is in no group and B is in group 1.
    doc.anchor = ListInsert(nullptr, MakeRecord({{0, "A"}, {16, "a.jpg"}}), doc.settings.SortKeys);
    doc.anchor = ListInsert(doc.anchor, MakeRecord({{0, "B"}, {16, "b.jpg"}, {kFieldGroup1, "1"}}),
                            doc.settings.SortKeys);
    FakeTableView table;
    ctx.table = &table;
    table.selection = 0;
    PhotoViewCommand(ctx);
    table.selection = 1;
    PhotoViewCommand(ctx);
    // With the first flag off and only group 2 shown, neither record is visible. Selection 1 still
    // points at a row number, but no record stands there.
    doc.settings.ViewFlags[0] = 0;
    doc.settings.ViewFlags[2] = 1; // group 2: no record
    PhotoViewCommand(ctx);
    ASSERT_EQ(ws.Of("start").size(), 2u);
    EXPECT_EQ(ws.Of("start")[0].detail, tmp.path() + "/a.jpg");
    EXPECT_EQ(ws.Of("start")[1].detail, tmp.path() + "/b.jpg");
    EXPECT_TRUE(ws.Messages().empty()) << "nothing at all happens without a shown row";
}

} // namespace

namespace {

// A database in odd/ with its photos in odd/photos, started from work/, which has photos of
// its own.
class RelativeFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // both.jpg lies in both places so that a test can show which is preferred; the other names
        // lie in one place each.
        for (const char* f : {"odd/photos/beside.jpg", "odd/photos/both.jpg", "odd/own/mine.jpg",
                              "work/photos/working.jpg", "work/photos/both.jpg", "abs/abs.jpg"})
            Plant(dir + "/" + f);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        // Results that stay relative, such as photos/working.jpg, are looked up from here, so the
        // change must come before any test body.
        ASSERT_EQ(chdir(work.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(oldCwd.c_str()), 0);
        ASSERT_TRUE(tmp.Remove());
    }
    TempDir tmp{"tavimo-relative"};
    const std::string dir = tmp.path();
    const std::string work = dir + "/work";
    const std::string database = dir + "/odd/house.tav";
    std::string oldCwd;
};

TEST_F(RelativeFolderTest, APhotoIsLookedForBesideTheDatabaseThenInTheWorkingFolder) {
    struct Case {
        const char* what;
        std::string folder, photo, database, path;
    };
    const Case cases[] = {
        {"absolute folder", dir + "/abs", "abs.jpg", database, dir + "/abs/abs.jpg"},
        {"relative, found beside the database", "photos", "beside.jpg", database,
         dir + "/odd/photos/beside.jpg"},
        {"relative, in both places", "photos", "both.jpg", database, dir + "/odd/photos/both.jpg"},
        {"relative, found only in the working folder", "photos", "working.jpg", database,
         "photos/working.jpg"},
        {"relative, in neither place", "photos", "none.jpg", database, "photos/none.jpg"},
        {"a photo with its own relative folder", "photos", "own/mine.jpg", database,
         dir + "/odd/own/mine.jpg"},
        {"a photo with its own absolute path", "photos", dir + "/abs/abs.jpg", database,
         dir + "/abs/abs.jpg"},
        {"no media folder", "", "own/mine.jpg", database, dir + "/odd/own/mine.jpg"},
        {"an untitled database", "photos", "beside.jpg", "", "photos/beside.jpg"},
        {"a database named from the working folder", "photos", "beside.jpg", "../odd/house.tav",
         work + "/../odd/photos/beside.jpg"},
    };
    for (const Case& c : cases) {
        Settings s{};
        MediaDirectorySet(s, c.folder);
        // A relative name is tried beside the database and, if not found there, returned unchanged
        // for the working folder, even when it is missing there too. The last case puts the
        // working folder before ../odd and does not simplify the result.
        EXPECT_EQ(PhotoPathResolve(c.photo, s, c.database, work), c.path) << c.what;
    }

    struct FolderCase {
        std::string folder, database, resolved;
    };
    const FolderCase folders[] = {
        {"photos", database, dir + "/odd/photos"}, {"photos", "", "photos"},
        {"own", "house.tav", work + "/own"}, // work/own does not exist: kept as it is
        {dir + "/abs", database, dir + "/abs"},    {"", database, ""},
    };
    // Made before the loop, so that "own" exists beside house.tav in the working folder and
    // resolves to the full path.
    ASSERT_EQ(mkdir((work + "/own").c_str(), 0755), 0);
    for (const FolderCase& c : folders) {
        Settings s{};
        MediaDirectorySet(s, c.folder);
        EXPECT_EQ(MediaFolderResolve(s, c.database, work), c.resolved) << c.folder;
    }
}

// The report has to find the same file as the viewer would. Its text is empty when the photo is
// found and names the last path tried when it is not.
TEST_F(RelativeFolderTest, TheReportLooksBesideTheDatabase) {
    Settings s{};
    MediaDirectorySet(s, "photos");
    struct Case {
        const char* photo;
        ReportPhotoKind kind;
        std::string path, text;
    };
    const Case cases[] = {
        {"beside.jpg", ReportPhotoKind::Found, dir + "/odd/photos/beside.jpg", ""},
        {"working.jpg", ReportPhotoKind::Found, "photos/working.jpg", ""},
        {"none.jpg", ReportPhotoKind::NotFound, "photos/none.jpg",
         "Photo not found: photos/none.jpg"},
    };
    for (const Case& c : cases) {
        const ReportPhoto p = ReportPhotoFind(c.photo, s, database, work);
        EXPECT_EQ(p.kind, c.kind) << c.photo;
        EXPECT_EQ(p.path, c.path) << c.photo;
        EXPECT_EQ(ReportPhotoText(p), c.text) << c.photo;
    }
}

TEST_F(RelativeFolderTest, TheEyeButtonAndThePhotoDialogLookBesideTheDatabase) {
    TestDocument t;
    MediaDirectorySet(t.doc.settings, "photos");
    // The database's path is what makes the search begin in odd/; with an empty name only the
    // working folder counts.
    t.doc.currentFileName = database;
    ViewerStartFile(t.ctx, "beside.jpg");
    ViewerStartFile(t.ctx, "working.jpg");
    ViewerStartFile(t.ctx, "none.jpg");
    // Three photos were asked for: two start a viewer and the third gives the one message checked
    // below.
    ASSERT_EQ(t.ws.Of("start").size(), 2u);
    EXPECT_EQ(t.ws.Of("start")[0].detail, dir + "/odd/photos/beside.jpg");
    EXPECT_EQ(t.ws.Of("start")[1].detail, "photos/working.jpg");
    EXPECT_EQ(t.ws.Messages(), std::vector<std::string>{PhotoMissingText("photos/none.jpg")});

    // The dialog opens in the folder beside the database and stores a photo there by name.
    t.ws.FileNext(dir + "/odd/photos/beside.jpg");
    // The chosen file lies in the resolved media folder, so its name alone is stored although the
    // setting itself is the relative "photos".
    EXPECT_EQ(MediaFileFind(t.ctx, "", MediaFindMode::Photo), "beside.jpg");
    EXPECT_EQ(t.ws.Of("open").back().detail, dir + "/odd/photos/*.*");
    // Untitled: the working folder's photos, named by their whole path or relative.
    t.doc.currentFileName.clear();
    // Both forms name the same folder, one absolutely and one from the working folder, so each has
    // to be shortened to the bare name.
    for (const std::string& chosen : {work + "/photos/working.jpg", std::string("photos/a.jpg")}) {
        t.ws.FileNext(chosen);
        EXPECT_EQ(MediaFileFind(t.ctx, "", MediaFindMode::Photo),
                  chosen.substr(chosen.rfind('/') + 1));
        EXPECT_EQ(t.ws.Of("open").back().detail, "photos/*.*");
    }
}

} // namespace
