#include "views/TableFill.h"

#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "support/TestDocument.h"
#include "views/Selection.h"
#include "views/ValueLists.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

namespace {

// Records what the fill hands to the table.
class FakeTableView : public TableView {
  public:
    void SetRows(const TableShown& shown, int selected, int t, TableFont f) override {
        rows.clear();
        for (int i = 0; i < static_cast<int>(shown.Count()); ++i)
            rows.push_back(TableShownText(shown, i));
        selection = selected;
        top = t;
        font = f;
        ++fills;
    }
    void Select(int row, int t) override {
        selection = row;
        top = t;
    }
    int FirstSelectedRow() const override { return selection; }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    void Show() override { shown = true; }

    std::vector<std::string> rows;
    int selection = -1, top = -1, fills = 0;
    TableFont font = TableFont::Medium;
    bool shown = false;
};

class TableFillTest : public ::testing::Test {
  protected:
    void SetUp() override { t.ctx.table = &view; }
    // Items "A", "B", "C"... inserted under the default keys, so held in that order; the
    // records whose flag in `group1` is '1' belong to group 1.
    void Load(const std::string& items, const std::string& group1 = "") {
        for (size_t i = 0; i < items.size(); ++i) {
            const char item[2] = {items[i], 0};
            const char flag[2] = {i < group1.size() ? group1[i] : '0', 0};
            doc.anchor =
                ListInsert(doc.anchor, MakeRecord({{0, item}, {kFieldGroup1, flag}}), s.SortKeys);
        }
    }
    int Selected() const { return SelectedRow(&view); }
    InventoryRecord* SelectedOne() const {
        return SelectedRecord(&view, doc.anchor, s.ViewFlags, doc.shown);
    }
    TestDocument t;
    Document& doc = t.doc;
    Settings& s = t.doc.settings;
    FakeTableView view;
};

// The refill after a load fills the rows as TableFill does and collects the value lists of
// every record; a long list's lists are collected beside the rows' build.
TEST_F(TableFillTest, ARefillFillsTheRowsAndCollectsTheValueLists) {
    for (int n : {10, 30000}) {
        SCOPED_TRACE(n);
        doc.lists = ValueLists{};
        std::vector<InventoryRecord*> records;
        std::set<std::string> makers, policies;
        for (int i = 0; i < n; ++i) {
            const std::string item = "Item " + std::to_string(i % 50);
            const std::string maker = "Maker " + std::to_string(i % 97);
            const std::string policy = "P-" + std::to_string(i % 5000);
            records.push_back(MakeRecord({{0, item.c_str()},
                                          {1, std::to_string(i).c_str()},
                                          {12, maker.c_str()},
                                          {13, policy.c_str()}}));
            makers.insert(maker);
            policies.insert(policy);
        }
        doc.anchor = ListBuild(records, s.SortKeys);
        TableReload(t.ctx);
        const std::vector<std::string> refilled = view.rows;
        EXPECT_EQ(refilled.size(), static_cast<size_t>(n));
        TableUpdate(t.ctx);
        EXPECT_EQ(refilled, view.rows);
        EXPECT_EQ(ValueListTexts(ValueListOf(doc.lists, ValueListId::Manufacturer)),
                  std::vector<std::string>(makers.begin(), makers.end()));
        EXPECT_EQ(ValueListTexts(ValueListOf(doc.lists, ValueListId::InsPolicy)),
                  std::vector<std::string>(policies.begin(), policies.end()));
        EXPECT_TRUE(ValueListTexts(ValueListOf(doc.lists, ValueListId::Warranty)).empty());
        ListFreeAll(doc.anchor);
    }
}

// Without a table a fill shows nothing: a refill still collects the value lists, and a fill
// at a record still makes its row the current row.
TEST_F(TableFillTest, WithoutATableOnlyTheDocumentsNotesChange) {
    Load("ABC");
    RecordFieldSet(ListLast(doc.anchor), static_cast<int>(FieldId::Manufacturer), "Acme");
    t.ctx.table = nullptr;
    TableUpdate(t.ctx);
    TableReload(t.ctx);
    EXPECT_EQ(ValueListTexts(ValueListOf(doc.lists, ValueListId::Manufacturer)),
              std::vector<std::string>{"Acme"});
    TableUpdateAt(t.ctx, ListLast(doc.anchor));
    EXPECT_EQ(doc.currentRow, 2);
    TableHighlight(t.ctx, ListFirst(doc.anchor));
    EXPECT_EQ(TableSelectedRow(t.ctx), 0);
    EXPECT_EQ(TableSelectedRecord(t.ctx), ListFirst(doc.anchor)) << "row 0 without a table";
    EXPECT_EQ(view.fills, 0);
    EXPECT_TRUE(t.ws.events.empty());
}

TEST_F(TableFillTest, HighlightsCurrentRowOrTheFirstWhenPastTheEnd) {
    Load("ABC");
    struct Case {
        int currentRow, selected;
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {5, 0}};
    for (const Case& c : cases) {
        doc.currentRow = c.currentRow;
        TableUpdate(t.ctx);
        EXPECT_EQ(view.selection, c.selected) << "CurrentRow " << c.currentRow;
        EXPECT_EQ(view.top, c.selected) << "the highlighted row is scrolled to the top";
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(std::string(RecordField(SelectedOne(), FieldId::Item)),
                  std::string(1, "ABC"[c.selected]));
    }
    EXPECT_EQ(doc.currentRow, 5) << "the fill does not change CurrentRow";
}

TEST_F(TableFillTest, ViewedGroupRowsAndSelectedRecord) {
    Load("ABC", "101");
    s.ViewFlags[0] = 0;
    s.ViewFlags[1] = 1;
    doc.currentRow = 1;
    TableUpdate(t.ctx);
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0].substr(0, 1), "A");
    EXPECT_EQ(view.rows[1].substr(0, 1), "C");
    EXPECT_EQ(Selected(), 1);
    EXPECT_STREQ(RecordField(SelectedOne(), FieldId::Item), "C");
}

// With every record in view the rows are the list's own stored order, not a copy of it, on
// the short path and the chunked one; a group view keeps rows of its own. Once the list is
// gone, nothing reads the rows it left: the selection is found by walking the new list.
TEST_F(TableFillTest, AllRecordsShareTheListsOrderUntilTheListChanges) {
    for (int n : {10, 70000}) {
        SCOPED_TRACE(n);
        std::vector<InventoryRecord*> records;
        for (int i = 0; i < n; ++i)
            records.push_back(MakeRecord(
                {{0, ("Item " + std::to_string(i)).c_str()}, {kFieldGroup1, i % 2 ? "1" : "0"}}));
        doc.anchor = ListBuild(records, s.SortKeys);
        TableReload(t.ctx);
        ASSERT_NE(ListOrder(doc.anchor), nullptr);
        EXPECT_EQ(doc.shown.order, ListOrder(doc.anchor));
        EXPECT_TRUE(doc.shown.own.empty());
        EXPECT_EQ(doc.shown.Count(), static_cast<size_t>(n));
        view.selection = n - 1;
        EXPECT_EQ(SelectedOne(), ListLast(doc.anchor));

        s.ViewFlags[0] = 0;
        s.ViewFlags[1] = 1;
        TableReload(t.ctx);
        EXPECT_EQ(doc.shown.order, nullptr);
        EXPECT_EQ(doc.shown.Count(), static_cast<size_t>(n / 2));
        s.ViewFlags[0] = 1;
        s.ViewFlags[1] = 0;
        TableReload(t.ctx);

        // The list goes and another comes before any refill: its order is not the rows'.
        ListFreeAll(doc.anchor);
        Load("XY");
        EXPECT_EQ(TableShownCurrent(doc.shown, doc.anchor, s.ViewFlags), nullptr);
        view.selection = 1;
        EXPECT_STREQ(RecordField(SelectedOne(), FieldId::Item), "Y");
        ListFreeAll(doc.anchor);
    }
}

TEST_F(TableFillTest, EmptyListHasNoSelectionAndSelectedRowIsTheRowCount) {
    TableUpdate(t.ctx);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.selection, -1);
    EXPECT_EQ(Selected(), 0);
    Load("AB");
    TableUpdate(t.ctx);
    view.selection = -1; // the user cannot deselect, but the source must still count
    EXPECT_EQ(Selected(), 2);
}

TEST_F(TableFillTest, ShownAfterStartupWithWaitPointerAroundTheFill) {
    Load("A");
    std::atomic<bool> loading{true};
    doc.startupLoading = &loading;
    TableUpdate(t.ctx);
    EXPECT_FALSE(view.shown) << "during the start-up load the splash screen shows the table";
    loading = false;
    TableUpdate(t.ctx);
    EXPECT_TRUE(view.shown);
    std::vector<std::string> pointer;
    for (const auto& e : t.ws.events) pointer.push_back(e.kind);
    EXPECT_EQ(pointer, (std::vector<std::string>{"wait", "arrow", "wait", "arrow"}));
}

TEST_F(TableFillTest, FontFollowsFontFlags) {
    Load("A");
    struct Case {
        int flags[3];
        TableFont font;
    } cases[] = {{{1, 0, 0}, TableFont::Small},
                 {{0, 1, 0}, TableFont::Medium},
                 {{0, 0, 1}, TableFont::Large},
                 {{0, 0, 0}, TableFont::Medium}};
    for (const Case& c : cases) {
        std::copy(c.flags, c.flags + 3, s.FontFlags);
        TableUpdate(t.ctx);
        EXPECT_EQ(view.font, c.font);
    }
}

TEST_F(TableFillTest, ShowRecordSelectsItsRowInTheViewedGroup) {
    Load("ABCD", "1011");
    s.ViewFlags[0] = 0;
    s.ViewFlags[1] = 1;
    TableUpdate(t.ctx);
    InventoryRecord* d = ListLast(doc.anchor);
    doc.currentRow = 2;
    TableHighlight(t.ctx, d);
    EXPECT_EQ(view.selection, 2);
    EXPECT_EQ(view.top, 2);
    EXPECT_EQ(view.fills, 1) << "no rebuild";
    // A record outside the viewed group has no row: nothing moves (and the walk ends).
    TableHighlight(t.ctx, ListNext(ListFirst(doc.anchor)));
    EXPECT_EQ(view.selection, 2);
}

} // namespace
