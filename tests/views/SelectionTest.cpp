/*
 * Checks how a table's selection becomes a row number and then a record of the list. The tests
 * insert records, choose the viewed group through ViewFlags and set the fake table's selection by
 * hand. SelectedRow gives the row, SelectedRecord the record found there, and SelectedShownRecord
 * gives null when the viewed group has no record. The last test fills the table and compares its
 * rows with a plain walk, before and after a change makes those rows stale.
 */
#include "views/Selection.h"

#include "db/TestRecords.h"
#include "support/TestDocument.h"
#include "views/FakeTableView.h"
#include "views/TableFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class SelectionTest : public ::testing::Test {
  protected:
    // The returned anchor has to be stored, because the next insertion and the lookups start from
    // doc.anchor.
    void Insert(InventoryRecord* r) { doc.anchor = ListInsert(doc.anchor, r, s.SortKeys); }
    int Row(const TableView* table) const { return SelectedRow(table); }
    InventoryRecord* Record(const TableView* table) const {
        return SelectedRecord(table, doc.anchor, s.ViewFlags, doc.shown);
    }
    InventoryRecord* Shown(const TableView* table) const {
        return SelectedShownRecord(table, doc.anchor, s.ViewFlags, doc.shown);
    }
    TestDocument t;
    // Both references point into t, so t must stay declared before them.
    Document& doc = t.doc;
    Settings& s = t.doc.settings;
};

TEST_F(SelectionTest, SelectedRecordCountsRowsOfTheViewedGroup) {
    // A and C join group 1 and B stays out, so row 1 of that group is C although B is second in
    // the list.
    for (const char* item : {"A", "B", "C"})
        Insert(MakeRecord({{0, item}, {kFieldGroup1, item[0] == 'B' ? "0" : "1"}}));
    s.ViewFlags[0] = 0;
    s.ViewFlags[1] = 1;
    FakeTableView table;
    table.selection = 1;
    EXPECT_EQ(Row(&table), 1);
    EXPECT_STREQ(RecordField(Record(&table), FieldId::Item), "C");
    table.selection = 0;
    EXPECT_STREQ(RecordField(Record(&table), FieldId::Item), "A");
    // No selection: the row count, which walks to the last viewed record.
    table.selection = -1;
    table.count = 2;
    EXPECT_EQ(Row(&table), 2);
    EXPECT_STREQ(RecordField(Record(&table), FieldId::Item), "C");
}

TEST_F(SelectionTest, WithoutATableRowZeroIsSelected) {
    for (const char* item : {"A", "B"}) Insert(MakeItem(item));
    EXPECT_EQ(Row(nullptr), 0);
    EXPECT_STREQ(RecordField(Record(nullptr), FieldId::Item), "A");
}

TEST_F(SelectionTest, SelectedShownRecordIsNullWhenTheTableShowsNoRow) {
    FakeTableView table;
    table.selection = 0;
    EXPECT_EQ(Shown(&table), nullptr) << "empty list";
    EXPECT_FALSE(ViewHasRecord(nullptr, s.ViewFlags));
    // Both records are members of group 2, whose flag field follows that of group 1.
    for (const char* item : {"A", "B"}) Insert(MakeRecord({{0, item}, {kFieldGroup1 + 1, "1"}}));
    EXPECT_STREQ(RecordField(Shown(&table), FieldId::Item), "A");
    // Group 1 holds no record: SelectedRecord falls back to a record the table does not show.
    s.ViewFlags[0] = 0;
    s.ViewFlags[1] = 1;
    ASSERT_NE(Record(&table), nullptr);
    EXPECT_FALSE(ViewHasRecord(doc.anchor, s.ViewFlags));
    EXPECT_EQ(Shown(&table), nullptr);
    // Group 2 holds both.
    s.ViewFlags[1] = 0;
    s.ViewFlags[2] = 1;
    EXPECT_TRUE(ViewHasRecord(doc.anchor, s.ViewFlags));
    EXPECT_STREQ(RecordField(Shown(&table), FieldId::Item), "A");
}

// The rows of the last fill stand in for the walk only while they are those of the list.
TEST_F(SelectionTest, TheFilledRowsAnswerAsTheWalkDoes) {
    // A, B, D, F and G are members and take rows 0 to 4; C and E are in the list but have no row.
    const char* const flags = "1101011";
    for (int i = 0; i < 7; ++i) {
        const char item[2] = {static_cast<char>('A' + i), 0};
        const char flag[2] = {flags[i], 0};
        Insert(MakeRecord({{0, item}, {kFieldGroup1, flag}}));
    }
    s.ViewFlags[0] = 0;
    s.ViewFlags[1] = 1;
    // Reads the anchor and flags at the time of the call, so it follows later changes. Steps past
    // the last member stay on it.
    auto walked = [this](int row) {
        InventoryRecord* r = ViewFirst(doc.anchor, s.ViewFlags);
        for (; row > 0; --row) r = ViewNext(r, s.ViewFlags);
        return r;
    };
    auto fill = [this](FakeTableView& table) {
        TableFill(table, doc.anchor, s, doc.shown, doc.currentRow);
    };
    FakeTableView table;
    fill(table);
    ASSERT_NE(TableShownCurrent(doc.shown, doc.anchor, s.ViewFlags), nullptr);
    ASSERT_EQ(table.RowCount(), 5);
    // Rows 5 and 6 lie past the end: both ways give G, whose row is 4, hence the min below.
    for (int row = 0; row < 7; ++row) {
        table.selection = row;
        EXPECT_EQ(Record(&table), walked(row)) << row;
        EXPECT_EQ(ViewRowOf(doc.shown, doc.anchor, s.ViewFlags, walked(row)), std::min(row, 4))
            << row;
    }
    // Outside the viewed group: the last row.
    EXPECT_EQ(ViewRowOf(doc.shown, doc.anchor, s.ViewFlags, ListFirst(doc.anchor)->next->next), 4);

    // The changes add up: the removal takes A from the list that already holds AA, and the last
    // change views what remains.
    struct Change {
        const char* name;
        std::function<void()> make;
    } changes[] = {
        {"an insertion",
         [this] {
             Insert(MakeRecord({{0, "AA"}, {kFieldGroup1, "1"}}));
         }},
        {"a removal", [this] { doc.anchor = ListRemove(ListFirst(doc.anchor), s.ViewFlags); }},
        {"another viewed group", [this] { s.ViewFlags[1] = 0, s.ViewFlags[0] = 1; }},
    };
    for (const Change& c : changes) {
        // The refill makes the rows current again, so the null below is due to this one change.
        fill(table);
        c.make();
        EXPECT_EQ(TableShownCurrent(doc.shown, doc.anchor, s.ViewFlags), nullptr) << c.name;
        for (int row = 0; row < 7; ++row) {
            table.selection = row;
            EXPECT_EQ(Record(&table), walked(row)) << c.name << " row " << row;
        }
    }
}

} // namespace
