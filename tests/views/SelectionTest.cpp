/*
 * Checks how the highlighted table row is turned into a record of the list, with and without a
 * table and with a group in view. Rows count the records of the viewed group, so the same row
 * number means another record once the view flags change. The lookup can be answered from the rows
 * of the last fill or by walking the list, and the last test holds the two to the same answers,
 * also after the list or the view has changed.
 */
#include "views/Selection.h"

#include "db/TestRecords.h"
#include "support/CurrentOrder.h"
#include "support/ScriptedWindowSystem.h"
#include "views/FakeTableView.h"
#include "views/TableFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class SelectionTest : public ::testing::Test {
  protected:
    void SetUp() override { FreshState(); }
    void TearDown() override { AppStateReset(); }
    void Insert(InventoryRecord* r) { App().anchor = ListInsert(App().anchor, r); }
    // Bound when the fixture is built, before SetUp runs, so it relies on CurrentSettings()
    // returning the same object for the whole test.
    Settings& s = CurrentSettings();
};

TEST_F(SelectionTest, SelectedRecordCountsRowsOfTheViewedGroup) {
    for (const char* item : {"A", "B", "C"})
        Insert(MakeRecord({{0, item}, {kFieldGroup1, item[0] == 'B' ? "0" : "1"}}));
    // With B outside group 1 the rows are A and C, so row 1 is the third record of the list.
    s.ViewFlags[0] = 0;
    s.ViewFlags[1] = 1;
    FakeTableView table;
    table.selection = 1;
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_STREQ(SelectedRecord()->item, "C");
    table.selection = 0;
    EXPECT_STREQ(SelectedRecord()->item, "A");
    // No selection: the row count, which walks to the last viewed record.
    table.selection = -1;
    table.count = 2;
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_STREQ(SelectedRecord()->item, "C");
}

TEST_F(SelectionTest, WithoutATableRowZeroIsSelected) {
    for (const char* item : {"A", "B"}) Insert(MakeItem(item));
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_STREQ(SelectedRecord()->item, "A");
}

TEST_F(SelectionTest, SelectedShownRecordIsNullWhenTheTableShowsNoRow) {
    FakeTableView table;
    table.selection = 0;
    EXPECT_EQ(SelectedShownRecord(), nullptr) << "empty list";
    EXPECT_FALSE(ViewHasRecord(nullptr));
    for (const char* item : {"A", "B"}) Insert(MakeRecord({{0, item}, {kFieldGroup1 + 1, "1"}}));
    EXPECT_STREQ(SelectedShownRecord()->item, "A");
    // Group 1 holds no record: SelectedRecord falls back to a record the table does not show.
    s.ViewFlags[0] = 0;
    s.ViewFlags[1] = 1;
    // Row 0 has no record in the view, yet SelectedRecord still returns one. Code that must act on
    // what the user sees needs SelectedShownRecord, which gives null here.
    ASSERT_NE(SelectedRecord(), nullptr);
    EXPECT_FALSE(ViewHasRecord(App().anchor));
    EXPECT_EQ(SelectedShownRecord(), nullptr);
    // Group 2 holds both.
    s.ViewFlags[1] = 0;
    s.ViewFlags[2] = 1;
    EXPECT_TRUE(ViewHasRecord(App().anchor));
    EXPECT_STREQ(SelectedShownRecord()->item, "A");
}

// The rows of the last fill stand in for the walk only while they are those of the list.
TEST_F(SelectionTest, TheFilledRowsAnswerAsTheWalkDoes) {
    ScriptedWindowSystem ws;
    StartupLoading() = false;
    // One digit for each record A to G. Group 1 holds A, B, D, F and G, hence the five rows
    // expected below.
    const char* const flags = "1101011";
    for (int i = 0; i < 7; ++i) {
        const char item[2] = {static_cast<char>('A' + i), 0};
        const char flag[2] = {flags[i], 0};
        Insert(MakeRecord({{0, item}, {kFieldGroup1, flag}}));
    }
    s.ViewFlags[0] = 0;
    s.ViewFlags[1] = 1;
    // The reference answer, read from App().anchor at each call so that it stays right after the
    // list changes. Rows 5 and 6 are past the end, and the walk stays on the last member, row 4.
    auto walked = [](int row) {
        InventoryRecord* r = ViewFirst(App().anchor);
        for (; row > 0; --row) r = ViewNext(r);
        return r;
    };
    FakeTableView table;
    TableFill(App().anchor);
    ASSERT_NE(TableShownCurrent(), nullptr);
    ASSERT_EQ(table.RowCount(), 5);
    for (int row = 0; row < 7; ++row) {
        table.selection = row;
        EXPECT_EQ(SelectedRecord(), walked(row)) << row;
        EXPECT_EQ(ViewRowOf(walked(row)), std::min(row, 4)) << row;
    }
    // Outside the viewed group: the last row.
    EXPECT_EQ(ViewRowOf(ListFirst(App().anchor)->next->next), 4);

    struct Change {
        const char* name;
        std::function<void()> make;
    } changes[] = {
        {"an insertion",
         [this] {
             Insert(MakeRecord({{0, "AA"}, {kFieldGroup1, "1"}}));
         }},
        {"a removal", [] { App().anchor = ListRemove(ListFirst(App().anchor)); }},
        {"another viewed group", [this] { s.ViewFlags[1] = 0, s.ViewFlags[0] = 1; }},
    };
    // The changes add up, leaving 6, 5 and then 7 rows in view. Each round fills first, so that
    // there are current rows for the change to make stale; TableShownCurrent must then give null
    // and the lookup must still agree with the walk.
    for (const Change& c : changes) {
        TableFill(App().anchor);
        c.make();
        EXPECT_EQ(TableShownCurrent(), nullptr) << c.name;
        for (int row = 0; row < 7; ++row) {
            table.selection = row;
            EXPECT_EQ(SelectedRecord(), walked(row)) << c.name << " row " << row;
        }
    }
}

} // namespace
