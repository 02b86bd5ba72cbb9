#include "db/FileReplace.h"

#include "commands/FileCommands.h"
#include "commands/SetupCommands.h"
#include "db/DatabaseFile.h"
#include "db/TestRecords.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> Listing(const std::string& dir) {
    // A folder that cannot be opened gives an empty list, and sorting makes the result comparable
    // with a literal list, since readdir returns names in no fixed order.
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the link's stored text without following it. A path that is missing or is no link gives
// "", so a comparison with the expected target fails if a save put a plain file in the link's
// place.
std::string LinkText(const std::string& path) {
    char buf[4096];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

// Uses lstat, which looks at the link itself; stat would follow it and report the type of the file
// it names.
bool IsLink(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The file text of a list, as written.
std::string Written(InventoryRecord* anchor) {
    std::string out;
    char line[1024];
    // The line is built into the buffer while the arguments of append are evaluated, so the text
    // and its length are both ready when append copies them.
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next)
        out.append(line, DatabaseLineBuild(r, line));
    return out;
}

// `n` records "<prefix> <number>", each line about 130 bytes.
InventoryRecord* Records(const std::string& prefix, int n) {
    std::vector<InventoryRecord*> records;
    const std::string description(100, 'd');
    for (int i = 0; i < n; ++i) {
        const std::string item = prefix + " " + std::to_string(100000 + i);
        records.push_back(MakeRecord({{0, item.c_str()}, {15, description.c_str()}}));
    }
    return ListBuild(records, DefaultSettings().SortKeys);
}

class FileReplaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        FileFaultHookSet(nullptr);
        ASSERT_EQ(chdir(oldCwd.c_str()), 0);
        ASSERT_TRUE(tmp.Remove());
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const auto& e : ws.Of("warning")) out.push_back(e.text);
        return out;
    }
    // A modified database of one record "Camera" under `name`.
    void Edited(const std::string& name) {
        doc.anchor = ListInsert(doc.anchor, MakeItem("Camera"), doc.settings.SortKeys);
        doc.modified = true;
        doc.currentFileName = name;
    }

    TestDocument t;
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    // Used by the tests that call DatabaseSave directly; they free the list themselves, as
    // TearDown does not.
    InventoryRecord* anchor = nullptr;
    TempDir tmp{"tavimo-replace"};
    // Must stay below `tmp`: members are initialized in the order of declaration, and this one is
    // read from it.
    const std::string dir = tmp.path();
    std::string oldCwd;
};

// The line expected for a record with only its first field set: the text, then the separators of
// the fields left empty.
const char kCameraLine[] = "Camera^^^^^^^^^^^^^^^^^^^^^\n";

TEST_F(FileReplaceTest, SavesThroughLinksReplaceTheFileTheyName) {
    ASSERT_EQ(mkdir(Path("data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("links").c_str(), 0755), 0);
    WriteFile(Path("data/real.tav"), "old\n");
    ASSERT_EQ(chmod(Path("data/real.tav").c_str(), 0640), 0);
    WriteFile(Path("data/real.cnf"), "old settings\n");
    // A relative link, a link to that link, and the settings file beside them a link too.
    ASSERT_EQ(symlink("../data/real.tav", Path("links/one.tav").c_str()), 0);
    ASSERT_EQ(symlink("one.tav", Path("links/house.tav").c_str()), 0);
    ASSERT_EQ(symlink(Path("data/real.cnf").c_str(), Path("links/house.cnf").c_str()), 0);
    Edited(Path("links/house.tav"));
    EXPECT_TRUE(FileSaveCommand(ctx));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_FALSE(doc.modified);
    // The links stay as they were; the files they name have the new contents.
    EXPECT_EQ(LinkText(Path("links/house.tav")), "one.tav");
    EXPECT_EQ(LinkText(Path("links/one.tav")), "../data/real.tav");
    EXPECT_EQ(LinkText(Path("links/house.cnf")), Path("data/real.cnf"));
    EXPECT_EQ(ReadFile(Path("data/real.tav")), kCameraLine);
    EXPECT_EQ(ReadFile(Path("data/real.cnf")).substr(0, Path("links/house.tav").size()),
              Path("links/house.tav"));
    struct stat st;
    ASSERT_EQ(stat(Path("data/real.tav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Nothing was left in either folder.
    EXPECT_EQ(Listing(Path("data")), (std::vector<std::string>{"real.cnf", "real.tav"}));
    EXPECT_EQ(Listing(Path("links")),
              (std::vector<std::string>{"house.cnf", "house.tav", "one.tav"}));
}

TEST_F(FileReplaceTest, TheNewFileIsMadeInTheFolderOfTheFileTheLinkNames) {
    // The link's own folder may not be written to; the target's may. As root permissions
    // do not count, so the save runs unprivileged.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("data").c_str(), 0777), 0);
    ASSERT_EQ(chmod(Path("data").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(Path("links").c_str(), 0755), 0);
    WriteFile(Path("data/real.tav"), "old\n");
    ASSERT_EQ(chmod(Path("data/real.tav").c_str(), 0666), 0);
    ASSERT_EQ(symlink(Path("data/real.tav").c_str(), Path("links/house.tav").c_str()), 0);
    ASSERT_EQ(chmod(Path("links").c_str(), 0555), 0);
    anchor = ListInsert(nullptr, MakeItem("Camera"), doc.settings.SortKeys);
    const int result = RunUnprivileged(
        [&] { return DatabaseSave(Path("links/house.tav"), anchor) == SaveResult::Ok ? 0 : 1; });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(Path("data/real.tav")), kCameraLine);
    EXPECT_TRUE(IsLink(Path("links/house.tav")));
    ListFreeAll(anchor);
}

TEST_F(FileReplaceTest, ADanglingLinkIsReportedAndLeftAlone) {
    ASSERT_EQ(symlink("gone/real.tav", Path("house.tav").c_str()), 0);
    ASSERT_EQ(symlink("missing.cnf", Path("other.cnf").c_str()), 0);
    Edited(Path("house.tav"));
    EXPECT_FALSE(FileSaveCommand(ctx));
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Can't open output file in FileSave"});
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(LinkText(Path("house.tav")), "gone/real.tav");
    // A settings file too.
    ws.events.clear();
    EXPECT_FALSE(SettingsSaveCurrent(ctx, Path("other.cnf")));
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"Can't write settings file " + Path("other.cnf")});
    EXPECT_EQ(LinkText(Path("other.cnf")), "missing.cnf");
    EXPECT_FALSE(Exists(Path("missing.cnf")));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"house.tav", "other.cnf"}));
}

TEST_F(FileReplaceTest, OnlyARegularFileIsReplaced) {
    // A folder was refused before the other kinds had a result of their own.
    for (const NodeCase& c : kNotRegularNodes) {
        SCOPED_TRACE(c.what);
        const std::string path = Path(std::string("node ") + c.what + ".tav");
        ASSERT_TRUE(NodeMake(c.kind, path));
        const std::vector<std::string> before = Listing(dir);
        const SaveResult expected =
            c.kind == NodeKind::Folder ? SaveResult::OpenFailed : SaveResult::NotRegular;
        EXPECT_EQ(FileReplaceable(path), expected);
        EXPECT_EQ(FileReplace(path, std::string("new")), expected);
        EXPECT_TRUE(NodeIs(c.kind, path));
        EXPECT_EQ(Listing(dir), before);
    }
    // A regular file, a link to one and a name not yet taken may be written.
    WriteFile(Path("house.tav"), "old");
    ASSERT_EQ(symlink("house.tav", Path("link.tav").c_str()), 0);
    for (const char* name : {"house.tav", "link.tav", "new.tav"})
        EXPECT_EQ(FileReplaceable(Path(name)), SaveResult::Ok) << name;
    EXPECT_EQ(NotRegularFileText("/home/ann/pipe.tav"),
              "/home/ann/pipe.tav is not a regular file; nothing was written to it.");
}

TEST_F(FileReplaceTest, OwnerAndGroupAreKept) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
    // Root keeps both.
    WriteFile(Path("shared.tav"), "old\n");
    ASSERT_EQ(chown(Path("shared.tav").c_str(), 65534, 65534), 0);
    EXPECT_EQ(FileReplace(Path("shared.tav"), std::string("new\n")), SaveResult::Ok);
    struct stat st;
    ASSERT_EQ(stat(Path("shared.tav").c_str(), &st), 0);
    // A file created by root belongs to root at first, so these ids can only be there because the
    // save handed the new file over.
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);

    // A user who is a member of the file's group but not its owner keeps the group, so the
    // others of that group can still write the shared inventory.
    constexpr gid_t kFamily = 4242;
    WriteFile(Path("family.tav"), "old\n");
    ASSERT_EQ(chown(Path("family.tav").c_str(), 0, kFamily), 0);
    ASSERT_EQ(chmod(Path("family.tav").c_str(), 0664), 0);
    // The child needs write permission on the folder, not just on the file, to create its
    // temporary file and rename it.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    // Privileges are given up in a child because the test process could not get them back and
    // still needs them.
    const pid_t pid = fork();
    if (pid == 0) {
        const gid_t groups[] = {kFamily};
        // setuid comes last, since after it the process may no longer change its groups. Exit code
        // 100 tells a failed preparation from a failed save, which gives 1.
        if (setgroups(1, groups) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        // _exit leaves without running destructors or exit handlers, so the child does not clean
        // up what belongs to the parent's test.
        _exit(FileReplace(Path("family.tav"), std::string("new\n")) == SaveResult::Ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(stat(Path("family.tav").c_str(), &st), 0);
    EXPECT_EQ(ReadFile(Path("family.tav")), "new\n");
    EXPECT_EQ(st.st_uid, 65534u) << "the owner cannot be kept without root";
    EXPECT_EQ(st.st_gid, kFamily);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// Fails the call numbered `failAt` (counting from 0) with `error`; counts every call.
struct Faults {
    // With -1 no call fails, because positions start at 0; the object then only records.
    int failAt = -1;
    int error = 0;
    std::vector<FileCall> calls;
    void Install() {
        // The hook keeps a pointer to this object, so the object must stay alive and in place
        // until the hook is cleared or another is installed. Returning 0 lets the call go ahead;
        // any other value is the errno it fails with.
        FileFaultHookSet([this](FileCall c) {
            calls.push_back(c);
            // The call has just been added, so its position is the size less one: with failAt 0
            // the very first call gives 1 - 1 == 0 and fails.
            return static_cast<int>(calls.size()) - 1 == failAt ? error : 0;
        });
    }
};

TEST_F(FileReplaceTest, AWriterWithoutMemoryFailsLikeAWrite) {
    WriteFile(Path("house.tav"), "old\n");
    const auto outOfMemory = [](int fd) {
        // Puts some bytes into the temporary file first, so that there is a half-written file to
        // be removed.
        FileWriteAll(fd, "half", 4);
        throw std::bad_alloc();
        // Never reached, but it gives the lambda its bool result; without it the deduced type
        // would be void.
        return true;
    };
    EXPECT_EQ(FileReplace(Path("house.tav"), outOfMemory), SaveResult::WriteFailed);
    EXPECT_EQ(ReadFile(Path("house.tav")), "old\n");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"house.tav"});
}

TEST_F(FileReplaceTest, EveryFailingCallOfASaveLeavesOldOrNewAndTellsOnce) {
    // Large enough that the database goes out in several writes.
    InventoryRecord* records = Records("Old", 1);
    const std::string oldDb = Written(records) + std::string(100, 'x') + "\n";
    ListFreeAll(records);
    const std::string oldCnf = "old database settings\n", oldGlobal = "old tav.cnf\n";
    auto restore = [&] {
        WriteFile(Path("house.tav"), oldDb);
        WriteFile(Path("house.cnf"), oldCnf);
        WriteFile(Path("tav.cnf"), oldGlobal);
        // The old file is put back behind the program's back: forgetting what it knew of the
        // file keeps the Save from asking about that change.
        doc.disk = {};
    };
    doc.anchor = Records("New", 1500);
    doc.currentFileName = Path("house.tav");
    const std::string newDb = Written(doc.anchor);
    ASSERT_GT(newDb.size(), 2 * 64 * 1024u);

    // A clean run names every call and gives the new files.
    restore();
    Faults clean;
    clean.Install();
    doc.modified = true;
    ASSERT_TRUE(FileSaveCommand(ctx));
    const std::string newCnf = ReadFile(Path("house.cnf")), newGlobal = ReadFile("tav.cnf");
    ASSERT_EQ(ReadFile(Path("house.tav")), newDb);
    ASSERT_TRUE(Warnings().empty());
    const std::vector<FileCall> calls = clean.calls;
    ASSERT_GE(std::count(calls.begin(), calls.end(), FileCall::Write), 4);

    const std::vector<std::string> files = {"house.cnf", "house.tav", "tav.cnf"};
    const int errors[] = {EIO, ENOSPC, EDQUOT, EACCES};
    for (size_t at = 0; at < calls.size(); ++at) {
        for (int error : errors) {
            SCOPED_TRACE(std::string(FileCallName(calls[at])) + " #" + std::to_string(at) +
                         " fails with " + strerror(error));
            restore();
            ws.events.clear();
            doc.modified = true;
            Faults f;
            f.failAt = static_cast<int>(at);
            f.error = error;
            f.Install();
            const bool saved = FileSaveCommand(ctx);
            FileFaultHookSet(nullptr);

            const std::string db = ReadFile(Path("house.tav"));
            const std::string cnf = ReadFile(Path("house.cnf"));
            const std::string global = ReadFile("tav.cnf");
            ASSERT_TRUE(db == oldDb || db == newDb) << "a mix of old and new";
            ASSERT_TRUE(cnf == oldCnf || cnf == newCnf);
            ASSERT_TRUE(global == oldGlobal || global == newGlobal);
            ASSERT_EQ(Listing(dir), files) << "a temporary file was left";
            // The modified flag and the result say whether the records were written.
            EXPECT_EQ(saved, db == newDb);
            EXPECT_EQ(doc.modified, db != newDb);
            // Told exactly once about the one file that kept its old contents.
            std::vector<std::string> expected;
            if (db == oldDb) {
                EXPECT_EQ(cnf, oldCnf) << "settings are written only after the records";
                EXPECT_EQ(global, oldGlobal);
                expected.push_back(Warnings().size() == 1 &&
                                           Warnings()[0] == "Can't write output file in FileSave"
                                       ? Warnings()[0]
                                       : "Can't open output file in FileSave");
            } else if (cnf == oldCnf) {
                expected.push_back("Can't write settings file " + Path("house.cnf"));
            } else if (global == oldGlobal) {
                expected.push_back("Can't write settings file " + Path("tav.cnf"));
            }
            EXPECT_EQ(Warnings(), expected);
            // Only a failure the save can do without leaves all three new: keeping the owner,
            // closing the file opened to see that it may be written, and making a finished
            // rename lasting (the folder's open, fsync and close).
            auto before = [&](size_t back, FileCall c) {
                return at >= back && calls[at - back] == c;
            };
            const bool harmless = calls[at] == FileCall::Chown ||
                                  (calls[at] == FileCall::Close && before(1, FileCall::Open)) ||
                                  before(1, FileCall::Rename) || before(2, FileCall::Rename) ||
                                  before(3, FileCall::Rename);
            EXPECT_EQ(expected.empty(), harmless);
        }
    }
}

TEST_F(FileReplaceTest, EveryFailingCallOfASettingsSaveLeavesOldOrNewAndTellsOnce) {
    SettingsSetDefaults(doc.settings);
    const std::string oldText = "old tav.cnf\n";
    WriteFile("tav.cnf", oldText);
    Faults clean;
    clean.Install();
    ASSERT_TRUE(SettingsSaveCurrent(ctx, kGlobalSettingsFile));
    const std::string newText = ReadFile("tav.cnf");
    const std::vector<FileCall> calls = clean.calls;
    for (size_t at = 0; at < calls.size(); ++at) {
        for (int error : {EIO, ENOSPC, EDQUOT, EACCES}) {
            SCOPED_TRACE(std::string(FileCallName(calls[at])) + " #" + std::to_string(at) +
                         " fails with " + strerror(error));
            WriteFile("tav.cnf", oldText);
            ws.events.clear();
            Faults f;
            f.failAt = static_cast<int>(at);
            f.error = error;
            f.Install();
            const bool saved = SettingsSaveCurrent(ctx, kGlobalSettingsFile);
            FileFaultHookSet(nullptr);
            const std::string text = ReadFile("tav.cnf");
            ASSERT_TRUE(text == oldText || text == newText);
            EXPECT_EQ(Listing(dir), std::vector<std::string>{"tav.cnf"});
            EXPECT_EQ(saved, text == newText);
            EXPECT_EQ(Warnings(), text == newText
                                      ? std::vector<std::string>{}
                                      : std::vector<std::string>{"Can't write settings file " +
                                                                 Path("tav.cnf")});
        }
    }
}

TEST_F(FileReplaceTest, AProcessKilledWhileSavingLeavesTheOldFileOrTheNew) {
    // Some 4 MB of records, old and new.
    InventoryRecord* oldRecords = Records("Old", 30000);
    const std::string oldText = Written(oldRecords);
    ListFreeAll(oldRecords);
    anchor = Records("New", 30000);
    const std::string newText = Written(anchor);
    ASSERT_GT(newText.size(), 3u << 20);
    const std::string path = Path("house.tav");

    // How many calls a save makes.
    WriteFile(path, oldText);
    Faults counting;
    counting.Install();
    ASSERT_EQ(DatabaseSave(path, anchor), SaveResult::Ok);
    FileFaultHookSet(nullptr);
    const int callCount = static_cast<int>(counting.calls.size());
    ASSERT_GT(callCount, 60);

    int sawOld = 0, sawNew = 0;
    // Sorts the outcome into old, new or neither and resets the folder for the next kill.
    // ADD_FAILURE does not stop the test, so the remaining moments are still tried.
    auto check = [&](const std::string& what) {
        const std::string text = ReadFile(path);
        if (text == oldText)
            ++sawOld;
        else if (text == newText)
            ++sawNew;
        else
            ADD_FAILURE() << what << ": the file holds " << text.size() << " bytes of neither";
        // A killed save leaves its temporary file; clear the way for the next one.
        for (const std::string& name : Listing(dir))
            if (name != "house.tav") unlink(Path(name).c_str());
        WriteFile(path, oldText);
    };
    // Killed just before each call (every fourth write), the save's child dies at once.
    for (int at = 0; at < callCount; ++at) {
        // Thins out the many similar writes to keep the number of forks down: of writes at
        // positions 8 to 11 only 8 is tried. Calls of other kinds are all tried.
        if (counting.calls[static_cast<size_t>(at)] == FileCall::Write && at % 4 != 0) continue;
        const pid_t pid = fork();
        if (pid == 0) {
            int n = 0;
            FileFaultHookSet([&](FileCall) {
                // The hook runs before the call it announces, so the process dies with exactly
                // `at` calls made. SIGKILL cannot be caught, and no cleanup code gets to run.
                if (n++ == at) raise(SIGKILL);
                return 0;
            });
            DatabaseSave(path, anchor);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that made fewer calls than expected would leave through _exit instead, and this
        // would show it.
        ASSERT_TRUE(WIFSIGNALED(status)) << "call " << at;
        check("killed before call " + std::to_string(at));
    }
    // And killed from outside at moments spread over a save's length.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(DatabaseSave(path, anchor), SaveResult::Ok);
    const auto length = std::chrono::steady_clock::now() - start;
    WriteFile(path, oldText);
    for (int k = 0; k < 20; ++k) {
        const pid_t pid = fork();
        if (pid == 0) {
            DatabaseSave(path, anchor);
            _exit(0);
        }
        // Waits from nothing at k = 0 through one full save at k = 16 to 19/16 of one at the end,
        // so the last kills may come after the save is done.
        std::this_thread::sleep_for(length * k / 16);
        // A child that has already finished still holds its pid until waitpid collects it, so the
        // signal cannot hit another process. How it ended is not checked, as both ways are
        // possible.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        check("killed at moment " + std::to_string(k));
    }
    // Both outcomes must have occurred, or the kills did not cover the time before and after the
    // rename.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    ListFreeAll(anchor);
}

} // namespace

namespace {

// Makes `path` a file holding `text` and holds it open and locked as a running save holds its
// temporary file; closed by the caller.
int LockedFile(const std::string& path, const std::string& text) {
    WriteFile(path, text);
    // A flock lock belongs to this one opening of the file, so it conflicts with a lock tried
    // through another descriptor even within the same process. Opening for reading is enough for
    // an exclusive lock.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
}

} // namespace

TEST_F(FileReplaceTest, TheTemporaryFileIsPlainlyTheProgramsOwnAndFitsBesideAnyName) {
    const std::string names[] = {"house.tav", "my house", ".hidden.cnf", std::string(255, 'n')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        std::vector<std::string> during;
        const SaveResult r = FileReplace(Path(name), [&](int fd) {
            during = Listing(dir);
            return FileWriteAll(fd, "new\n", 4);
        });
        ASSERT_EQ(r, SaveResult::Ok);
        EXPECT_EQ(ReadFile(Path(name)), "new\n");
        EXPECT_EQ(Listing(dir), std::vector<std::string>{name});
        ASSERT_EQ(during.size(), 1u);
        const std::string& temp = during[0];
        // ".NAME.tavimo-PID-XXXXXX", the name cut where the longest process id would not fit.
        const std::string stem =
            "." + name.substr(0, 229) + ".tavimo-" + std::to_string(getpid()) + "-";
        EXPECT_EQ(temp.substr(0, stem.size()), stem) << temp;
        EXPECT_EQ(temp.size(), stem.size() + 6) << temp;
        EXPECT_LE(temp.size(), 255u) << temp;
        unlink(Path(name).c_str());
    }
}

TEST_F(FileReplaceTest, ASuccessfulSaveRemovesItsOwnLeftoversAndNothingElse) {
    // What saves of house.tav that were killed left, and files that only look alike.
    const std::vector<std::string> leftovers = {
        ".house.tav.tavimo-AbC123", ".house.tav.tavimo-zz9900",
        ".house.tav.tavimo-" + std::to_string(getpid()) + "-Qw12Er"};
    const std::vector<std::string> others = {
        ".house.tav.tavimo-AbC12",   // too short
        ".house.tav.tavimo-AbC1234", // too long
        ".house.tav.tavimo-AbC_12",  // not of the random characters
        ".other.tav.tavimo-AbC123",  // another file's
        "house.tav.AbC123",          // not named as this program names them
        ".house.tav.tavimo-Folder",  // a folder
        ".house.tav.tavimo-Link12",  // a link
        "house.tav",
    };
    auto plant = [&] {
        for (const std::string& n : leftovers) WriteFile(Path(n), "half a save");
        for (const std::string& n : others) {
            if (n == ".house.tav.tavimo-Folder")
                mkdir(Path(n).c_str(), 0700);
            else if (n == ".house.tav.tavimo-Link12")
                symlink("house.tav", Path(n).c_str());
            else
                WriteFile(Path(n), "keep");
        }
    };
    plant();
    std::vector<std::string> kept = others;
    // A save still running, whose file is locked, keeps its file too.
    const int running = LockedFile(Path(".house.tav.tavimo-Run123"), "running");
    kept.push_back(".house.tav.tavimo-Run123");
    std::sort(kept.begin(), kept.end());

    // A failed save removes nothing.
    Faults f;
    f.failAt = 0;
    f.error = EIO;
    f.Install();
    EXPECT_NE(FileReplace(Path("house.tav"), std::string("new\n")), SaveResult::Ok);
    FileFaultHookSet(nullptr);
    std::vector<std::string> all = kept;
    all.insert(all.end(), leftovers.begin(), leftovers.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(Listing(dir), all);

    // A successful save of house.tav removes its own two leftovers and nothing else.
    ASSERT_EQ(FileReplace(Path("house.tav"), std::string("new\n")), SaveResult::Ok);
    EXPECT_EQ(Listing(dir), kept);
    EXPECT_EQ(ReadFile(Path("house.tav")), "new\n");
    EXPECT_EQ(ReadFile(Path(".house.tav.tavimo-Run123")), "running");
    for (const std::string& n : others) {
        if (n != "house.tav" && n != ".house.tav.tavimo-Folder" &&
            n != ".house.tav.tavimo-Link12") {
            EXPECT_EQ(ReadFile(Path(n)), "keep") << n;
        }
    }
    EXPECT_TRUE(IsLink(Path(".house.tav.tavimo-Link12")));
    close(running);
    // Once the running save has ended without renaming, its file is a leftover as well; File >
    // Save, which also writes two settings files, removes it.
    Edited(Path("house.tav"));
    ASSERT_TRUE(FileSaveCommand(ctx));
    kept.erase(std::find(kept.begin(), kept.end(), ".house.tav.tavimo-Run123"));
    std::vector<std::string> afterSave = kept;
    afterSave.push_back("house.cnf");
    afterSave.push_back("tav.cnf");
    std::sort(afterSave.begin(), afterSave.end());
    EXPECT_EQ(Listing(dir), afterSave);
    EXPECT_EQ(ReadFile(Path(".other.tav.tavimo-AbC123")), "keep");
}

TEST_F(FileReplaceTest, TheNewFileIsFlushedBeforeItIsRenamedOverTheOld) {
    WriteFile(Path("house.tav"), "old\n");
    Faults order;
    order.Install();
    ASSERT_EQ(FileReplace(Path("house.tav"),
                          [](int fd) {
                              // The two writes make 8 bytes, so the truncation removes nothing; it
                              // is there to put a Truncate call into the recorded order.
                              return FileWriteAll(fd, "new ", 4) && FileWriteAll(fd, "one\n", 4) &&
                                     FileTruncate(fd, 8);
                          }),
              SaveResult::Ok);
    FileFaultHookSet(nullptr);
    const std::vector<FileCall>& c = order.calls;
    const auto rename = std::find(c.begin(), c.end(), FileCall::Rename);
    ASSERT_NE(rename, c.end());
    // Ends up one past the last call that changes the new file. For Write, Write, Truncate, Chmod,
    // Fsync, Close, Rename it points at Fsync. Chmod counts because the mode has to be flushed
    // with the contents.
    auto lastData = c.begin();
    for (auto it = c.begin(); it != rename; ++it)
        if (*it == FileCall::Write || *it == FileCall::Truncate || *it == FileCall::Chmod)
            lastData = it + 1;
    // Between the last write and the rename: the flush, then the close.
    const std::vector<FileCall> between(lastData, rename);
    EXPECT_EQ(between, (std::vector<FileCall>{FileCall::Fsync, FileCall::Close}));
    // And the folder is flushed after the rename.
    EXPECT_NE(std::find(rename, c.end(), FileCall::Fsync), c.end());
    EXPECT_EQ(ReadFile(Path("house.tav")), "new one\n");
}

TEST_F(FileReplaceTest, LeftoversOfWritersThatNoLongerRunAreSweptAtOpen) {
    // A process that has ended, and one that still runs.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const pid_t alive = fork();
    if (alive == 0) {
        pause();
        _exit(0);
    }
    const std::string dead = std::to_string(gone), live = std::to_string(alive),
                      own = std::to_string(getpid());
    const std::vector<std::string> removed = {
        ".house.tav.tavimo-" + dead + "-AbC123",
        ".photo list.txt.tavimo-" + dead + "-zz9900",
        "..hidden.tavimo-" + dead + "-Q1w2E3",
    };
    const std::vector<std::string> kept = {
        ".house.tav.tavimo-" + own + "-AbC123",   // this process's own
        ".house.tav.tavimo-" + live + "-AbC123",  // another running process's
        ".house.tav.tavimo-AbC123",               // named before the process id was in it
        ".house.tav.tavimo-" + dead + "-AbC12",   // too short
        ".house.tav.tavimo-" + dead + "-AbC1234", // too long
        ".house.tav.tavimo-" + dead + "-AbC_12",  // not of the random characters
        ".house.tav.tavimo-0" + dead + "-AbC123", // not a process id as written
        ".house.tav.tavimo--AbC123",              // no process id
        "house.tav.tavimo-" + dead + "-AbC123",   // not hidden
        ".tavimo-" + dead + "-AbC123",            // no name
        ".house.tav.tavimo-" + dead + "-AbC123.bak",
        ".house.tav.tavimo-" + dead + "-Folder", // a folder
        ".house.tav.tavimo-" + dead + "-Link12", // a link
        "house.tav",
    };
    for (const std::string& n : removed) WriteFile(Path(n), "half a save");
    for (const std::string& n : kept) {
        if (n.find("-Folder") != std::string::npos)
            mkdir(Path(n).c_str(), 0700);
        else if (n.find("-Link12") != std::string::npos)
            symlink("house.tav", Path(n).c_str());
        else
            WriteFile(Path(n), n == "house.tav" ? std::string(kCameraLine) : "keep");
    }
    std::vector<std::string> all = kept;
    all.insert(all.end(), removed.begin(), removed.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(Listing(dir), all);

    ws.FileNext(Path("house.tav"));
    FileOpenCommand(ctx);
    kill(alive, SIGKILL);
    waitpid(alive, nullptr, 0);
    EXPECT_TRUE(Warnings().empty());
    ASSERT_NE(doc.anchor, nullptr);
    std::vector<std::string> after = kept;
    after.push_back("tav.cnf");           // Open writes the global settings
    after.push_back(".~lock.house.tav#"); // and locks the database it opened
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Listing(dir), after);
    for (const std::string& n : kept) {
        if (n != "house.tav" && n.find("-Folder") == std::string::npos &&
            n.find("-Link12") == std::string::npos) {
            EXPECT_EQ(ReadFile(Path(n)), "keep") << n;
        }
    }
}
