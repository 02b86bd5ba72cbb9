/*
 * Runs the file commands and checks what becomes of the sidecar, a JSON file beside the database
 * that shares its name, as house.tavx does with house.tav. Opening a database loads it into the
 * document, Save As writes it under the new name, and SidecarChangedStore writes it after a change
 * in memory. The tests queue file choices and answers first, run the command, and then compare the
 * document with the bytes on disk. They also cover the times when nothing may be written: an empty
 * sidecar, a damaged one the user wants kept, an import and an untitled database.
 */
#include "commands/SidecarCommands.h"

#include "commands/FileCommands.h"
#include "db/TestRecords.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

namespace {

const char kDatabase[] = "Camera^^^^^^^^^^^^^^^^^^^^^\n";
// "theirs" is read back through the raw JSON and not through Fields(), to show that a copy keeps
// more than the named fields.
const char kSidecar[] = "{\"owner\": \"Ann\", \"theirs\": [1]}";

class SidecarCommandsTest : public ::testing::Test {
  protected:
    // The old folder is remembered before the move, because TearDown returns to it.
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(oldCwd.c_str()), 0); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    void Open(const std::string& name) {
        ws.FileNext(Path(name));
        FileOpenCommand(ctx);
    }
    // A failed ASSERT returns from this helper only; the test that called it runs on with the
    // failure recorded.
    void SaveAs(const std::string& name) {
        ws.FileNext(Path(name));
        ASSERT_TRUE(FileSaveAsCommand(ctx));
    }

    // Order of declaration matters here: the three references bind to parts of `t`, and `dir` is
    // taken from `tmp`, so `t` and `tmp` must each come before what uses them.
    TestDocument t;
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    TempDir tmp{"tavimo-sidecar-cmd"};
    const std::string dir = tmp.path();
    std::string oldCwd;
};

} // namespace

TEST_F(SidecarCommandsTest, ADatabaseWithoutASidecarGetsNoneUntilSomethingIsSet) {
    WriteFile(Path("house.tav"), kDatabase);
    Open("house.tav");
    EXPECT_TRUE(doc.sidecar.Empty());
    ASSERT_TRUE(FileSaveCommand(ctx));
    SaveAs("copy.tav");
    // Neither a plain Save nor a Save As may create a file for an empty sidecar.
    EXPECT_FALSE(Exists(Path("house.tavx")));
    EXPECT_FALSE(Exists(Path("copy.tavx")));
    EXPECT_TRUE(ws.Of("warning").empty());

    doc.sidecar.StringSet("lastBackup", "2027-01-04");
    // The document is named copy.tav since the Save As, so the first value set goes to copy.tavx
    // and not to house.tavx.
    ASSERT_TRUE(SidecarChangedStore(ctx));
    EXPECT_NE(ReadFile(Path("copy.tavx")).find("\"lastBackup\": \"2027-01-04\""),
              std::string::npos);
}

TEST_F(SidecarCommandsTest, SaveAsCarriesTheSidecarAndNewEmptiesIt) {
    WriteFile(Path("house.tav"), kDatabase);
    WriteFile(Path("house.tavx"), kSidecar);
    Open("house.tav");
    EXPECT_EQ(doc.sidecar.Fields().owner, "Ann");
    SaveAs("moved.tav");
    Sidecar moved;
    ASSERT_EQ(SidecarLoad(Path("moved.tavx"), moved).state, SidecarLoadState::Ok);
    EXPECT_EQ(moved.Json(), doc.sidecar.Json());
    EXPECT_EQ(moved.Json().at("theirs").at(0), 1);
    // The old one stays with the old database, untouched.
    EXPECT_EQ(ReadFile(Path("house.tavx")), kSidecar);

    FileNewCommand(ctx);
    EXPECT_TRUE(doc.sidecar.Empty());
    EXPECT_TRUE(doc.sidecarPath.empty());
}

TEST_F(SidecarCommandsTest, ADamagedSidecarIsNamedAndReplacedOnlyWhenTheUserSaysSo) {
    WriteFile(Path("house.tav"), kDatabase);
    // Cut off after the key, so it is not valid JSON and cannot be parsed.
    const std::string damaged = "{\"owner\": ";
    WriteFile(Path("house.tavx"), damaged);
    Open("house.tav");
    ASSERT_EQ(ws.Of("warning").size(), 1u);
    EXPECT_NE(ws.Of("warning")[0].text.find(Path("house.tavx") + " cannot be read"),
              std::string::npos);
    EXPECT_TRUE(doc.sidecarDamaged);

    // Saving the database alone leaves it.
    doc.modified = true;
    ASSERT_TRUE(FileSaveCommand(ctx));
    EXPECT_EQ(ReadFile(Path("house.tavx")), damaged);
    EXPECT_TRUE(ws.Of("question").empty());

    SidecarFields f;
    f.owner = "Bo";
    // This changes the sidecar in memory only; the damaged file is not at stake until
    // SidecarChangedStore runs.
    doc.sidecar.FieldsSet(f);
    ws.AnswerNext(Answer::No);
    // After No the store reports false and the damaged bytes stay. The document still counts the
    // file as damaged, so the next store asks again.
    EXPECT_FALSE(SidecarChangedStore(ctx));
    EXPECT_EQ(ReadFile(Path("house.tavx")), damaged);
    ASSERT_EQ(ws.Of("question").size(), 1u);
    EXPECT_EQ(ws.Of("question")[0].text, SidecarReplaceDamagedQuestion(Path("house.tavx")));

    ws.AnswerNext(Answer::Yes);
    EXPECT_TRUE(SidecarChangedStore(ctx));
    Sidecar back;
    ASSERT_EQ(SidecarLoad(Path("house.tavx"), back).state, SidecarLoadState::Ok);
    EXPECT_EQ(back.Fields().owner, "Bo");
    // Once replaced, later writes need no question.
    EXPECT_TRUE(SidecarChangedStore(ctx));
    // Three stores, two questions: one answered No, one answered Yes, and none for the third.
    EXPECT_EQ(ws.Of("question").size(), 2u);
}

TEST_F(SidecarCommandsTest, AfterAnImportNothingIsWrittenBesideTheImportedFile) {
    // Sets up by hand what an import leaves behind: the document bears the name of the text file
    // but has not been saved as a database.
    doc.currentFileName = Path("stuff.txt");
    doc.importedUnsaved = true;
    doc.sidecar.StringSet("owner", "Ann");
    // True although nothing is written: holding the value back is no failure. It waits in
    // doc.sidecar until the Save As gives the database a name of its own.
    EXPECT_TRUE(SidecarChangedStore(ctx));
    EXPECT_FALSE(Exists(Path("stuff.tavx")));
    SaveAs("house.tav");
    EXPECT_NE(ReadFile(Path("house.tavx")).find("\"owner\": \"Ann\""), std::string::npos);
    EXPECT_FALSE(Exists(Path("stuff.tavx")));
}

TEST_F(SidecarCommandsTest, AnUntitledDatabasesSidecarIsWrittenAtItsFirstSave) {
    // The record goes straight into the list, past the commands, so the modified flag has to be
    // set by hand.
    doc.anchor = ListInsert(doc.anchor, MakeItem("Camera"), doc.settings.SortKeys);
    doc.modified = true;
    doc.sidecar.StringSet("currency", "USD");
    EXPECT_TRUE(SidecarChangedStore(ctx)); // nowhere to write yet
    SaveAs("first.tav");
    EXPECT_NE(ReadFile(Path("first.tavx")).find("\"currency\": \"USD\""), std::string::npos);
}
