#include "views/Selection.h"

#include "db/TestRecords.h"
#include "views/FakeTableView.h"

#include <gtest/gtest.h>

namespace {

class SelectionTest : public ::testing::Test {
  protected:
    void SetUp() override { FreshState(); }
    void TearDown() override { AppStateReset(); }
    void Insert(InventoryRecord* r) { App().anchor = ListInsert(App().anchor, r); }
    Settings& s = CurrentSettings();
};

TEST_F(SelectionTest, SelectedRecordCountsRowsOfTheViewedGroup) {
    for (const char* item : {"A", "B", "C"})
        Insert(MakeRecord({{0, item}, {kFieldGroup1, item[0] == 'B' ? "0" : "1"}}));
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
    ASSERT_NE(SelectedRecord(), nullptr);
    EXPECT_FALSE(ViewHasRecord(App().anchor));
    EXPECT_EQ(SelectedShownRecord(), nullptr);
    // Group 2 holds both.
    s.ViewFlags[1] = 0;
    s.ViewFlags[2] = 1;
    EXPECT_TRUE(ViewHasRecord(App().anchor));
    EXPECT_STREQ(SelectedShownRecord()->item, "A");
}

} // namespace
