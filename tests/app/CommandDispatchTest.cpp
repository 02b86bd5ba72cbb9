// The command table and what is built from it: every number of both bars runs its one
// command, the needs-records rule, the greying, the menu bar's layout and the tool bar.
#include "app/ui/CommandDispatch.h"

#include "app/AppState.h"
#include "app/ui/ShellCommandTable.h"
#include "commands/SearchCommands.h"
#include "db/TestRecords.h"
#include "exchange/ui/ExchangeCommandTable.h"
#include "print/ui/PrintCommandTable.h"
#include "settings/ui/SettingsCommandTable.h"
#include "support/CurrentOrder.h"
#include "support/ScriptedWindowSystem.h"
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

struct Expected {
    int id;
    int command; // the id of the row that runs
    bool needsRecords;
};

// Every number the menu bar and the tool bar send, with its command.
const std::vector<Expected> kCommands = {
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
    {312, kCmdImportSpreadsheet, false},
    {313, kCmdExportSpreadsheet, true},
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
    {790, kCmdInsuranceReport, true},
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

class CommandDispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FreshState();
        SearchStateReset();
        CommandHandlerInstall([this](int c) { ran.push_back(c); });
    }
    void TearDown() override {
        CommandHandlerInstall(nullptr);
        FreshState();
        SearchStateReset();
    }
    void AddOneRecord() { App().anchor = ListInsert(App().anchor, MakeItem("Camera")); }
    std::vector<int> ran;
};

TEST_F(CommandDispatchTest, EveryNumberRunsItsCommandOnceWhenThereAreRecords) {
    AddOneRecord();
    for (const Expected& e : kCommands) {
        ran.clear();
        CommandDispatch(e.id);
        ASSERT_EQ(ran.size(), 1u) << "command " << e.id;
        EXPECT_EQ(ran[0], e.command) << "command " << e.id;
    }
}

TEST_F(CommandDispatchTest, RecordCommandsDoNothingOnAnEmptyList) {
    for (const Expected& e : kCommands) {
        ran.clear();
        CommandDispatch(e.id);
        EXPECT_EQ(ran.size(), e.needsRecords ? 0u : 1u) << "command " << e.id;
    }
}

TEST_F(CommandDispatchTest, TheTableHoldsExactlyTheseNumbers) {
    std::vector<int> numbers = CommandNumbers();
    std::vector<int> expected;
    for (const Expected& e : kCommands) expected.push_back(e.id);
    std::sort(numbers.begin(), numbers.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(numbers, expected);
    for (const Expected& e : kCommands) {
        const auto entry = CommandLookup(e.id);
        ASSERT_TRUE(entry) << "command " << e.id;
        EXPECT_EQ(entry->needsRecords, e.needsRecords) << "command " << e.id;
    }
}

TEST_F(CommandDispatchTest, UnknownNumbersAreIgnored) {
    AddOneRecord();
    // Submenu ids, gaps between items, neighbours of the tool bar and nonsense.
    for (int id : {0,   -1,  200, 214, 300, 305, 306,  314,  400,  404,  500,  506,  700,
                   705, 789, 791, 800, 804, 806, 1000, 1003, 1005, 1008, 1101, 65535}) {
        CommandDispatch(id);
        EXPECT_TRUE(ran.empty()) << "command " << id;
    }
}

TEST_F(CommandDispatchTest, WithoutAHandlerNothingRuns) {
    CommandHandlerInstall(nullptr);
    CommandDispatch(301); // must not crash
    EXPECT_TRUE(ran.empty());
}

struct MenuRule {
    int submenu;
    std::vector<int> items;
};

TEST_F(CommandDispatchTest, MenuStateItemsPerSubmenu) {
    const std::vector<MenuRule> rules = {
        {300, {306, 303, 304}},
        {400, {402, 403}},
        {500, {502, 503, 504, 505}},
        {700, {701, 702, 703, 704, 790}},
        {800, {}},
        {1000, {}},
        {305, {}},
        {306, {}},
    };
    for (const MenuRule& r : rules) EXPECT_EQ(MenuStateItems(r.submenu), r.items) << r.submenu;
}

TEST_F(CommandDispatchTest, GreyingFollowsRecordsAndSearchText) {
    const std::vector<int> recordItems = {306, 303, 304, 402, 403, 701, 702, 703, 704, 790};
    const std::vector<int> searchItems = {502, 503, 504, 505};
    const std::vector<int> alwaysOn = {301, 302, 305, 307, 308, 309,  310,  311,  312,  313, 401,
                                       501, 801, 802, 803, 805, 1001, 1002, 1004, 1006, 1007};
    struct Case {
        bool records;
        const char* search;
    };
    for (const Case c : {Case{false, ""}, Case{true, ""}, Case{false, "cam"}, Case{true, "x"}}) {
        FreshState();
        SearchStateReset();
        if (c.records) AddOneRecord();
        Search().text = c.search;
        const bool hasSearch = *c.search != '\0';
        for (int id : recordItems) EXPECT_EQ(MenuItemEnabled(id), c.records) << id;
        for (int id : searchItems) EXPECT_EQ(MenuItemEnabled(id), hasSearch) << id;
        for (int id : alwaysOn) EXPECT_TRUE(MenuItemEnabled(id)) << id;
    }
}

// The rows come from several tables; together they must stay one consistent table.
TEST_F(CommandDispatchTest, TheRowsOfAllTablesFitTogether) {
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
            EXPECT_NE(c.tool, 0) << "row " << c.id << " is neither an item nor a button";
        }
        if (!c.run) submenus.insert(c.id);
    }
    for (const CommandSpec& c : CommandTable()) {
        if (c.menu == kMenuBar || c.menu == kNotInMenu) continue;
        EXPECT_TRUE(submenus.count(c.menu)) << "item " << c.id << " in no submenu";
    }
    for (int id : submenus) EXPECT_FALSE(places[id].empty()) << "empty submenu " << id;
    // Button numbers run on without a gap: button i shows picture 1101 + i.
    int next = 201;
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
    std::vector<std::pair<int, std::string>> got;
    for (const CommandSpec* c : ToolBarButtons()) got.emplace_back(c->tool, c->tip);
    EXPECT_EQ(got, expected);
}

// The real handlers behind the dispatch, on the core's record list and a fake table.
class CommandRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FreshState();
        SearchStateReset();
        StartupLoading() = false;
        CommandHandlerInstall(CommandRun);
    }
    void TearDown() override {
        CommandHandlerInstall(nullptr);
        AppStateReset();
        SearchStateReset();
    }
    void Load(const std::string& items) {
        for (char c : items) {
            const char item[2] = {c, 0};
            App().anchor = ListInsert(App().anchor, MakeItem(item));
        }
    }
    void Highlight(int row) {
        App().currentRow = row;
        TableFill(App().anchor);
    }
    ScriptedWindowSystem ws;
    FakeTableView view;
};

TEST_F(CommandRunTest, DeletingTheOnlyRecordGreysDeleteAndChangeAndStopsTheDispatch) {
    Load("A");
    Highlight(0);
    ws.AnswerNext(Answer::Yes);
    CommandDispatch(kToolDelete);
    ASSERT_EQ(ws.Of("question").size(), 1u);
    EXPECT_EQ(App().anchor, nullptr);
    EXPECT_EQ(view.selection, -1);
    EXPECT_FALSE(MenuItemEnabled(kCmdDelete));
    EXPECT_FALSE(MenuItemEnabled(kCmdChange));
    // And the dispatcher then runs no Delete at all.
    ws.events.clear();
    CommandDispatch(kToolDelete);
    CommandDispatch(kCmdDelete);
    EXPECT_TRUE(ws.Of("question").empty());
}

TEST_F(CommandRunTest, TheRepeatedFindsWaitForASearchText) {
    Load("ABC");
    Highlight(0);
    for (int id : {kCmdFindNext, kCmdFindPrev, kCmdFindFirst, kCmdFindLast})
        EXPECT_FALSE(MenuItemEnabled(id)) << id;
    EXPECT_TRUE(MenuItemEnabled(kCmdFind));
    // Greyed in the menu, they still run from the tool bar: an empty string finds every row.
    CommandDispatch(kToolFindNext);
    EXPECT_EQ(view.selection, 1);
    CommandContext ctx{App(), ws, &view};
    FindDialogAccept(ctx, "x", false);
    for (int id : {kCmdFindNext, kCmdFindPrev, kCmdFindFirst, kCmdFindLast})
        EXPECT_TRUE(MenuItemEnabled(id)) << id;
}

} // namespace
