// The printed bytes of the print engine: headings, record blocks, amounts, the Description
// wrap and pagination, as a port receives them (line feed then carriage return, form feeds).
#include "print/PrintEngine.h"

#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "doc/Document.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

namespace {

const std::string E = "\n\r"; // a port's line end
const std::string FF = "\f";

std::string Sp(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// "R01", "R02" ...
std::string Item(int i) {
    return (i < 10 ? "R0" : "R") + std::to_string(i);
}

constexpr int kItem = 0, kSerial = 1, kCost = 2, kValue = 3, kDay = 4, kMonth = 5, kYear = 6,
              kInsCompany = 14, kDescription = 15;

class PrintEngineTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    // A new document with the default settings.
    void Fresh() {
        doc = std::make_unique<Document>();
        SettingsSetDefaults(doc->settings);
    }
    Settings& S() { return doc->settings; }
    InventoryRecord*& Anchor() { return doc->anchor; }
    void Add(InventoryRecord* r) { Anchor() = ListInsert(Anchor(), r, S().SortKeys); }
    // Items "R01", "R02" ... held in that order.
    void AddItems(int n) {
        for (int i = 1; i <= n; ++i) {
            Add(MakeItem(Item(i).c_str()));
        }
    }
    // Only the given columns are placed: (column, line, character column).
    void Layout(std::initializer_list<std::tuple<ColumnId, int, int>> placed) {
        for (int slot = 0; slot < 15; ++slot) S().PrintLine[slot] = S().PrintColumn[slot] = 0;
        for (const auto& [id, line, column] : placed) {
            S().PrintLine[static_cast<int>(id)] = line;
            S().PrintColumn[static_cast<int>(id)] = column;
        }
    }
    // Everything Print All writes to the port.
    std::string PortText() {
        PrintJob job;
        PrintJobStart(job, S(), Anchor(), E, FF);
        std::string out;
        TextSink sink(out);
        PrintJobRun(job, sink, Anchor());
        return out;
    }
    // The Item-only block of record `item` followed by `empties` empty lines, for layouts
    // whose highest print line is `lines`.
    static std::string Block(const std::string& item, int lines, int empties) {
        return item + Repeat(E, lines) + Repeat(E, empties);
    }
    std::unique_ptr<Document> doc;
};

const std::string kDefaultHeadingLine =
    Sp(19) + "Serial #" + Sp(12) + "Cost" + Sp(16) + "Date Purchased";
const std::string kDefaultHeading = kDefaultHeadingLine + E + std::string(74, '_') + E + E;

TEST_F(PrintEngineTest, DefaultLayoutHeadingAndRecord) {
    ASSERT_EQ(kDefaultHeadingLine.size(), 73u);
    Add(MakeRecord({{kItem, "Camera"},
                    {kSerial, "SN1"},
                    {kCost, "12.5"},
                    {kDay, "5"},
                    {kMonth, "Jan"},
                    {kYear, "1994"},
                    {kInsCompany, "Mutual"}}));
    // Item and Ins Company sit at column 0 and are not printed; line 2 stays empty.
    const std::string block = Sp(19) + "SN1" + Sp(17) + "12.5  " + Sp(14) + " 5-Jan-1994" + E + E;
    EXPECT_EQ(PortText(), kDefaultHeading + block + E + E);

    PrintJob job;
    PrintJobStart(job, S(), Anchor(), E, FF);
    EXPECT_EQ(job.headingLines, 4);
    std::string heading;
    int lines = 0;
    HeadingBuild(job, heading, lines);
    EXPECT_EQ(heading, kDefaultHeading);
}

TEST_F(PrintEngineTest, DateDayOfTwoDigitsHasNoLeadingSpace) {
    Layout({{ColumnId::Date, 1, 1}});
    S().LabelsAtTop = 0;
    S().LinesBetweenRecords = 0;
    Add(MakeRecord({{kItem, "A"}, {kDay, "15"}, {kMonth, "Jan"}, {kYear, "1994"}}));
    Add(MakeRecord({{kItem, "B"}}));
    EXPECT_EQ(PortText(), "15-Jan-1994" + E + " --" + E);
}

// 2-line blocks (the spare slot raises the highest line to 2), 2 lines between records,
// 63 lines per page.
TEST_F(PrintEngineTest, SixteenRecordsPerPageWithoutHeadings) {
    Layout({{ColumnId::Item, 1, 1}});
    S().PrintLine[14] = 2;
    S().LabelsAtTop = 0;
    AddItems(33);
    std::string expected;
    for (int i = 1; i <= 33; ++i) {
        const std::string item = Item(i);
        if (i == 17 || i == 33) expected += FF;
        expected += Block(item, 2, i == 16 || i == 32 ? 1 : 2);
    }
    EXPECT_EQ(PortText(), expected);
}

TEST_F(PrintEngineTest, FifteenRecordsPerPageWithHeadings) {
    Layout({{ColumnId::Item, 1, 1}});
    S().PrintLine[14] = 2;
    AddItems(31);
    // One heading line, yet the headings count as 4 lines (highest line + 2).
    const std::string heading = "Item" + E + "_____" + E + E;
    std::string expected = heading;
    for (int i = 1; i <= 31; ++i) {
        const std::string item = Item(i);
        if (i == 16 || i == 31) expected += FF + heading;
        expected += Block(item, 2, i == 15 || i == 30 ? 1 : 2);
    }
    EXPECT_EQ(PortText(), expected);
}

// Where a record that reaches the end of the page goes, with 2-line blocks and 2 lines
// between records.
TEST_F(PrintEngineTest, RecordThatReachesTheEndOfThePage) {
    struct Case {
        int linesPerPage, between, records;
        std::string expected;
    } cases[] = {
        // With its empty lines the second record fills the page exactly: it stays.
        {8, 2, 3, Block("R01", 2, 2) + Block("R02", 2, 2) + FF + Block("R03", 2, 2)},
        // The third fills the page exactly before its empty lines: it moves on, with the one
        // empty line that ran over.
        {10, 2, 4,
         Block("R01", 2, 2) + Block("R02", 2, 2) + FF + Block("R03", 2, 1) + Block("R04", 2, 2)},
        // The very first record fills the page: the job begins with a page break.
        {2, 1, 1, FF + Block("R01", 2, 1)},
        // No lines between records: a record that fills the page stays.
        {4, 0, 3, Block("R01", 2, 0) + Block("R02", 2, 0) + FF + Block("R03", 2, 0)},
    };
    for (const Case& c : cases) {
        Fresh();
        Layout({{ColumnId::Item, 1, 1}});
        S().PrintLine[14] = 2;
        S().LabelsAtTop = 0;
        S().LinesPerPage = c.linesPerPage;
        S().LinesBetweenRecords = c.between;
        AddItems(c.records);
        EXPECT_EQ(PortText(), c.expected) << c.linesPerPage << " lines, " << c.between;
    }
}

TEST_F(PrintEngineTest, RecordLongerThanAPageIsPrintedWholeAfterAPageBreak) {
    Layout({{ColumnId::Item, 1, 1}});
    S().PrintLine[14] = 5;
    S().LinesPerPage = 3;
    S().LabelsAtTop = 0;
    AddItems(2);
    EXPECT_EQ(PortText(), FF + Block("R01", 5, 1) + FF + Block("R02", 5, 1));
}

TEST_F(PrintEngineTest, ColumnsOnOneSpotAndTheHighestLine) {
    // Serial # and Cost share line 1 column 10: only Serial # (first in order) is placed,
    // in the headings as in the records. Item alone on line 2 still gets its line.
    Layout({{ColumnId::Serial, 1, 10}, {ColumnId::Cost, 1, 10}, {ColumnId::Item, 2, 5}});
    S().LinesBetweenRecords = 0;
    Add(MakeRecord({{kItem, "Lamp"}, {kSerial, "S1"}, {kCost, "9.99"}}));
    const std::string heading =
        Sp(9) + "Serial #" + E + Sp(4) + "Item" + E + std::string(18, '_') + E + E;
    EXPECT_EQ(PortText(), heading + Sp(9) + "S1" + E + Sp(4) + "Lamp" + E);
}

TEST_F(PrintEngineTest, FieldReachingTheNextColumnPushesItRight) {
    struct Case {
        const char* item;
        int serialColumn;
        std::string line;
    } cases[] = {
        {"ABCDEFGHIJ", 5, "ABCDEFGHIJ SN"},    // past the column: one space between
        {"ABCDEFGHIJ", 12, "ABCDEFGHIJ SN"},   // ends just before it: starts at its column
        {"ABCDEFGHIJK", 12, "ABCDEFGHIJK SN"}, // reaches it: one space, one column right
        {"ABC", 12, "ABC" + Sp(8) + "SN"},     {"", 3, Sp(2) + "SN"},
    };
    for (const Case& c : cases) {
        Fresh();
        Layout({{ColumnId::Item, 1, 1}, {ColumnId::Serial, 1, c.serialColumn}});
        S().LabelsAtTop = 0;
        S().LinesBetweenRecords = 0;
        Add(MakeRecord({{kItem, c.item}, {kSerial, "SN"}}));
        EXPECT_EQ(PortText(), c.line + E) << c.item << " " << c.serialColumn;
    }
}

TEST_F(PrintEngineTest, ColumnsOutsideOneTo79AreNotPrinted) {
    Layout({{ColumnId::Item, 1, 79}, {ColumnId::Serial, 1, 80}, {ColumnId::Place, 0, 5}});
    S().LabelsAtTop = 0;
    S().LinesBetweenRecords = 0;
    Add(MakeRecord({{kItem, "I"}, {kSerial, "S"}, {7, "P"}}));
    EXPECT_EQ(PortText(), Sp(78) + "I" + E);
}

TEST_F(PrintEngineTest, AmountFormatsAreMeasuredOverTheWholeList) {
    Layout({{ColumnId::Cost, 1, 1}, {ColumnId::Value, 1, 20}});
    S().LabelsAtTop = 0;
    S().LinesBetweenRecords = 0;
    Add(MakeRecord({{kItem, "A"}, {kCost, "12.5"}, {kValue, "12345678.91"}}));
    Add(MakeRecord({{kItem, "B"}, {kCost, "100"}, {kValue, "1.5"}}));
    Add(MakeRecord({{kItem, "C"}, {kCost, ""}, {kValue, "abc"}}));
    // Cost: W 5, P 1. Value: W 11, P 2; "abc" prints as 0.
    EXPECT_EQ(PortText(), " 12.5  " + Sp(12) + "12345678.91  " + E +     //
                              "100.0  " + Sp(12) + "       1.50  " + E + //
                              "  0.0  " + Sp(12) + "       0.00  " + E);
    const AmountFormats f = AmountWidths(Anchor());
    EXPECT_EQ(f.cost.width, 5);
    EXPECT_EQ(f.cost.precision, 1);
    EXPECT_EQ(f.value.width, 11);
    EXPECT_EQ(f.value.precision, 2);
}

TEST_F(PrintEngineTest, ALongListIsMeasuredWholeWhereverItsWidestAmountsLie) {
    // A list long enough to be measured in chunks; the widest Cost and the longest Value
    // fraction lie in one record each, at a chunk's edge or at the end.
    const int n = 33000;
    for (int wide : {0, 8191, 8192, n - 1}) {
        SCOPED_TRACE(wide);
        std::vector<InventoryRecord*> records;
        for (int i = 0; i < n; ++i) {
            char item[16];
            std::snprintf(item, sizeof item, "R%05d", i);
            const bool w = i == wide, f = i == (wide + 5000) % n;
            records.push_back(MakeRecord({{kItem, item},
                                          {kCost, w ? "123456.5" : "12.25"},
                                          {kValue, f ? "1.12345" : "100.5"}}));
        }
        Anchor() = ListBuild(records, S().SortKeys);
        const AmountFormats f = AmountWidths(Anchor());
        EXPECT_EQ(f.cost.width, 9);
        EXPECT_EQ(f.cost.precision, 2);
        EXPECT_EQ(f.value.width, 9);
        EXPECT_EQ(f.value.precision, 5);
        ListFreeAll(Anchor());
    }
}

TEST_F(PrintEngineTest, AmountsOfRecordsOutsideTheViewedGroupCount) {
    Layout({{ColumnId::Cost, 1, 1}});
    S().LabelsAtTop = 0;
    S().LinesBetweenRecords = 0;
    S().ViewFlags[0] = 0;
    S().ViewFlags[1] = 1;
    Add(MakeRecord({{kItem, "A"}, {kCost, "1000.125"}}));
    Add(MakeRecord({{kItem, "B"}, {kCost, "1.5"}, {kFieldGroup1, "1"}}));
    EXPECT_EQ(PortText(), "   1.500  " + E);
}

TEST_F(PrintEngineTest, DescriptionWrap) {
    struct Case {
        const char* name;
        int left, right, descriptionColumn;
        const char* description;
        std::string expected;
    } cases[] = {
        {"break at spaces, long word split at the right column", 1, 10, 1, "ab cdefghijklmnop qr",
         "ab" + E + "cdefghijkl" + E + "mnop qr" + E + E},
        {"left column right of the right one: one character a line", 5, 3, 1, "abc",
         Sp(4) + "a" + E + Sp(4) + "b" + E + Sp(4) + "c" + E + E},
        {"wrapped lines start at the left column", 4, 12, 1, "one two three four",
         Sp(3) + "one two" + E + Sp(3) + "three" + E + Sp(3) + "four" + E + E},
        {"word moved off a first line that began right of the left column", 1, 12, 8,
         "abcdefghij klm", "ITEM   " + E + "abcdefghij" + E + "klm" + E + Sp(39) + "SN" + E},
        {"first line too full for any character", 1, 6, 8, "xyz",
         "ITEM   " + E + "xyz" + E + Sp(39) + "SN" + E},
        {"empty Description", 1, 78, 1, "", E},
    };
    for (const Case& c : cases) {
        Fresh();
        if (c.descriptionColumn == 1) {
            Layout({{ColumnId::Description, 1, 1}});
        } else {
            // Item before the Description and Serial # after it on the same line.
            Layout({{ColumnId::Item, 1, 1},
                    {ColumnId::Description, 1, c.descriptionColumn},
                    {ColumnId::Serial, 1, 40}});
        }
        S().LabelsAtTop = 0;
        S().LinesBetweenRecords = 0;
        S().WrapLeftColumn = c.left;
        S().WrapRightColumn = c.right;
        Add(MakeRecord({{kItem, "ITEM"}, {kSerial, "SN"}, {kDescription, c.description}}));
        EXPECT_EQ(PortText(), c.expected) << c.name;
    }
}

TEST_F(PrintEngineTest, WrappedLinesCountTowardsThePage) {
    Layout({{ColumnId::Description, 1, 1}});
    S().LabelsAtTop = 0;
    S().LinesBetweenRecords = 0;
    S().WrapRightColumn = 5;
    S().LinesPerPage = 5;
    Add(MakeRecord({{kItem, "A"}, {kDescription, "aaaa bbbb"}}));
    Add(MakeRecord({{kItem, "B"}, {kDescription, "cccc"}}));
    // A: 3 lines; B: 2 lines, filling the page exactly.
    EXPECT_EQ(PortText(), "aaaa" + E + "bbbb" + E + E + "cccc" + E + E);
    S().LinesPerPage = 4;
    EXPECT_EQ(PortText(), "aaaa" + E + "bbbb" + E + E + FF + "cccc" + E + E);
}

TEST_F(PrintEngineTest, DescriptionWithoutAutowrapIsPrintedWhole) {
    Layout({{ColumnId::Description, 1, 70}});
    S().LabelsAtTop = 0;
    S().LinesBetweenRecords = 0;
    S().AutowrapDescription = 0;
    const std::string text(200, 'd');
    Add(MakeRecord({{kItem, "A"}, {kDescription, text.c_str()}}));
    EXPECT_EQ(PortText(), Sp(69) + text + E);
}

TEST_F(PrintEngineTest, HandEditedHugeNumbersStayBounded) {
    // Numbers a settings file may hold but no dialog offers: the job still ends quickly.
    Layout({{ColumnId::Item, 1, 1}, {ColumnId::Description, 1, 10}});
    S().PrintLine[14] = 2000000000;
    S().WrapLeftColumn = 2000000000;
    S().WrapRightColumn = -5;
    S().LinesBetweenRecords = 2000000000;
    S().LinesPerPage = 2000000000;
    S().LabelsAtTop = 0;
    Add(MakeRecord({{kItem, "A"}, {kDescription, "ab"}}));
    const std::string out = PortText();
    EXPECT_LT(out.size(), 100000u);
    EXPECT_EQ(out.substr(0, 1), "A");
}

TEST_F(PrintEngineTest, EmptyViewedGroupGivesOnlyTheHeadings) {
    S().ViewFlags[0] = 0;
    S().ViewFlags[2] = 1;
    Add(MakeItem("A"));
    EXPECT_EQ(PortText(), kDefaultHeading);
    S().LabelsAtTop = 0;
    EXPECT_EQ(PortText(), "");
}

TEST_F(PrintEngineTest, ByteCountCoversTheTextAndEachBareBlockOnceMore) {
    Layout({{ColumnId::Item, 1, 1}});
    S().LinesPerPage = 7;
    AddItems(3);
    PrintJob job;
    PrintJobStart(job, S(), Anchor(), "\r", "\r");
    CountSink counter;
    PrintJobRun(job, counter, Anchor());
    const size_t counted = job.byteCount;
    std::string text;
    TextSink filler(text);
    PrintJobRun(job, filler, Anchor());
    EXPECT_EQ(job.byteCount, counted);
    // Each block "R0n\r" counts once more without its empty lines.
    EXPECT_EQ(counted, text.size() + 3 * 4);
    // R02 fills the page exactly and moves on with its one empty line; the page break is a
    // carriage return like the line end.
    const std::string heading = "Item\r_____\r\r";
    EXPECT_EQ(text, heading + "R01\r\r\r" + "\r" + heading + "R02\r\r" + "R03\r\r");
}

TEST(LineLengthTest, CountsFromTheLastLineEnd) {
    EXPECT_EQ(LineLength(""), 0u);
    EXPECT_EQ(LineLength("abc"), 3u);
    EXPECT_EQ(LineLength("ab\n\rcd"), 2u);
    EXPECT_EQ(LineLength("ab\rc"), 1u);
    EXPECT_EQ(LineLength("ab\fcde"), 3u);
    EXPECT_EQ(LineLength("ab\n"), 0u);
}

TEST(ColumnPadTest, PadsTheLastLine) {
    struct Case {
        std::string text;
        int column;
        std::string expected;
    } cases[] = {
        {"", 1, ""},          {"", 5, "    "},          {"ab", 5, "ab  "},
        {"abcd", 5, "abcd "}, {"abcdef", 5, "abcdef "}, {"x\n\rab", 4, "x\n\rab "},
        {"ab", 0, "ab "},
    };
    for (Case& c : cases) {
        std::string text = c.text;
        ColumnPad(text, c.column);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.column;
    }
}

} // namespace

namespace {

// The whole text laid out in chunks, on several threads, equals the text of the plain walk:
// on every page length, spacing, heading and viewed group, whatever the chunks' size.
TEST_F(PrintEngineTest, TheTextInChunksIsTheTextOfTheWalk) {
    // Records of one to four lines in the wrap layout, some in group 2 only.
    for (int i = 1; i <= 41; ++i) {
        const std::string item = Item(i);
        const std::string description(static_cast<size_t>(i * 23 % 90), 'w');
        const std::string words = description.substr(0, description.size() / 2) + " " +
                                  description.substr(description.size() / 2);
        Add(MakeRecord({{kItem, item.c_str()},
                        {kCost, i % 3 ? "12.5" : "1234567.891"},
                        {kDescription, words.c_str()},
                        {kFieldGroup1 + 1, i % 4 ? "0" : "1"}}));
    }
    struct Ends {
        const char* line;
        const char* page;
    };
    const Ends ends[] = {{"\r", "\r"}, {"\n\r", "\f"}};
    for (const Ends& end : ends)
        for (int layout = 0; layout < 2; ++layout)
            for (int group : {0, 2, 4})
                for (int labels : {0, 1})
                    for (int between : {0, 1, 3})
                        for (int page : {-1, 0, 1, 2, 3, 5, 7, 8, 66}) {
                            SettingsSetDefaults(S());
                            if (layout == 1) {
                                Layout({{ColumnId::Item, 1, 1},
                                        {ColumnId::Cost, 1, 40},
                                        {ColumnId::Description, 2, 5},
                                        {ColumnId::Date, 3, 1}});
                                S().AutowrapDescription = 1;
                                S().WrapLeftColumn = 5;
                                S().WrapRightColumn = 20;
                            }
                            S().ViewFlags[0] = group == 0;
                            if (group) S().ViewFlags[group] = 1;
                            S().LabelsAtTop = labels;
                            S().LinesBetweenRecords = between;
                            S().LinesPerPage = page;
                            PrintJob walked;
                            PrintJobStart(walked, S(), Anchor(), end.line, end.page);
                            std::string expected;
                            TextSink sink(expected);
                            const InventoryRecord* lastWalked = PrintJobRun(walked, sink, Anchor());
                            for (size_t chunk : {1, 2, 3, 16, 41, 1000}) {
                                SCOPED_TRACE(testing::Message()
                                             << "ends " << (end.page[0] == '\f') << " layout "
                                             << layout << " group " << group << " labels " << labels
                                             << " between " << between << " page " << page
                                             << " chunk " << chunk);
                                PrintJob job;
                                PrintJobStart(job, S(), Anchor(), end.line, end.page);
                                std::string text = "left over";
                                EXPECT_EQ(PrintJobText(job, text, Anchor(), chunk), lastWalked);
                                ASSERT_EQ(text, expected);
                                EXPECT_EQ(job.pageLines, walked.pageLines);
                                EXPECT_EQ(job.byteCount, walked.byteCount);
                            }
                        }
}

} // namespace
