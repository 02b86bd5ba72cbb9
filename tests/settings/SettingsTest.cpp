#include "settings/Settings.h"

#include "commands/SetupCommands.h"
#include "db/TestRecords.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Loads settings from text into a fresh record.
Settings Load(const std::string& text) {
    Settings s{};
    std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    SettingsLoadFrom(text.empty() ? nullptr : f, s);
    if (f) std::fclose(f);
    return s;
}

Settings Defaults() {
    Settings s{};
    SettingsSetDefaults(s);
    return s;
}

// The lines of a settings text, each ended by line feed then carriage return.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n\r";
    return out;
}

class SettingsTest : public ::testing::Test {
  protected:
    void TearDown() override { ASSERT_TRUE(tmp.Remove()); }
    TestDocument t{false}; // settings all zeros, as at program start
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    TempDir tmp{"tavimo-cnf"};
    const std::string dir = tmp.path();
};

TEST_F(SettingsTest, DefaultsWriteTheReferenceFileAndReadBack) {
    const std::string reference = ReadFile(TAVIMO_TEST_DATA "/default.cnf");
    Settings s = Defaults();
    s.WindowPlacement[kPlaceHeight] = 300;
    s.WindowPlacement[kPlaceWidth] = 500;
    EXPECT_EQ(SettingsFormat(s, ""), reference);
    EXPECT_EQ(SettingsFormat(Load(reference), ""), reference);

    // SettingsSave writes what it is given, whatever the program's state and window say.
    doc.currentFileName = "/elsewhere/other.tav";
    doc.settings.SortKeys[0] = 7;
    {
        ScriptedWindowSystem placed;
        placed.placement = std::vector<int>{1, 2, 3, 4, 5};
        const int placement[kPlacementCount] = {0, 300, 500, 0, 0};
        Settings given = Defaults();
        given.WindowPlacement[kPlaceX] = 99; // the placement argument wins
        const std::string given_path = dir + "/given.cnf";
        ASSERT_TRUE(SettingsSave(given, given_path, placement, ""));
        EXPECT_EQ(ReadFile(given_path), reference);
        EXPECT_EQ(doc.settings.SortKeys[0], 7);
    }
    doc.currentFileName.clear();

    // SettingsSaveCurrent asks the window system for the placement and names the current
    // database.
    SettingsSetDefaults(doc.settings);
    ws.placement = std::vector<int>(kPlacementCount, 0);
    (*ws.placement)[kPlaceHeight] = 300;
    (*ws.placement)[kPlaceWidth] = 500;
    std::string path = dir + "/tav.cnf";
    ASSERT_TRUE(SettingsSaveCurrent(ctx, path));
    EXPECT_EQ(ReadFile(path), reference);
    doc.currentFileName = "/home/ann lee/my house.tav";
    ASSERT_TRUE(SettingsSaveCurrent(ctx, path));
    SettingsLoad(path, doc.settings);
    EXPECT_STREQ(doc.settings.LastDatabase, "/home/ann lee/my house.tav");
}

TEST_F(SettingsTest, EveryMemberSurvivesAWriteAndARead) {
    Settings s = Defaults();
    for (int i = 0; i < 14; ++i) s.DisplaySequence[i] = i + 3;
    for (int i = 0; i < 6; ++i) s.ViewFlags[i] = i == 4;
    s.ReservedValue = -7;
    s.SortKeys[0] = 12, s.SortKeys[1] = 5, s.SortKeys[2] = 0;
    s.FontFlags[0] = 0, s.FontFlags[1] = 0, s.FontFlags[2] = 1;
    for (int i = 0; i < 15; ++i) s.PrintLine[i] = 20 - i, s.PrintColumn[i] = 5 * i;
    s.LinesPerPage = 132, s.LinesBetweenRecords = 5, s.PrinterPort = 7, s.LabelsAtTop = 0;
    s.AutowrapDescription = 0, s.WrapLeftColumn = 10, s.WrapRightColumn = 132;
    s.WindowPlacement[0] = 2048, s.WindowPlacement[1] = 411, s.WindowPlacement[2] = 640;
    s.WindowPlacement[3] = -20, s.WindowPlacement[4] = 33;
    std::string name32(32, 'N');
    snprintf(s.GroupNames[0], 33, "%s", name32.c_str()); // exactly the width
    snprintf(s.GroupNames[1], 33, "Kitchen");
    snprintf(s.GroupNames[4], 33, "%s", "");
    snprintf(s.MediaDirectory, 256, "%s", std::string(255, 'm').c_str());
    snprintf(s.Players[0].Extension, 33, "jpg");
    snprintf(s.Players[0].PlayerPath, 256, "/usr/bin/eog");
    snprintf(s.Players[3].Extension, 33, "%s", std::string(32, 'e').c_str());
    snprintf(s.Players[3].PlayerPath, 256, "%s", std::string(255, 'p').c_str());
    std::string text = SettingsFormat(s, "/data/house.tav");
    Settings back = Load(text);
    EXPECT_STREQ(back.LastDatabase, "/data/house.tav");
    EXPECT_EQ(SettingsFormat(back, "/data/house.tav"), text);
    EXPECT_STREQ(back.GroupNames[0], name32.c_str());
    EXPECT_STREQ(back.GroupNames[1], "Kitchen"); // the full-width name before it kept its line
    EXPECT_STREQ(back.Players[3].PlayerPath, std::string(255, 'p').c_str());
}

TEST_F(SettingsTest, NumberLinesAreScannedUpToTheirCounts) {
    const Settings d = Defaults();
    struct Case {
        const char* name;
        std::string line2;
        int expected[14]; // ColumnId order
    };
    const Case cases[] = {
        {"two numbers", "5 7", {5, 7, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0}},
        {"Manufacturer is ninth",
         "0 0 0 0 0 0 0 0 9 0 0 0 0",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}},
        {"a word stops the scan", "8 x 9", {8, 2, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0}},
        {"extra numbers are ignored",
         "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"signs and tabs", "-3\t+4", {-3, 4, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s = Load(Lines({"", c.line2}));
        for (int i = 0; i < 14; ++i) EXPECT_EQ(s.DisplaySequence[i], c.expected[i]) << i;
        EXPECT_EQ(s.SortKeys[0], d.SortKeys[0]);
    }
    Settings keys = Load(Lines({"", "", "1 0 0 0 0 0 1 0 0 0"}));
    EXPECT_EQ(keys.SortKeys[0], 1); // a primary key of 0 becomes Item
    EXPECT_EQ(keys.SortKeys[1], 0);
    EXPECT_EQ(keys.SortKeys[2], 0);
    EXPECT_EQ(keys.FontFlags[1], 1); // not reached by the scan: default
}

TEST_F(SettingsTest, ShortDamagedAndForeignFiles) {
    const Settings d = Defaults();
    // A file that stops after line 7 leaves names, media folder and players at defaults.
    Settings s = Load(Lines({"/x.tav", "1", "1", "1", "1", "9", "1 2 3 4 5"}));
    EXPECT_STREQ(s.GroupNames[0], "Group 1 not used");
    EXPECT_STREQ(s.Players[0].Extension, "*");
    EXPECT_STREQ(s.Players[0].PlayerPath, "xdg-open");
    EXPECT_EQ(s.LinesPerPage, 9);
    EXPECT_EQ(s.LinesBetweenRecords, d.LinesBetweenRecords);
    EXPECT_EQ(s.WindowPlacement[4], 5);

    // Line feeds alone do not divide a file into lines: it is all line 1.
    Settings lf = Load("/x.tav\n1 2\n3 4\n");
    EXPECT_STREQ(lf.LastDatabase, "/x.tav1 23 4");
    EXPECT_EQ(lf.DisplaySequence[0], 1);

    // Carriage return then line feed reads like the program's own order.
    Settings crlf = Load("/x.tav\r\n5\r\n");
    EXPECT_STREQ(crlf.LastDatabase, "/x.tav");
    EXPECT_EQ(crlf.DisplaySequence[0], 5);

    // The rest of an over-long group name is read as the next line.
    std::string lines = Lines({"", "", "", "", "", "", ""});
    Settings longName = Load(lines + std::string(32, 'a') + "bc\n\rSecond\n\r");
    EXPECT_STREQ(longName.GroupNames[0], std::string(32, 'a').c_str());
    EXPECT_STREQ(longName.GroupNames[1], "bc");
    EXPECT_STREQ(longName.GroupNames[2], "Second");

    // An empty line 1 leaves the last database as it was; a missing file gives defaults.
    Settings kept{};
    snprintf(kept.LastDatabase, 256, "/before.tav");
    std::FILE* f = fmemopen(const_cast<char*>("\n\r7\n\r"), 5, "rb");
    SettingsLoadFrom(f, kept);
    std::fclose(f);
    EXPECT_STREQ(kept.LastDatabase, "/before.tav");
    EXPECT_EQ(kept.DisplaySequence[0], 7);
    snprintf(doc.settings.GroupNames[0], 33, "changed");
    SettingsLoad(dir + "/missing.cnf", doc.settings);
    EXPECT_STREQ(doc.settings.GroupNames[0], "Group 1 not used");
}

TEST_F(SettingsTest, OnlyARegularFileIsReadAndOpeningNeverWaits) {
    UnusualFiles unusual(dir);
    for (const std::string& path : unusual.paths) {
        SCOPED_TRACE(path);
        snprintf(doc.settings.GroupNames[0], 33, "changed");
        const int result = RunInChild([&] {
            SettingsLoad(path, doc.settings);
            return strcmp(doc.settings.GroupNames[0], "Group 1 not used") == 0 ? 0 : 1;
        });
        EXPECT_EQ(result, 0);
    }
}

TEST_F(SettingsTest, SettingsPathForLooksAtTheFileNameOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/house.tav", "/home/ann/house.cnf"},
        {"/home/ann.lee/inv/house.tav", "/home/ann.lee/inv/house.cnf"},
        {"/data/house.old.tav", "/data/house.cnf"},
        {"/home/ann.lee/house", "tav.cnf"},
        {"house", "tav.cnf"},
        {"house.tav", "house.cnf"},
        {"/my dir/my house.TAV", "/my dir/my house.cnf"},
        // A hidden file's leading dot is not the extension's.
        {"/x/.house.tav", "/x/.house.cnf"},
        {"/x/..house.tav", "/x/..house.cnf"},
        {"/x/.inventory", "tav.cnf"},
        {".house.tav", ".house.cnf"},
    };
    for (const auto& [db, cnf] : cases) EXPECT_EQ(SettingsPathFor(db), cnf) << db;
}

TEST_F(SettingsTest, FailedWritesLeaveTheOldFileAndAreReportedByName) {
    SettingsSetDefaults(doc.settings);
    // SettingsSave itself only tells its caller.
    EXPECT_FALSE(
        SettingsSave(doc.settings, dir + "/missing/tav.cnf", doc.settings.WindowPlacement, ""));
    EXPECT_TRUE(ws.Messages().empty());
    // An untitled database has no settings file: nothing to report.
    EXPECT_FALSE(SettingsSaveCurrent(ctx, ""));
    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_FALSE(SettingsSaveCurrent(ctx, dir + "/missing/tav.cnf"));
    std::string path = dir + "/tav.cnf";
    std::ofstream(path) << "old";
    // A folder that is a file: nothing can be created in it.
    EXPECT_FALSE(SettingsSaveCurrent(ctx, path + "/x.cnf"));
    EXPECT_EQ(ReadFile(path), "old");
    // A relative name is shown as the file it stands for.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/sub/tav.cnf").c_str(), 0755), 0);
    ASSERT_EQ(chdir((dir + "/sub").c_str()), 0);
    EXPECT_FALSE(SettingsSaveCurrent(ctx, kGlobalSettingsFile));
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(ws.Messages(), (std::vector<std::string>{
                                 "Can't write settings file " + dir + "/missing/tav.cnf",
                                 "Can't write settings file " + dir + "/tav.cnf/x.cnf",
                                 "Can't write settings file " + dir + "/sub/tav.cnf",
                             }));
    for (const auto& e : ws.events) EXPECT_EQ(e.kind, "warning");
}

} // namespace
