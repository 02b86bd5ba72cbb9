// Two copies of the program on one database: the lock file beside an open database, and the
// question before a Save replaces a file that changed on disk since it was read or saved.
#include "commands/FileCommands.h"
#include "commands/Startup.h"
#include "db/DatabaseLock.h"
#include "db/TestRecords.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// lstat does not follow a link, so a link whose target is gone still counts as existing. Any error
// counts as absent.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A process that was and is no more.
long DeadPid() {
    // The child leaves through _exit, which skips the exit handlers and the flushing of output
    // buffers it inherited from the test. The parent must wait for it: until then the number still
    // belongs to a zombie, which a process check would find.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

class TwoCopiesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        // "tav.cnf" is always relative to the current folder.
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // Each test gets its own copy of the sample database and may change, replace or delete it.
        WriteFile(house, ReadFile(std::string(TAVIMO_TEST_DATA) + "/house.tav"));
    }
    void TearDown() override { ASSERT_EQ(chdir(oldCwd.c_str()), 0); }

    void Open(const std::string& path) {
        t.ws.FileNext(path);
        FileOpenCommand(t.ctx);
    }
    // Adds a record, as the user would before a Save.
    void Edit() {
        // Bypasses the record commands, so the flag must be set here as well; without it the
        // document would not count as changed. No sort or search is needed later: the tests look
        // for the word "Zither" in the saved file.
        t.doc.anchor = ListInsert(t.doc.anchor, MakeItem("Zither"), t.doc.settings.SortKeys);
        t.doc.modified = true;
    }
    std::vector<std::string> Questions() const {
        std::vector<std::string> out;
        for (const auto& e : t.ws.Of("question")) out.push_back(e.text);
        return out;
    }

    // The paths are built from one another in the order declared: `dir` from `tmp`, then `house`
    // and `lock` from `dir`.
    TempDir tmp{"tavimo-copies"};
    const std::string dir = tmp.path();
    const std::string house = dir + "/house.tav";
    const std::string lock = dir + "/.~lock.house.tav#";
    const LockOwner self = LockOwnerSelf();
    std::string oldCwd;
    TestDocument t;
};

TEST_F(TwoCopiesTest, TheLockLineNamesUserMachineProcessAndTime) {
    EXPECT_EQ(LockPathFor("/a/b/house.tav"), "/a/b/.~lock.house.tav#");
    // A name without a folder gives a lock name without one, so the lock lands in the current
    // folder, beside the file.
    EXPECT_EQ(LockPathFor("house.tav"), ".~lock.house.tav#");
    ASSERT_TRUE(LockWrite(house, self));
    const std::string text = ReadFile(lock);
    EXPECT_EQ(text, self.user + "," + self.machine + "," + std::to_string(getpid()) + "," +
                        self.time + "\n");
    // Only the length can be fixed for a time taken from the clock: 10 characters of date, the T
    // and 8 of time make 19.
    EXPECT_EQ(self.time.size(), std::string("2027-01-04T05:51:05").size());
    const std::optional<LockOwner> read = LockParse(text);
    ASSERT_TRUE(read);
    // Compared as lines, which covers all four parts at once. The text that was parsed still had
    // its newline, so the parser has to cope with it.
    EXPECT_EQ(LockLine(*read), LockLine(self));
    // Nothing at all, a part too few, and then three bad process numbers: letters, a negative one
    // and an empty one.
    for (const char* bad : {"", "a,b,c", "a,b,x,t", "a,b,-4,t", "a,b,,t"})
        EXPECT_FALSE(LockParse(bad)) << bad;
}

TEST_F(TwoCopiesTest, OpenTakesTheLockAndNewOpenOfAnotherAndQuitRemoveIt) {
    const std::string other = dir + "/other.tav", otherLock = dir + "/.~lock.other.tav#";
    WriteFile(other, ReadFile(house));
    Open(house);
    EXPECT_EQ(t.doc.currentFileName, house);
    EXPECT_EQ(LockCheck(house, self).state, LockState::Own);
    EXPECT_TRUE(Questions().empty());
    // Opening a second database gives up the first one's lock as well as taking its own; otherwise
    // house.tav would look open for as long as this copy runs.
    Open(other);
    EXPECT_FALSE(Exists(lock));
    EXPECT_EQ(LockCheck(other, self).state, LockState::Own);
    FileNewCommand(t.ctx);
    EXPECT_FALSE(Exists(otherLock));
    // The first save of an untitled database takes the lock of its name.
    Edit();
    // The database is untitled after New, so Save has to ask for a name and takes this one.
    t.ws.FileNext(dir + "/new.tav");
    ASSERT_TRUE(FileSaveCommand(t.ctx));
    EXPECT_EQ(LockCheck(dir + "/new.tav", self).state, LockState::Own);
    // The database was just saved, so there is nothing to ask and quitting may go ahead; the lock
    // has to be gone by then.
    EXPECT_TRUE(ShutdownResolve(t.ctx));
    EXPECT_FALSE(Exists(dir + "/.~lock.new.tav#"));
    // A start that opens the last database takes its lock too.
    TestDocument start;
    std::atomic<bool> loading{true};
    // A settings file with just its first line, which names the database to open at start.
    WriteFile("tav.cnf", house + "\n\r");
    StartupLoad(start.ctx, loading);
    EXPECT_EQ(start.doc.currentFileName, house);
    EXPECT_EQ(LockCheck(house, self).state, LockState::Own);
}

TEST_F(TwoCopiesTest, AnotherCopysLockIsAskedAboutAndAStaleOneTakenOver) {
    struct Case {
        const char* name;
        std::string machine;
        long pid;
        bool asked;
    };
    const std::string here = self.machine;
    // The parent process stands for another copy on this machine: it is alive while the test runs
    // and has a number other than this process's own.
    const Case cases[] = {
        {"live process here", here, static_cast<long>(getppid()), true},
        {"process gone here", here, DeadPid(), false},
        // Its process cannot be looked at: even this process's number is asked about.
        {"another machine", "elsewhere.example", static_cast<long>(getpid()), true},
    };
    for (const Case& c : cases) {
        // Where no question is expected, both answers must lead to the same result, because the
        // queued one is not used.
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(std::string(c.name) + (answer == Answer::Yes ? " Yes" : " No"));
            TestDocument copy;
            const LockOwner holder{"ann", c.machine, c.pid, "2027-01-04T05:51:05"};
            // Written anew in each round, since a round that opened the database may have put this
            // copy's own lock in its place.
            ASSERT_TRUE(LockWrite(house, holder));
            copy.ws.AnswerNext(answer);
            copy.ws.FileNext(house);
            FileOpenCommand(copy.ctx);
            const auto asked = copy.ws.Of("question");
            // A stale lock never stands in the way, and a live one does so only when the user says
            // No. For the process that is gone this is true with either answer.
            const bool opens = !c.asked || answer == Answer::Yes;
            if (c.asked) {
                ASSERT_EQ(asked.size(), 1u);
                // The holder's time is shown with a space in place of the T that the lock file
                // has.
                EXPECT_EQ(asked[0].text,
                          house + " is open in another copy of Tavimo/2 (ann on " + c.machine +
                              ", since 2027-01-04 05:51:05). Open it anyway?\n\nYes opens it "
                              "here as well; No leaves it closed.");
                // The copy that holds it keeps its lock.
                EXPECT_EQ(ReadFile(lock), LockLine(holder) + "\n");
            } else {
                EXPECT_TRUE(asked.empty());
                EXPECT_EQ(LockCheck(house, self).state, LockState::Own);
            }
            EXPECT_EQ(copy.doc.currentFileName, opens ? house : "");
            EXPECT_EQ(copy.doc.anchor != nullptr, opens);
        }
    }
    // At start, No leaves the program untitled, without the greeting.
    const LockOwner holder{"ann", here, static_cast<long>(getppid()), "2027-01-04T05:51:05"};
    ASSERT_TRUE(LockWrite(house, holder));
    WriteFile("tav.cnf", house + "\n\r");
    TestDocument start;
    std::atomic<bool> loading{true};
    start.ws.AnswerNext(Answer::No);
    StartupLoad(start.ctx, loading);
    // The loading flag has to drop even when nothing was opened, or whoever waits for the end of
    // the load would wait on.
    EXPECT_FALSE(loading);
    EXPECT_EQ(start.doc.currentFileName, "");
    EXPECT_EQ(start.ws.Of("question").size(), 1u);
    EXPECT_TRUE(start.ws.Messages().empty());
    // Closing removes only this copy's own lock.
    LockRemove(house, self);
    EXPECT_EQ(ReadFile(lock), LockLine(holder) + "\n");
}

TEST_F(TwoCopiesTest, SaveAsksBeforeReplacingAFileChangedOnDisk) {
    // The file as another copy would leave it after adding one record.
    const std::string theirs = ReadFile(house) + "Theirs^^^^^^^^^^^^^^^^^^^^^\n";
    struct Case {
        const char* name;
        // Runs between this copy's open and its Save, in the place of the other program.
        std::function<void()> change;
        bool asked;
    };
    const Case cases[] = {
        {"untouched", [] {}, false},
        {"touched only, the same bytes",
         [&] {
             // UTIME_OMIT leaves the access time alone and the modification time moves 100 seconds
             // ahead. The time alone is no reason to ask when the bytes are still those that were
             // read.
             const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 100, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, house.c_str(), later, 0), 0);
         },
         false},
        {"other bytes", [&] { WriteFile(house, theirs); }, true},
        {"other bytes of the same size, the time moved",
         [&] {
             std::string same = ReadFile(house);
             // One byte is swapped for another, so the length cannot give the change away: a file
             // that starts with A now starts with B, and one that starts with anything else now
             // starts with A.
             same[0] = same[0] == 'A' ? 'B' : 'A';
             WriteFile(house, same);
             const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 200, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, house.c_str(), later, 0), 0);
         },
         true},
        {"replaced by another file with the same bytes",
         [&] {
             const std::string same = ReadFile(house);
             struct stat before {};
             stat(house.c_str(), &before);
             // The copy is moved over the original, and the old times are put back on it. Bytes,
             // size and modification time then all match what was read, yet it is a different
             // file, and that is enough to ask.
             WriteFile(dir + "/swap", same);
             ASSERT_EQ(rename((dir + "/swap").c_str(), house.c_str()), 0);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, house.c_str(), times, 0), 0);
         },
         true},
        {"deleted", [&] { ASSERT_EQ(unlink(house.c_str()), 0); }, true},
    };
    const std::string original = ReadFile(house);
    for (const Case& c : cases) {
        for (const Answer answer : {Answer::Cancel, Answer::Yes, Answer::No}) {
            // Six cases with three answers would be 18 rounds. The two that ask nothing need only
            // one round each, so 2 + 4 * 3 = 14 are run.
            if (!c.asked && answer != Answer::Cancel) continue;
            SCOPED_TRACE(std::string(c.name) + (answer == Answer::Yes  ? ", Yes"
                                                : answer == Answer::No ? ", No"
                                                                       : ", Cancel"));
            WriteFile(house, original);
            // A round answered No leaves this file behind; it would spoil the check further down
            // that Cancel and Yes do not create it. In the first round there is nothing to remove
            // and the failure does not matter.
            unlink((dir + "/mine.tav").c_str());
            TestDocument copy;
            copy.ws.FileNext(house);
            FileOpenCommand(copy.ctx);
            ASSERT_EQ(copy.doc.currentFileName, house);
            copy.doc.anchor =
                ListInsert(copy.doc.anchor, MakeItem("Zither"), copy.doc.settings.SortKeys);
            copy.doc.modified = true;
            c.change();
            // Taken after the change, because that is the state to be kept. A deleted file is
            // noted as an empty text.
            const std::string before = Exists(house) ? ReadFile(house) : "";
            copy.ws.AnswerNext(answer);
            // Queued in every round, but used only when No turns the Save into a Save As.
            copy.ws.FileNext(dir + "/mine.tav");
            const bool saved = FileSaveCommand(copy.ctx);
            const auto asked = copy.ws.Of("question");
            if (!c.asked) {
                EXPECT_TRUE(asked.empty());
                EXPECT_TRUE(saved);
                EXPECT_NE(ReadFile(house).find("Zither"), std::string::npos);
                continue;
            }
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].text, DiskChangedText(house));
            // Yes and No both end with the records on disk, in house.tav or in mine.tav. Only
            // Cancel leaves them unsaved, so only then does the document stay modified.
            EXPECT_EQ(saved, answer != Answer::Cancel);
            EXPECT_EQ(copy.doc.modified, answer == Answer::Cancel);
            if (answer == Answer::Yes) {
                EXPECT_NE(ReadFile(house).find("Zither"), std::string::npos);
                continue;
            }
            // Cancel and Save As leave the changed file as the other copy left it.
            EXPECT_EQ(Exists(house) ? ReadFile(house) : "", before);
            EXPECT_EQ(Exists(dir + "/mine.tav"), answer == Answer::No);
            EXPECT_EQ(copy.doc.currentFileName, answer == Answer::No ? dir + "/mine.tav" : house);
        }
    }
    // What the document knows follows each save: a second Save after Yes asks nothing.
    WriteFile(house, original);
    Open(house);
    Edit();
    WriteFile(house, theirs);
    t.ws.AnswerNext(Answer::Yes);
    // Yes replaces the other copy's file, and the document must then remember the file it has just
    // written. If it kept the state from the open, the next Save would take its own writing for a
    // foreign change and ask a second time.
    ASSERT_TRUE(FileSaveCommand(t.ctx));
    Edit();
    ASSERT_TRUE(FileSaveCommand(t.ctx));
    // Counts both saves, as the questions are not cleared in between.
    EXPECT_EQ(Questions().size(), 1u);
}

} // namespace
