/*
 * Runs the delete command against an in-memory document, with a scripted answer in place of the
 * question box and a fake table that records the rows and the highlight. A test loads records,
 * picks the viewed group if it needs one, and then highlights a row, which also fills the table.
 * After the delete it compares the table, the list behind it and the modified flag, since a group
 * view shows only part of the list.
 */
#include "views/RecordDelete.h"

#include "commands/RecordCommands.h"
#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "support/TestDocument.h"
#include "views/FakeTableView.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

class RecordDeleteTest : public ::testing::Test {
  protected:
    void SetUp() override { t.ctx.table = &view; }
    // Items "A", "B", ... in that order; those whose flag in `group1` is '1' are in group 1.
    void Load(const std::string& items, const std::string& group1 = "") {
        // A flag string shorter than the items counts as '0' for the rest, so Load("ABC") puts no
        // record in group 1.
        for (size_t i = 0; i < items.size(); ++i) {
            const char item[2] = {items[i], 0};
            const char flag[2] = {i < group1.size() ? group1[i] : '0', 0};
            doc.anchor = ListInsert(doc.anchor, MakeRecord({{0, item}, {kFieldGroup1, flag}}),
                                    doc.settings.SortKeys);
        }
    }
    void ViewGroup(int g) {
        // Exactly one of the six flags is left set. Index 0 shows records whatever their group, as
        // the end of InTheViewedGroup relies on.
        for (int i = 0; i < 6; ++i) doc.settings.ViewFlags[i] = i == g;
    }
    void Highlight(int row) {
        doc.currentRow = row;
        TableUpdate(t.ctx);
    }
    // Answers Yes, deletes; the shown rows' items afterwards.
    Strings DeleteYes() {
        // The answer has to be queued before the command runs, because the question is asked
        // inside it.
        ws.AnswerNext(Answer::Yes);
        RecordDelete(t.ctx);
        Strings shown;
        for (const std::string& row : view.rows) shown.push_back(row.substr(0, 1));
        return shown;
    }
    TestDocument t;
    // These references bind to members of t, so t must stay declared above them.
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    FakeTableView view;
};

TEST_F(RecordDeleteTest, AsksWithYesNoAndRemovesTheHighlightedRecord) {
    Load("ABC");
    Highlight(1);
    EXPECT_EQ(DeleteYes(), (Strings{"A", "C"}));
    const auto questions = ws.Of("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Are you sure you wish to delete the highlighted record ?");
    EXPECT_EQ(questions[0].detail, "Tavimo/2");
    EXPECT_EQ(view.SelectedItem(), "C") << "the record that was third moves up and is highlighted";
    EXPECT_EQ(doc.currentRow, 1);
    EXPECT_TRUE(doc.modified);
    // The anchor rests on the record before the deleted one, although the highlight is on C.
    EXPECT_STREQ(RecordField(doc.anchor, FieldId::Item), "A");
}

TEST_F(RecordDeleteTest, TheLastRowGoesAndTheNewLastRowIsHighlighted) {
    Load("ABC");
    Highlight(2);
    EXPECT_EQ(DeleteYes(), (Strings{"A", "B"}));
    EXPECT_EQ(doc.currentRow, 1);
    EXPECT_EQ(view.SelectedItem(), "B");
    Highlight(0);
    EXPECT_EQ(DeleteYes(), (Strings{"B"}));
    EXPECT_EQ(view.SelectedItem(), "B");
}

TEST_F(RecordDeleteTest, TheOnlyRecordEmptiesTheList) {
    Load("A");
    Highlight(0);
    EXPECT_EQ(DeleteYes(), Strings{});
    EXPECT_EQ(doc.anchor, nullptr);
    EXPECT_EQ(view.selection, -1);
}

TEST_F(RecordDeleteTest, NoChangesNothing) {
    Load("ABC");
    Highlight(1);
    ws.AnswerNext(Answer::No);
    RecordDelete(t.ctx);
    EXPECT_EQ(Items(doc.anchor), (Strings{"A", "B", "C"}));
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(view.selection, 1);
    // The one fill comes from Highlight.
    EXPECT_EQ(view.fills, 1) << "no refill";
}

TEST_F(RecordDeleteTest, InTheViewedGroup) {
    Load("ABCD", "1011");
    ViewGroup(1);
    Highlight(1); // rows A C D: C
    EXPECT_EQ(DeleteYes(), (Strings{"A", "D"}));
    EXPECT_EQ(Items(doc.anchor), (Strings{"A", "B", "D"}));
    EXPECT_EQ(view.SelectedItem(), "D");
    // The group's only record left: an empty table, while the others stay in the list.
    Highlight(1);
    // Takes D, which leaves A as the group's last record for the next delete.
    DeleteYes();
    Highlight(0);
    EXPECT_EQ(DeleteYes(), Strings{});
    EXPECT_EQ(Items(doc.anchor), (Strings{"B"}));
    ViewGroup(0);
    TableUpdate(t.ctx);
    EXPECT_EQ(view.rows.size(), 1u);
}

TEST_F(RecordDeleteTest, AViewedGroupWithoutRecordsDeletesNothing) {
    Load("AB");
    ViewGroup(2);
    Highlight(0);
    // With Yes waiting, a question asked by mistake would really delete a record and show up
    // below.
    ws.AnswerNext(Answer::Yes);
    RecordDelete(t.ctx);
    EXPECT_TRUE(ws.Of("question").empty()) << "not even asked";
    EXPECT_EQ(Items(doc.anchor), (Strings{"A", "B"}));
    EXPECT_FALSE(doc.modified);
}

} // namespace
