#include "views/DisplaySetup.h"

#include "commands/TableCommands.h"
#include "settings/SetupFixture.h"

#include <cstdio>
#include <cstring>

namespace {

class DisplaySetupTest : public SetupTest {
  protected:
    // Items A, B, C ... in that order; a record whose letter in `group3` is '1' is in group 3.
    void Load(const std::string& items, const std::string& group3 = "") {
        for (size_t i = 0; i < items.size(); ++i) {
            const char item[2] = {items[i], 0};
            const char flag[2] = {i < group3.size() ? group3[i] : '0', 0};
            doc.anchor = ListInsert(doc.anchor, MakeRecord({{0, item}, {kFieldGroup1 + 2, flag}}),
                                    doc.settings.SortKeys);
        }
    }
    // The form of the settings in memory with each column at the given position.
    DisplaySetupForm Positions(std::initializer_list<std::pair<ColumnId, int>> set) {
        DisplaySetupForm form = DisplaySetupFormFrom(doc.settings);
        for (int& p : form.sequence) p = 0;
        for (const auto& [column, position] : set)
            form.sequence[static_cast<int>(column)] = position;
        return form;
    }
};

// Taking the highlighted row on opening is the dialog's (DisplaySetupDialogTest).
TEST_F(DisplaySetupTest, OpeningRereadsTheGlobalFile) {
    Load("ABCD");
    TableUpdate(ctx);
    doc.settings.DisplaySequence[5] = 7;
    snprintf(doc.settings.GroupNames[1], sizeof doc.settings.GroupNames[1], "Kitchen");
    GlobalFileFromCurrent();
    doc.settings.DisplaySequence[5] = 9; // not written: the file wins
    const DisplaySetupForm form = DisplaySetupOpen(ctx);
    EXPECT_EQ(form.sequence[5], 7);
    EXPECT_EQ(form.groupNames[1], "Kitchen");
    EXPECT_TRUE(form.view[0]);
    EXPECT_TRUE(form.font[1]);
    EXPECT_FALSE(form.font[0] || form.font[2]);

    // A position no spin button offers shows 0.
    Settings s = doc.settings;
    s.DisplaySequence[0] = 17;
    s.DisplaySequence[1] = -1;
    s.DisplaySequence[2] = 16;
    const DisplaySetupForm odd = DisplaySetupFormFrom(s);
    EXPECT_EQ(odd.sequence[0], 0);
    EXPECT_EQ(odd.sequence[1], 0);
    EXPECT_EQ(odd.sequence[2], 16);
}

TEST_F(DisplaySetupTest, AClashIsReportedAndChangesNothing) {
    Load("ABC");
    GlobalFileFromCurrent();
    const std::string before = ReadFile(Global());
    const Settings kept = doc.settings;
    DisplaySetupForm form = Positions({{ColumnId::Item, 1}, {ColumnId::Serial, 1}});
    form.groupNames[0] = "Changed";
    form.font[1] = false;
    form.font[2] = true;
    EXPECT_FALSE(DisplaySetupAccept(ctx, form));
    EXPECT_EQ(ws.Messages(), (std::vector<std::string>{
                                 "Serial Number cannot be located at the same position as Item."}));
    EXPECT_EQ(ws.Of("warning").size(), 1u);
    EXPECT_EQ(memcmp(&doc.settings, &kept, sizeof kept), 0);
    EXPECT_EQ(ReadFile(Global()), before);
    EXPECT_FALSE(Exists(Own()));
    EXPECT_EQ(view.fills, 0);
}

TEST_F(DisplaySetupTest, PositionsThatAreAcceptedAndStored) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<ColumnId, int>> positions;
        const char* line2; // as written: Manufacturer before Quantity and Warranty
    };
    const Case cases[] = {
        {"Date beside Item",
         {{ColumnId::Item, 1}, {ColumnId::Date, 1}},
         "1 0 0 0 1 0 0 0 0 0 0 0 0 0"},
        {"gaps and 16",
         {{ColumnId::Description, 16}, {ColumnId::Manufacturer, 9}, {ColumnId::Quantity, 3}},
         "0 0 0 0 0 0 0 0 9 3 0 0 0 16"},
        {"all hidden", {}, "0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    };
    for (const Case& c : cases) {
        ws.events.clear();
        EXPECT_TRUE(DisplaySetupAccept(ctx, Positions(c.positions))) << c.what;
        EXPECT_TRUE(ws.Messages().empty()) << c.what;
        EXPECT_EQ(Line(Global(), 2), c.line2) << c.what;
        EXPECT_EQ(Line(Own(), 2), c.line2) << c.what;
    }
}

TEST_F(DisplaySetupTest, AnImportLayoutIsNotComparedWithTheDisplay) {
    doc.layout.position[static_cast<int>(FieldId::Day)] = 3;
    doc.layout.position[static_cast<int>(FieldId::Item)] = 3;
    EXPECT_TRUE(DisplaySetupAccept(ctx, Positions({{ColumnId::Place, 3}, {ColumnId::Item, 1}})));
    EXPECT_EQ(doc.settings.DisplaySequence[static_cast<int>(ColumnId::Place)], 3);
}

// The dialog takes the highlighted row as the current row on opening
// (DisplaySetupDialogTest); here the test does it. Accept refills.
TEST_F(DisplaySetupTest, AcceptStoresViewFontAndNamesAndTheRefillShowsTheOpeningRow) {
    Load("ABCDE", "10110");
    TableUpdate(ctx);
    doc.currentRow = 3;
    DisplaySetupForm form = DisplaySetupOpen(ctx);
    view.selection = 0; // moving the highlight meanwhile does not matter
    for (bool& v : form.view) v = false;
    form.view[3] = true; // Group 3
    form.font[1] = false;
    form.font[0] = true;
    form.groupNames[0] = std::string(32, 'x');
    form.groupNames[1] = std::string(40, 'y');
    form.groupNames[2] = "";
    form.groupNames[3] = "Tab\there";
    ASSERT_TRUE(DisplaySetupAccept(ctx, form));

    for (const std::string& path : {Global(), Own()}) {
        EXPECT_EQ(Line(path, 3), "0 0 0 1 0 0 1 1 2 3 1 0 0") << path;
        EXPECT_EQ(Line(path, 8), std::string(32, 'x')) << path;
        EXPECT_EQ(Line(path, 9), std::string(32, 'y')) << path;
        EXPECT_EQ(Line(path, 10), "") << path;
        EXPECT_EQ(Line(path, 11), "Tab here") << path;
        EXPECT_EQ(Line(path, 12), "Group 5 not used") << path;
    }
    // Only the members of group 3: A, C, D; the row of the opening is out of range now.
    ASSERT_EQ(view.fills, 2);
    ASSERT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[2].substr(0, 1), "D");
    EXPECT_EQ(view.font, TableFont::Small);
    EXPECT_EQ(doc.currentRow, 3);
    EXPECT_EQ(view.selection, 0);

    // With All viewed again the row highlighted at the opening is highlighted after.
    doc.currentRow = 1;
    form = DisplaySetupOpen(ctx);
    for (bool& v : form.view) v = false;
    form.view[0] = true;
    ASSERT_TRUE(DisplaySetupAccept(ctx, form));
    EXPECT_EQ(view.fills, 3);
    EXPECT_EQ(view.rows.size(), 5u);
    EXPECT_EQ(view.selection, 1);
}

TEST(GroupViewLabelTest, ANamedGroupShowsItsName) {
    struct Case {
        int group;
        const char* name;
        const char* label;
    };
    for (const Case& c : {
             Case{0, "Living room", "Group 1 (Living room)"},
             Case{4, "  Garden  ", "Group 5 (Garden)"},
             Case{1, "Group 2 not used", "Group 2"},
             Case{2, "Group 2 not used", "Group 3 (Group 2 not used)"},
             Case{3, "", "Group 4"},
             Case{3, "   ", "Group 4"},
         })
        EXPECT_EQ(GroupViewLabel(c.group, c.name), c.label) << c.name;
}

} // namespace
