// The command table and what is built from it: every number of both bars runs its one
// command, the needs-records rule, the greying, the menu bar's layout and the tool bar.
#include "app/ui/CommandDispatch.h"

#include "app/ui/ShellCommandTable.h"
#include "commands/SearchCommands.h"
#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "doc/RecordUndo.h"
#include "exchange/ui/ExchangeCommandTable.h"
#include "print/ui/PrintCommandTable.h"
#include "settings/ui/SettingsCommandTable.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "views/FakeTableView.h"
#include "views/Search.h"
#include "views/SearchState.h"
#include "views/TableFill.h"
#include "views/ui/ViewsCommandTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One expected pairing of a sent number with a command. Several numbers may share a command: 203
// and 401 both stand for kCmdAdd.
struct Expected {
    int id;
    int command; // the id of the row that runs
    // When true, dispatching the number on an empty list must answer 0 instead of the command's
    // id.
    bool needsRecords;
};

// The numbers the menu bar and the tool bar have always sent, with their commands: they must
// keep running what they ran. The rows added since are checked from the table itself.
const std::vector<Expected> kKeptNumbers = {
    {301, kCmdNew, false},
    {201, kCmdOpen, false},
    {302, kCmdOpen, false},
    {202, kCmdSave, true},
    {303, kCmdSave, true},
    {304, kCmdSaveAs, true},
    {309, kCmdImportColumns, false},
    {308, kCmdImportComma, false},
    {311, kCmdExportColumns, true},
    {310, kCmdExportComma, true},
    {203, kCmdAdd, false},
    {401, kCmdAdd, false},
    {204, kCmdDelete, true},
    {402, kCmdDelete, true},
    {205, kCmdChange, true},
    {403, kCmdChange, true},
    {206, kCmdFind, true},
    {501, kCmdFind, true},
    {207, kCmdFindPrev, true},
    {502, kCmdFindPrev, true},
    {208, kCmdFindNext, true},
    {503, kCmdFindNext, true},
    {504, kCmdFindFirst, true},
    {505, kCmdFindLast, true},
    {701, kCmdPrintAll, true},
    {702, kCmdPrintAllClipboard, true},
    {210, kCmdPrintRecord, true},
    {703, kCmdPrintRecord, true},
    {211, kCmdPrintRecordClipboard, true},
    {704, kCmdPrintRecordClipboard, true},
    {209, kToolPhoto, true},
    {801, kCmdDisplaySetup, false},
    {802, kCmdPrintingSetup, false},
    {803, kCmdSortOrderSetup, false},
    {805, kCmdPhotoViewingSetup, false},
    {212, kToolValueOfAssets, false},
    {213, kCmdHelpIndex, false},
    {1004, kCmdHelpIndex, false},
    {1002, kCmdHelpGeneral, false},
    {1001, kCmdHelpUsing, false},
    {1007, kCmdSupportInfo, false},
    {1006, kCmdProductInfo, false},
    {307, kCmdQuit, false},
};

// Every number a row sends, with the row: its item's id (when it is in a menu) and its
// button's (when it has one).
std::vector<std::pair<int, const CommandSpec*>> SentNumbers() {
    // The pointers lead to the table's own rows, so the table that CommandTable() gives must
    // outlive the returned list.
    std::vector<std::pair<int, const CommandSpec*>> sent;
    for (const CommandSpec& c : CommandTable()) {
        // A row without a handler is a submenu and sends nothing.
        if (!c.run) continue;
        // A row that is both an item and a button is entered twice, once under each number, so
        // both ways to the same handler get checked.
        if (c.menu != kNotInMenu) sent.emplace_back(c.id, &c);
        if (c.tool != 0) sent.emplace_back(c.tool, &c);
    }
    return sent;
}

// Each test starts with a fresh, empty document. CommandDispatched needs no window or context
// here: it answers with the id of the row that the number leads to, or 0 when nothing is to run.
class CommandDispatchTest : public ::testing::Test {
  protected:
    // One record is enough to lift the needs-records rule. Insertion gives back the list's anchor,
    // which has to be stored again.
    void AddOneRecord() { doc.anchor = ListInsert(doc.anchor, MakeItem("Camera"), kKeys); }
    static constexpr int kKeys[kSortLevelCount] = {1, 2, 3};
    Document doc;
};

TEST_F(CommandDispatchTest, EveryNumberRunsItsRowWhenThereAreRecords) {
    AddOneRecord();
    // The expected id comes from the same table as the number, so this loop covers new rows
    // without an edit here, but would follow a row that was renumbered by mistake.
    for (const auto& [number, row] : SentNumbers())
        EXPECT_EQ(CommandDispatched(doc, number), row->id) << "command " << number;
    // The fixed list catches what the loop above can't: a kept number that was moved to another
    // command or dropped from the table.
    for (const Expected& e : kKeptNumbers)
        EXPECT_EQ(CommandDispatched(doc, e.id), e.command) << "command " << e.id;
}

TEST_F(CommandDispatchTest, RecordCommandsDoNothingOnAnEmptyList) {
    // With no record added, a row that needs records answers 0 and the others still answer their
    // id: 204 gives 0, while 203 gives kCmdAdd.
    for (const auto& [number, row] : SentNumbers())
        EXPECT_EQ(CommandDispatched(doc, number), row->needsRecords ? 0 : row->id)
            << "command " << number;
    for (const Expected& e : kKeptNumbers)
        EXPECT_EQ(CommandDispatched(doc, e.id), e.needsRecords ? 0 : e.command)
            << "command " << e.id;
}

TEST_F(CommandDispatchTest, TheKeptNumbersAreAllSentEachOnce) {
    std::vector<int> numbers = CommandNumbers();
    // Sorting a copy puts equal numbers side by side, which is what adjacent_find looks for.
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "a number sent by two rows";
    for (const Expected& e : kKeptNumbers) {
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), e.id), numbers.end()) << e.id;
        const auto entry = CommandLookup(e.id);
        // Stops the test here, since the next line dereferences the entry.
        ASSERT_TRUE(entry) << "command " << e.id;
        EXPECT_EQ(entry->needsRecords, e.needsRecords) << "command " << e.id;
    }
}

TEST_F(CommandDispatchTest, UnknownNumbersAreIgnored) {
    // With a record present, an answer of 0 can't come from the needs-records rule; it must mean
    // that the number is unknown.
    AddOneRecord();
    // Submenu ids, gaps between items, neighbours of the tool bar and nonsense.
    for (int id : {0,   -1,  200, 214, 300, 305, 306,  314,  400,  404,  500,  506,  700,
                   705, 789, 791, 800, 804, 806, 1000, 1003, 1005, 1008, 1101, 65535}) {
        EXPECT_EQ(CommandDispatched(doc, id), 0) << "command " << id;
    }
}

// A submenu and the ids that MenuStateItems must give for it, in this exact order, since the
// vectors are compared element by element.
struct MenuRule {
    int submenu;
    std::vector<int> items;
};

TEST_F(CommandDispatchTest, MenuStateItemsPerSubmenu) {
    // Submenu 306 is itself an item of 300 and is greyed as a whole, so asking for its own items
    // gives an empty list. Submenu 305 stays on and is therefore absent from 300's list.
    const std::vector<MenuRule> rules = {
        {300, {306, 303, 304, 390}},
        {400, {402, 403, 410, 411, 420, 490}},
        {500, {502, 503, 504, 505}},
        {700, {701, 702, 703, 704, 790}},
        {800, {}},
        {1000, {}},
        {305, {}},
        {306, {}},
    };
    for (const MenuRule& r : rules) EXPECT_EQ(MenuStateItems(r.submenu), r.items) << r.submenu;
}

TEST_F(CommandDispatchTest, GreyingFollowsRecordsSearchTextAndHistory) {
    const std::vector<int> recordItems = {306, 303, 304, 390, 402, 403, 701,
                                          702, 703, 704, 790, 420, 490};
    const std::vector<int> searchItems = {502, 503, 504, 505};
    // Greying and the needs-records rule are separate. 310, 311 and 501 need records to run, yet
    // their items stay enabled on an empty list.
    const std::vector<int> alwaysOn = {301, 302, 305, 307, 308, 309,  310,  311,  312,  313,  401,
                                       501, 801, 802, 803, 805, 1001, 1002, 1004, 1006, 1007, 520};
    struct Case {
        bool records;
        const char* search;
        bool undo, redo;
    };
    // Records and search text are varied independently: the second case has records without a
    // text, the third a text without records. An item that follows the wrong one of the two fails
    // in one of them.
    for (const Case c : {Case{false, "", false, false}, Case{true, "", true, false},
                         Case{false, "cam", false, true}, Case{true, "x", true, true}}) {
        Document d;
        if (c.records) d.anchor = ListInsert(d.anchor, MakeItem("Camera"), kKeys);
        d.search.text = c.search;
        // A history of two adds, none, one or both of them undone.
        const int pushes = c.undo || c.redo ? 2 : 0;
        for (int i = 0; i < pushes; ++i) {
            InventoryRecord* r = MakeItem("Lamp");
            // The record is put into the list by hand before its step is pushed, so the history
            // describes an add that has already happened.
            d.anchor = ListInsert(d.anchor, r, kKeys);
            d.undo.Push(std::make_unique<AddStep>(r));
        }
        // Of the two adds, undoing none leaves only undo possible, undoing both leaves only redo,
        // and undoing one leaves both.
        const int undos = c.redo ? (c.undo ? 1 : 2) : 0;
        for (int i = 0; i < undos; ++i) d.undo.Undo(d);
        // Confirms that the history really is in the state the case names before the greying is
        // judged by it.
        ASSERT_EQ(d.undo.CanUndo(), c.undo);
        ASSERT_EQ(d.undo.CanRedo(), c.redo);
        // Read from the document after the history is built, because the adds and their undoing
        // change the list too.
        const bool hasRecords = d.anchor != nullptr;
        const bool hasSearch = *c.search != '\0';
        for (int id : recordItems) EXPECT_EQ(MenuItemEnabled(d, id), hasRecords) << id;
        for (int id : searchItems) EXPECT_EQ(MenuItemEnabled(d, id), hasSearch) << id;
        for (int id : alwaysOn) EXPECT_TRUE(MenuItemEnabled(d, id)) << id;
        EXPECT_EQ(MenuItemEnabled(d, kCmdUndo), c.undo);
        EXPECT_EQ(MenuItemEnabled(d, kCmdRedo), c.redo);
        // And every row by its own rule.
        for (const CommandSpec& row : CommandTable()) {
            // Rows with Greying::Never keep this value, so they must be enabled in every case.
            bool on = true;
            switch (row.greying) {
            case Greying::NoRecords:
                on = hasRecords;
                break;
            case Greying::NoSearchText:
                on = hasSearch;
                break;
            case Greying::NoUndo:
                on = c.undo;
                break;
            case Greying::NoRedo:
                on = c.redo;
                break;
            case Greying::Never:
                break;
            }
            EXPECT_EQ(MenuItemEnabled(d, row.id), on) << row.id;
        }
    }
}

// F1 on a highlighted menu item or submenu shows the help panel of its row.
TEST_F(CommandDispatchTest, MenuItemsShowTheirRowsHelpPanels) {
    // Pairs of item and panel, where 0 means that there is no help panel. Two items may share one,
    // as 410 and 411 do.
    const std::pair<int, int> menu[] = {{1000, 2910}, {1004, 2915}, {1002, 2920}, {1001, 2925},
                                        {1006, 2940}, {1007, 0},    {301, 0},     {0, 0},
                                        {312, 2272},  {313, 2296},  {410, 2460},  {411, 2460}};
    for (auto [item, panel] : menu) EXPECT_EQ(CommandHelpPanel(item), panel) << item;
}

// The rows come from several tables; together they must stay one consistent table.
TEST_F(CommandDispatchTest, TheRowsOfAllTablesFitTogether) {
    // Inserting into a set reports whether the value was new, which is how duplicates are found
    // below. Places need to be unique only within their own submenu.
    std::set<int> ids, tools;
    std::map<int, std::set<int>> places; // submenu -> places taken
    std::set<int> submenus;
    for (const CommandSpec& c : CommandTable()) {
        EXPECT_TRUE(ids.insert(c.id).second) << "two rows with id " << c.id;
        if (c.tool != 0) {
            EXPECT_TRUE(tools.insert(c.tool).second) << "two rows with button " << c.tool;
            EXPECT_TRUE(c.tip && *c.tip) << "button " << c.tool << " without a tip";
            EXPECT_TRUE(c.run) << "button " << c.tool << " runs nothing";
        }
        if (c.menu != kNotInMenu) {
            EXPECT_TRUE(c.text && *c.text) << "item " << c.id << " without a text";
            EXPECT_TRUE(places[c.menu].insert(c.place).second)
                << "two items at place " << c.place << " of submenu " << c.menu;
        } else {
            // A row with neither a menu nor a button could never be reached by the user.
            EXPECT_NE(c.tool, 0) << "row " << c.id << " is neither an item nor a button";
        }
        if (!c.run) submenus.insert(c.id);
    }
    // A second pass is needed because an item's row may come before its submenu's row, so the
    // submenu ids must all be collected first.
    for (const CommandSpec& c : CommandTable()) {
        // The menu bar has no row of its own, so its items have no submenu id to look up.
        if (c.menu == kMenuBar || c.menu == kNotInMenu) continue;
        EXPECT_TRUE(submenus.count(c.menu)) << "item " << c.id << " in no submenu";
    }
    // Indexing creates an empty set for a submenu that no item named, and that is what fails here.
    for (int id : submenus) EXPECT_FALSE(places[id].empty()) << "empty submenu " << id;
    // Button numbers run on without a gap: button i shows picture 1101 + i.
    int next = 201;
    // The set runs in ascending order, so a gap shows at the first number after it: 201, 202, 204
    // would fail with 204 against 203.
    for (int tool : tools) EXPECT_EQ(tool, next++);
}

TEST_F(CommandDispatchTest, ToolBarButtonsInOrderWithTheirTips) {
    const std::vector<std::pair<int, std::string>> expected = {
        {201, "Open"},
        {202, "Save"},
        {203, "Add a record"},
        {204, "Delete a record"},
        {205, "Change a record"},
        {206, "Find"},
        {207, "Find Prev"},
        {208, "Find Next"},
        {209, "View the selected record's photo"},
        {210, "Print the selected record"},
        {211, "Copy the selected record to the clipboard"},
        {212, "Value of assets"},
        {213, "Help index"},
    };
    // Tips are copied into strings so that the comparison is by text and not by pointer. Comparing
    // whole lists checks order, tips and number of buttons together.
    std::vector<std::pair<int, std::string>> got;
    for (const CommandSpec* c : ToolBarButtons()) got.emplace_back(c->tool, c->tip);
    EXPECT_EQ(got, expected);
}

// The real handlers behind the dispatch, on a test's document and a fake table.
class CommandRunTest : public ::testing::Test {
  protected:
    // The view must be attached before a test highlights a row or dispatches, since the handlers
    // reach the table through the context.
    void SetUp() override { t.ctx.table = &view; }
    // Adds one record per character, so "ABC" gives items A, B and C, placed by the document's own
    // sort keys.
    void Load(const std::string& items) {
        for (char c : items) {
            const char item[2] = {c, 0};
            t.doc.anchor = ListInsert(t.doc.anchor, MakeItem(item), t.doc.settings.SortKeys);
        }
    }
    // Rows count from 0. The document's row is set first, and TableUpdate then brings the view
    // into line with it.
    void Highlight(int row) {
        t.doc.currentRow = row;
        TableUpdate(t.ctx);
    }
    // Unlike CommandDispatched, this runs the command's handler, whose questions go to the
    // scripted window system.
    void Dispatch(int id) { CommandDispatch(t.ctx, nullptr, id); }
    TestDocument t;
    ScriptedWindowSystem& ws = t.ws;
    FakeTableView view;
};

TEST_F(CommandRunTest, DeletingTheOnlyRecordGreysDeleteAndChangeAndStopsTheDispatch) {
    Load("A");
    Highlight(0);
    // The answer has to be queued beforehand, because the question is asked while Dispatch is
    // still running.
    ws.AnswerNext(Answer::Yes);
    Dispatch(kToolDelete);
    ASSERT_EQ(ws.Of("question").size(), 1u);
    EXPECT_EQ(t.doc.anchor, nullptr);
    EXPECT_EQ(view.selection, -1);
    EXPECT_FALSE(MenuItemEnabled(t.doc, kCmdDelete));
    EXPECT_FALSE(MenuItemEnabled(t.doc, kCmdChange));
    // And the dispatcher then runs no Delete at all.
    ws.events.clear();
    // Both the button's and the menu item's number are tried. The events were cleared first, so a
    // question found afterwards can only come from these two calls.
    Dispatch(kToolDelete);
    Dispatch(kCmdDelete);
    EXPECT_TRUE(ws.Of("question").empty());
}

TEST_F(CommandRunTest, TheRepeatedFindsWaitForASearchText) {
    Load("ABC");
    Highlight(0);
    for (int id : {kCmdFindNext, kCmdFindPrev, kCmdFindFirst, kCmdFindLast})
        EXPECT_FALSE(MenuItemEnabled(t.doc, id)) << id;
    EXPECT_TRUE(MenuItemEnabled(t.doc, kCmdFind));
    // Greyed in the menu, they still run from the tool bar: an empty string finds every row.
    Dispatch(kToolFindNext);
    // The search starts after the highlighted row 0, and the empty text matches the very next row.
    EXPECT_EQ(view.selection, 1);
    // No record contains "x", yet the items become enabled: greying asks whether there is a search
    // text, not whether it was found.
    FindDialogAccept(t.ctx, "x", false);
    for (int id : {kCmdFindNext, kCmdFindPrev, kCmdFindFirst, kCmdFindLast})
        EXPECT_TRUE(MenuItemEnabled(t.doc, id)) << id;
}

} // namespace
