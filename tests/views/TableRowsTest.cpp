/*
 * Checks the text of the table's rows as TableRowsBuild makes it from a record list and the
 * settings. Each case gives column numbers, records and the expected rows; the parameterised test
 * applies them to a fresh document, links the records by hand and compares the result. Widths are
 * worked out over the whole list, so one record's text changes the padding of the others. A
 * separate test builds a row longer than kTableRowMax to show where it is cut.
 */
#include "views/TableRows.h"

#include "db/TestRecords.h"
#include "support/TestDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Field indexes within a record, as MakeRecord and RecordFieldSet take them. They are separate
// from ColumnId, which indexes DisplaySequence.
constexpr int kItem = 0, kSerial = 1, kCost = 2, kValue = 3, kDay = 4, kMonth = 5, kYear = 6,
              kPlace = 7, kQuantity = 10, kWarranty = 11, kDescription = 15, kGroup1 = 17;

using Fields = std::initializer_list<std::pair<int, const char*>>;

// One input and its expected rows. The member order matters, since the cases fill it by position.
struct RowsCase {
    const char* name;
    // Display sequence changes over the defaults (ColumnId index, number).
    std::vector<std::pair<ColumnId, int>> columns;
    // The texts are owned strings, so a case can carry one built at run time, such as
    // kDescription256. A field left out of a record is not set at all.
    std::vector<std::vector<std::pair<int, std::string>>> records; // in list order
    std::vector<std::string> rows;
    // Runs after the column numbers are applied; a case that leaves it out keeps null, and the
    // test skips the call.
    std::function<void(Settings&)> settings = nullptr;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << c.name;
}

// Only the given columns, every other one 0.
std::vector<std::pair<ColumnId, int>> Only(std::initializer_list<std::pair<ColumnId, int>> c) {
    // Starts with a 0 for every column and appends the wanted numbers, so a column in `c` occurs
    // twice. The test applies the pairs in order and the later one wins: Cost gets 0 first and
    // then 1.
    std::vector<std::pair<ColumnId, int>> out;
    for (int i = 0; i < kColumnIdCount; ++i) out.push_back({static_cast<ColumnId>(i), 0});
    out.insert(out.end(), c.begin(), c.end());
    return out;
}

class TableRowsTest : public ::testing::TestWithParam<RowsCase> {
  protected:
    // Frees the whole list from its first record, also after a failed expectation.
    void TearDown() override { ListFreeAll(anchor); }
    TestDocument t;
    InventoryRecord* anchor = nullptr;
};

TEST_P(TableRowsTest, RowTextsByteForByte) {
    const RowsCase& c = GetParam();
    Settings& s = t.doc.settings;
    // Columns the case does not name keep their default number, so an empty list tests the default
    // layout.
    for (auto [column, number] : c.columns) s.DisplaySequence[static_cast<int>(column)] = number;
    if (c.settings) c.settings(s);
    // Linked by hand in the given order, so the sort keys do not matter.
    InventoryRecord* last = nullptr;
    for (const auto& fields : c.records) {
        InventoryRecord* r = MakeRecord({});
        for (const auto& [index, text] : fields) RecordFieldSet(r, index, text.c_str());
        // Both directions are linked, and the anchor stays on the first record, where
        // TableRowsBuild is given the list.
        r->prev = last;
        if (last)
            last->next = r;
        else
            anchor = r;
        last = r;
    }
    // Trailing blanks count in this comparison: they are the padding and the gap after the last
    // column.
    EXPECT_EQ(TableRowsBuild(anchor, s), c.rows);
}

const std::string kDescription256(256, 'd');

// A text column is as wide as its longest text plus a gap of two blanks. An amount column takes
// the longest part before the dot, one place for the dot and the most decimals: 100 and 7.25 give
// 3 + 1 + 2 = 6, and 100 with 25 gives 3 + 1 + 0 = 4. An empty amount stays blank, while n/a shows
// as zero. The number 1e6 counts as 3 characters, so its 7 digits overrun the width of 4 and push
// the rest of the row. Columns numbered 0 or 17 do not appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableRowsTest,
    ::testing::Values(
        RowsCase{
            "DefaultColumns",
            {},
            {{{kItem, "Camera"},
              {kSerial, "X1"},
              {kDay, "5"},
              {kMonth, "Mar"},
              {kYear, "1994"},
              {kWarranty, "1 year"}},
             {{kItem, "Caf\x82"}, {kSerial, "Z"}, {kDay, "15"}, {kMonth, "Jan"}, {kYear, "2001"}}},
            {"Camera  X1   5-Mar-1994  1 year  ", "Caf\x82    Z   15-Jan-2001          "}},
        RowsCase{"AmountsOfOneColumnShareWidthAndDecimals",
                 Only({{ColumnId::Cost, 1}}),
                 {{{kCost, "12.5"}}, {{kCost, "100"}}, {{kCost, "7.25"}}, {{kCost, ""}}},
                 {" 12.50  ", "100.00  ", "  7.25  ", "        "}},
        RowsCase{"AmountsWithoutDotHaveNoDecimals",
                 Only({{ColumnId::Value, 1}}),
                 {{{kValue, "100"}}, {{kValue, "25"}}},
                 {" 100  ", "  25  "}},
        RowsCase{"AmountsThatAreNotPlainNumbers",
                 Only({{ColumnId::Cost, 1}}),
                 {{{kCost, "n/a"}},
                  {{kCost, ".5"}},
                  {{kCost, "1,200.00"}},
                  {{kCost, "-3"}},
                  {{kCost, "+2e1"}},
                  {{kCost, "inf"}},
                  {{kCost, "0x10"}}},
                 {"    0.00  ", "    0.50  ", "    1.00  ", "   -3.00  ", "   20.00  ",
                  "    0.00  ", "    0.00  "}},
        RowsCase{"AmountsExactToTheCent",
                 Only({{ColumnId::Value, 1}}),
                 {{{kValue, "12345678.91"}}, {{kValue, "0.125"}}},
                 {"12345678.910  ", "       0.125  "}},
        RowsCase{"AmountWiderThanItsColumnPushesTheRow",
                 Only({{ColumnId::Cost, 1}, {ColumnId::Item, 2}}),
                 {{{kCost, "1e6"}, {kItem, "x"}}, {{kCost, "12"}, {kItem, "y"}}},
                 {"1000000  x  ", "  12  y  "}},
        RowsCase{"EqualNumbersSideBySideInColumnOrder",
                 Only({{ColumnId::Warranty, 1},
                       {ColumnId::Item, 1},
                       {ColumnId::Place, 2},
                       {ColumnId::Description, 16},
                       {ColumnId::Quantity, 17}}),
                 {{{kItem, "Lamp"},
                   {kWarranty, "2y"},
                   {kPlace, "Shop"},
                   {kDescription, "d"},
                   {kQuantity, "3"}}},
                 {"Lamp  2y  Shop  d  "}},
        RowsCase{"EveryColumnHiddenStillGivesRows",
                 Only({}),
                 {{{kItem, "a"}}, {{kItem, "b"}}},
                 {"", ""}},
        RowsCase{"LongestDescriptionMakesColumn258Wide",
                 Only({{ColumnId::Description, 1}}),
                 {{{kDescription, kDescription256}}, {{kDescription, "short"}}},
                 {kDescription256 + "  ", "short" + std::string(253, ' ')}},
        RowsCase{"EmptyDatePartsAreTwoHyphens",
                 Only({{ColumnId::Date, 1}}),
                 {{}, {{kDay, "7"}, {kYear, "1999"}}},
                 {" --          ", " 7--1999     "}},
        RowsCase{"ViewedGroupShowsMembersWithWidthsOfAll",
                 Only({{ColumnId::Item, 1}}),
                 {{{kItem, "A"}, {kGroup1, "1"}},
                  {{kItem, "Bbbbbbbb"}, {kGroup1, "0"}},
                  {{kItem, "C"}, {kGroup1, "1"}}},
                 {"A         ", "C         "},
                 [](Settings& s) {
                     // Flag 0 views all records, so it is cleared when a group is chosen. The
                     // record outside group 1 gets no row, yet its 8 characters set the width: A
                     // is padded to 8 + 2 = 10.
                     s.ViewFlags[0] = 0;
                     s.ViewFlags[1] = 1;
                 }},
        RowsCase{"ViewedGroupWithoutMembersIsEmpty",
                 Only({{ColumnId::Item, 1}}),
                 {{{kItem, "A"}, {kGroup1, "1"}}},
                 {},
                 [](Settings& s) {
                     // No record is in group 3, so there are no rows at all. Hiding every column
                     // differs: it still gives one empty row for each record.
                     s.ViewFlags[0] = 0;
                     s.ViewFlags[3] = 1;
                 }}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST(TableRowsLimits, RowIsCutAt1023Characters) {
    TestDocument t;
    Settings& s = t.doc.settings;
    // Clears the defaults first, so that just the six columns numbered below add to the length.
    for (int& n : s.DisplaySequence) n = 0;
    s.DisplaySequence[static_cast<int>(ColumnId::Cost)] = 1;
    s.DisplaySequence[static_cast<int>(ColumnId::Value)] = 2;
    s.DisplaySequence[static_cast<int>(ColumnId::Description)] = 3;
    s.DisplaySequence[static_cast<int>(ColumnId::Item)] = 4;
    s.DisplaySequence[static_cast<int>(ColumnId::Place)] = 5;
    s.DisplaySequence[static_cast<int>(ColumnId::Serial)] = 6;
    // Its decimals set the precision of the whole column, which makes 1e300 in the other record
    // print 30 decimals too.
    const char* fraction = "0.123456789012345678901234567890"; // 30 decimals
    const std::string text32(32, 't');
    InventoryRecord* wide = MakeRecord({{kCost, "1e300"},
                                        {kValue, "1e300"},
                                        {kDescription, kDescription256.c_str()},
                                        {kItem, text32.c_str()},
                                        {kPlace, text32.c_str()},
                                        {kSerial, text32.c_str()}});
    InventoryRecord* narrow = MakeRecord({{kCost, fraction}, {kValue, fraction}});
    // Linked by hand with the wide record first, so rows[0] is the long one and freeing from
    // `wide` frees both.
    wide->next = narrow;
    narrow->prev = wide;
    // The amount as the C library formats it: 1e300 with 30 decimals, in a 36-wide column.
    char amount[400];
    // The width is 5 characters of 1e300, 1 for the dot and 30 decimals, 36 in all. The number
    // needs 301 + 1 + 30 = 332, so it overruns the width; with the gap it is 334 and fits the
    // buffer.
    snprintf(amount, sizeof amount, "%36.30f  ", 1e300);
    const std::string full = std::string(amount) + amount + kDescription256 + "  " + text32 + "  " +
                             text32 + "  " + text32 + "  ";
    // Guards the test itself: two amounts of 334, the description with 258 and three texts of 34
    // make 1028 characters. Without an excess, the cut below would prove nothing.
    ASSERT_GT(full.size(), kTableRowMax);
    const std::vector<std::string> rows = TableRowsBuild(wide, s);
    ASSERT_EQ(rows.size(), 2u);
    // The cut falls inside the last text: of the 1028 characters the final 5 are lost, three
    // letters and the gap.
    EXPECT_EQ(rows[0], full.substr(0, kTableRowMax));
    ListFreeAll(wide);
}

} // namespace
