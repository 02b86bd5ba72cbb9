#include "exchange/Export.h"

#include "db/DatabaseFile.h"
#include "db/TestRecords.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/Import.h"
#include "support/CurrentImport.h"
#include "support/CurrentOrder.h"
#include "support/ScriptedWindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using F = FieldId;
constexpr int kItem = 0, kSerial = 1, kCost = 2, kDay = 4, kMonth = 5, kYear = 6, kPlace = 7,
              kQuantity = 10, kDescription = 15;

class ExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FreshState();
        // Bookcase, "Desk, oak" (a comma; a caret that only a record dialog could have left
        // in memory) and Lamp (member of group 2, no serial number).
        Add(MakeRecord({{kItem, "Desk, oak"},
                        {kSerial, "D1"},
                        {kCost, "250.00"},
                        {kDay, "5"},
                        {kMonth, "Mar"},
                        {kYear, "1994"},
                        {kPlace, "Shop"},
                        {kQuantity, "1"},
                        {kDescription, "Oak ^ top"}}));
        Add(MakeRecord({{kItem, "Lamp"},
                        {kCost, "19.95"},
                        {kQuantity, "2"},
                        {kDescription, "Brass"},
                        {kFieldGroup1 + 1, "1"}}));
        Add(MakeRecord(
            {{kItem, "Bookcase"}, {kSerial, "B7"}, {kCost, "129.00"}, {kQuantity, "2"}}));
    }
    void TearDown() override {
        FieldLayoutReset();
        AppStateReset();
    }
    static void Add(InventoryRecord* r) { App().anchor = ListInsert(App().anchor, r); }

    // What a writer puts into a new file.
    std::string Written(LayoutKind kind) {
        const std::string path = tmp.path() + "/out";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        InventoryRecord* anchor = App().anchor;
        const GroupView& view = CurrentSettings().ViewFlags;
        EXPECT_TRUE(kind == LayoutKind::Columns
                        ? ColumnsWrite(fd, anchor, view, CurrentFieldLayout())
                        : CommaWrite(fd, anchor, view, CurrentFieldLayout()));
        close(fd);
        return ReadFile(path);
    }
    TempDir tmp{"tavimo-export"};
};

TEST_F(ExportTest, CommaDelimitedFixture) {
    // Serial # first, gaps closed up, a position above 16 not written; commas inside values
    // become semicolons, a caret a comma, an empty value an empty field.
    LayoutSet({{F::Serial, 1, 0},
               {F::Item, 3, 0},
               {F::Cost, 7, 0},
               {F::Description, 9, 0},
               {F::Quantity, 17, 0}});
    EXPECT_EQ(Written(LayoutKind::Comma), ExchangeFixture("export-comma.csv"));
}

TEST_F(ExportTest, ColumnarFixtureWithAutomaticWidths) {
    // Item cut at 6; Serial #, Day and Value (today) automatic (longest + 2; 2 when empty in
    // every record); Description cut at 5; Month above 16 not written.
    LayoutSet({{F::Item, 1, 6},
               {F::Serial, 2, 0},
               {F::Day, 3, 0},
               {F::Description, 4, 5},
               {F::Value, 5, 0},
               {F::Month, 20, 3}});
    EXPECT_EQ(Written(LayoutKind::Columns), ExchangeFixture("export-columns.txt"));
    // The automatic widths stay in the table; given widths are kept.
    const FieldLayout& l = CurrentFieldLayout();
    EXPECT_EQ(l.width[kSerial], 4);
    EXPECT_EQ(l.width[kDay], 3);
    EXPECT_EQ(l.width[static_cast<int>(F::Value)], 2);
    EXPECT_EQ(l.width[kDescription], 5);
    EXPECT_EQ(l.width[kPlace], 6); // not written, measured all the same
    EXPECT_EQ(l.width[kItem], 6);
}

TEST_F(ExportTest, BookcaseExampleInBothLayouts) {
    ListFreeAll(App().anchor);
    Add(MakeRecord({{kItem, "Bookcase"}, {kQuantity, "2"}, {kCost, "129.00"}}));
    LayoutSet({{F::Item, 1, 6}, {F::Quantity, 2, 3}, {F::Cost, 3, 8}});
    EXPECT_EQ(Written(LayoutKind::Columns), ExchangeFixture("bookcase.txt"));
    EXPECT_EQ(ExchangeFixture("bookcase.txt").size(), 17u + 2u);
    EXPECT_EQ(Written(LayoutKind::Comma), ExchangeFixture("bookcase.csv"));
}

TEST_F(ExportTest, OnlyTheViewedGroupAndEmptyLinesForNoPositions) {
    LayoutSet({});
    EXPECT_EQ(Written(LayoutKind::Comma), "\n\r\n\r\n\r");
    EXPECT_EQ(Written(LayoutKind::Columns), "\n\r\n\r\n\r");

    LayoutSet({{F::Item, 1, 0}});
    CurrentSettings().ViewFlags[0] = 0;
    CurrentSettings().ViewFlags[2] = 1; // Group 2: Lamp only
    EXPECT_EQ(Written(LayoutKind::Comma), "Lamp\n\r");
    EXPECT_EQ(Written(LayoutKind::Columns), "Lamp  \n\r");
    // With no record in the viewed group the walk starts at the list's first record, as the
    // table shows it.
    CurrentSettings().ViewFlags[2] = 0;
    CurrentSettings().ViewFlags[4] = 1;
    EXPECT_EQ(Written(LayoutKind::Comma), "Bookcase\n\r");
}

TEST_F(ExportTest, SeparatorsAndWidths) {
    char line[] = "a,b^c,,^";
    SeparatorsTranslate(line, sizeof line - 1);
    EXPECT_STREQ(line, "a;b,c;;,");
    int lengths[kFieldIdCount];
    WidthsMeasure(App().anchor, CurrentSettings().ViewFlags, lengths);
    EXPECT_EQ(lengths[kItem], 9);
    EXPECT_EQ(lengths[kSerial], 2);
    EXPECT_EQ(lengths[kDescription], 9);
    EXPECT_EQ(lengths[static_cast<int>(F::Warranty)], 0);
    WidthsMeasure(nullptr, CurrentSettings().ViewFlags, lengths);
    EXPECT_EQ(std::count(lengths, lengths + kFieldIdCount, 0), kFieldIdCount);
}

// ExportOpen, the whole command.
TEST_F(ExportTest, ExportOpenWritesTheChosenFileAndReplacesAnOldOne) {
    ScriptedWindowSystem ws;
    const std::string path = tmp.path() + "/inv.csv";
    WriteFile(path, std::string(500, 'x')); // an older, longer file: replaced without asking
    LayoutSet({{F::Item, 1, 0}, {F::Quantity, 2, 0}, {F::Cost, 3, 0}});
    ws.FileNext(path);
    ExportOpen(LayoutKind::Comma);
    ASSERT_EQ(ws.Of("open").size(), 1u);
    EXPECT_EQ(ws.Of("open")[0].text, "Export");
    EXPECT_EQ(ws.Of("open")[0].detail, "*.*");
    EXPECT_EQ(ws.Of("open")[0].number, 4163);
    EXPECT_TRUE(ws.Of("question").empty());
    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_EQ(ReadFile(path), "Bookcase,2,129.00\n\rDesk; oak,1,250.00\n\rLamp,2,19.95\n\r");
    // Nothing about the database changed.
    EXPECT_FALSE(App().modified);
    EXPECT_EQ(App().currentFileName, "");
    EXPECT_EQ(ws.refills, 0);

    ExportOpen(LayoutKind::Columns); // cancelled: no file touched
    EXPECT_EQ(ReadFile(path), "Bookcase,2,129.00\n\rDesk; oak,1,250.00\n\rLamp,2,19.95\n\r");
    ws.FileNext(tmp.path() + "/no/such/folder/x.txt");
    ExportOpen(LayoutKind::Columns);
    ws.FileNext(tmp.path()); // a folder
    ExportOpen(LayoutKind::Columns);
    EXPECT_EQ(ws.Messages(), (std::vector<std::string>{"Could not open file for Export",
                                                       "Could not open file for Export"}));
}

TEST_F(ExportTest, AFailedWriteIsReportedAndLeavesNoShortenedFile) {
    ScriptedWindowSystem ws;
    const std::string path = tmp.path() + "/inv.txt";
    WriteFile(path, "older export\n");
    // Files may grow to 40 bytes only: the export of three records is longer.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    LayoutSet({{F::Item, 1, 20}, {F::Cost, 2, 10}});
    ws.FileNext(path);
    ExportOpen(LayoutKind::Columns);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ws.Messages(),
              std::vector<std::string>{"Could not write file for Export; nothing was exported"});
    EXPECT_EQ(ReadFile(path), "older export\n");
    // Nothing else is left in the folder.
    std::vector<std::string> names;
    DIR* d = opendir(tmp.path().c_str());
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    EXPECT_EQ(names, std::vector<std::string>{"inv.txt"});
}

// Export of the whole inventory and import back with the matching layout.
class RoundTripTest : public ExportTest {
  protected:
    void SetUp() override {
        FreshState();
        // Records as a database file holds them: every field used, at full width too, with
        // leading spaces, quotes, bytes above 127 and 0x1B..0x1F, commas, ties of sort keys.
        App().anchor = DatabaseParse(kDatabase.data(), kDatabase.size());
    }
    // The 16 exchanged fields of every record, one text per record, sorted (records with
    // equal keys may change places between an export and the next import).
    static std::vector<std::string> Records(InventoryRecord* anchor) {
        std::vector<std::string> out;
        std::string dump = Dump(anchor);
        for (size_t at = 0; at < dump.size();) {
            const size_t end = dump.find('\n', at);
            out.push_back(dump.substr(at, end - at));
            at = end + 1;
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string Line(std::initializer_list<std::string> fields) {
        std::string line;
        int n = 0;
        for (const std::string& f : fields) line += (n++ ? "^" : "") + f;
        for (; n < kRecordFieldCount; ++n) line += '^';
        return line + "\n";
    }
    // Imports the file the last export wrote; returns the new records and frees them.
    std::vector<std::string> Reimport(const std::string& path, LayoutKind kind) {
        const std::string text = ReadFile(path);
        InventoryRecord* first = ImportParse(text.data(), text.size(), kind);
        std::vector<std::string> records = Records(first);
        ListFreeAll(first);
        return records;
    }

    const std::string kDatabase =
        Line({"Camera",     "X1",
              "125.00",     "90",
              "5",          "Mar",
              "1994",       "Shop",
              "1 Main St",  "Springfield, IL 62701",
              "1",          "1 year",
              "Acme",       "P-77",
              "Safe Ins",   "Black, with case",
              "camera.jpg", "1",
              "0",          "0",
              "0",          "0"}) +
        Line({std::string(32, 'W'), std::string(32, 'S'), std::string(32, '9'),
              std::string(32, '8'), "31", "Dec", "2001", std::string(32, 'P'), std::string(32, 'T'),
              std::string(32, 'C'), "999999", std::string(32, 'R'), std::string(32, 'M'),
              std::string(32, 'I'), std::string(32, 'N'), std::string(256, 'd')}) +
        Line({"  \"Chair\"", "", "", "", "", "03", "", "", "", "", "", "", "", "", "",
              "caf\x82 \x1b\x1f ok"}) +
        Line({"Lamp", "A"}) + Line({"Lamp", "A"}) + Line({"Lamp", "A", "", "x"}) + Line({});
};

TEST_F(RoundTripTest, CommaDelimitedChangesOnlyCommas) {
    const std::vector<std::string> before = Records(App().anchor);
    int positions[kFieldIdCount];
    for (int f = 0; f < kFieldIdCount; ++f) positions[f] = f + 1;
    LayoutRead(positions, nullptr);
    ScriptedWindowSystem ws;
    const std::string path = tmp.path() + "/all.csv";
    ws.FileNext(path);
    ExportOpen(LayoutKind::Comma);
    // A comma inside a value cannot survive: it comes back as a semicolon. Nothing else
    // changes.
    std::vector<std::string> expected;
    for (std::string r : before) {
        std::replace(r.begin(), r.end(), ',', ';');
        expected.push_back(r);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Reimport(path, LayoutKind::Comma), expected);
    EXPECT_NE(expected, before) << "the inventory has commas to change";
}

TEST_F(RoundTripTest, ColumnarPadsToTheWidthAndCutsDescriptionsAt80) {
    const std::vector<std::string> before = Records(App().anchor);
    // Export: every field in FieldId order at its full capacity (Description at its limit of
    // 80); the import takes the same columns.
    int positions[kFieldIdCount], widths[kFieldIdCount], columns[kFieldIdCount];
    int column = 1;
    for (int f = 0; f < kFieldIdCount; ++f) {
        positions[f] = f + 1;
        widths[f] = std::min(RecordFieldWidth(f) - 1, 80);
        columns[f] = column;
        column += widths[f];
    }
    ScriptedWindowSystem ws;
    LayoutRead(positions, widths);
    ASSERT_TRUE(LayoutCheck(true));
    const std::string path = tmp.path() + "/all.txt";
    ws.FileNext(path);
    ExportOpen(LayoutKind::Columns);
    LayoutRead(columns, widths);
    ASSERT_TRUE(LayoutCheck(true));
    // A value shorter than its width comes back padded with spaces to the width (a save
    // drops them again), and a Description longer than 80 comes back cut to 80. Nothing else
    // changes.
    std::vector<std::string> expected;
    for (const std::string& r : before) {
        std::string padded;
        size_t at = 0;
        for (int f = 0; f < kFieldIdCount; ++f) {
            const size_t end = std::min(r.find('^', at), r.size());
            std::string value = r.substr(at, end - at).substr(0, widths[f]);
            value.resize(widths[f], ' ');
            padded += (f ? "^" : "") + value;
            at = end + 1;
        }
        expected.push_back(padded);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Reimport(path, LayoutKind::Columns), expected);
}

} // namespace
