#include "app/CommandDispatch.h"

#include "app/AppState.h"
#include "db/TestRecords.h"
#include "views/SearchState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Expected {
    int id;
    Command command;
    bool needsRecords;
};

// Every number the menu bar and the tool bar send, with its command.
const std::vector<Expected> kCommands = {
    {301, Command::New, false},
    {201, Command::Open, false},
    {302, Command::Open, false},
    {202, Command::Save, true},
    {303, Command::Save, true},
    {304, Command::SaveAs, true},
    {309, Command::ImportColumns, false},
    {308, Command::ImportComma, false},
    {311, Command::ExportColumns, true},
    {310, Command::ExportComma, true},
    {203, Command::Add, false},
    {401, Command::Add, false},
    {204, Command::Delete, true},
    {402, Command::Delete, true},
    {205, Command::Change, true},
    {403, Command::Change, true},
    {206, Command::Find, true},
    {501, Command::Find, true},
    {207, Command::FindPrev, true},
    {502, Command::FindPrev, true},
    {208, Command::FindNext, true},
    {503, Command::FindNext, true},
    {504, Command::FindFirst, true},
    {505, Command::FindLast, true},
    {701, Command::PrintAll, true},
    {702, Command::PrintAllClipboard, true},
    {210, Command::PrintRecord, true},
    {703, Command::PrintRecord, true},
    {211, Command::PrintRecordClipboard, true},
    {704, Command::PrintRecordClipboard, true},
    {790, Command::InsuranceReport, true},
    {209, Command::PhotoView, true},
    {801, Command::DisplaySetup, false},
    {802, Command::PrintingSetup, false},
    {803, Command::SortOrderSetup, false},
    {805, Command::PhotoViewingSetup, false},
    {212, Command::ValueOfAssets, false},
    {213, Command::HelpIndex, false},
    {1004, Command::HelpIndex, false},
    {1002, Command::HelpGeneral, false},
    {1001, Command::HelpUsing, false},
    {1007, Command::SupportInfo, false},
    {1006, Command::ProductInfo, false},
    {307, Command::Quit, false},
};

class CommandDispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FreshState();
        SearchStateReset();
        CommandHandlerInstall([this](Command c) { ran.push_back(c); });
    }
    void TearDown() override {
        CommandHandlerInstall(nullptr);
        FreshState();
        SearchStateReset();
    }
    void AddOneRecord() { App().anchor = ListInsert(App().anchor, MakeItem("Camera")); }
    std::vector<Command> ran;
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
    EXPECT_EQ(CommandTable().size(), kCommands.size());
    for (const Expected& e : kCommands) {
        const auto entry = CommandLookup(e.id);
        ASSERT_TRUE(entry) << "command " << e.id;
        EXPECT_EQ(entry->needsRecords, e.needsRecords) << "command " << e.id;
    }
}

TEST_F(CommandDispatchTest, UnknownNumbersAreIgnored) {
    AddOneRecord();
    // Submenu ids, gaps between items, neighbours of the tool bar and nonsense.
    for (int id : {0,   -1,  200, 214, 300, 305, 306,  312,  400,  404,  500,  506,  700,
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
    const std::vector<int> alwaysOn = {301, 302, 305, 307, 308,  309,  310,  311,  401, 501,
                                       801, 802, 803, 805, 1001, 1002, 1004, 1006, 1007};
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

} // namespace
