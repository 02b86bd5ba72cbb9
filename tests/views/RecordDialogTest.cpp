/*
 * Checks the logic behind the Add and Change dialogs without opening a window. A RecordDialogState
 * holds what the controls would show: Clear fills it for a new record, Load fills it from an
 * existing one, and Store writes it into a record or into a draft, which is a separate copy of the
 * fields. The tests follow values along that path, then cover the text and amount rules, the
 * company lookup, stepping between records and the command that writes a draft back. The clock is
 * fixed, because the date fields and the year list depend on today.
 */
#include "views/RecordDialog.h"

#include "commands/RecordCommands.h"
#include "db/TestRecords.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/CompanyLookup.h"
#include "views/FakeTableView.h"
#include "views/RecordEdit.h"
#include "views/TableFill.h"
#include "views/ValueLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Joins the fields into one string, so that a single comparison covers the whole record and a
// failure prints every value. The overload for drafts uses the same format, which lets a record be
// compared directly with a draft.
std::string Fields(const InventoryRecord* r) {
    std::string out;
    for (int i = 0; i < kRecordFieldCount; ++i) out += std::string(RecordField(r, i)) + "|";
    return out;
}
std::string Fields(const RecordDraft& d) {
    std::string out;
    for (int i = 0; i < kRecordFieldCount; ++i) out += std::string(DraftField(&d, i)) + "|";
    return out;
}

class RecordDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { Today(1994, 3, 5); }
    // Takes the fixed clock back, so that it does not reach tests outside this fixture.
    void TearDown() override { DialogClockSet(nullptr); }
    void Today(int year, int month, int day) {
        const std::time_t t = LocalNoon(year, month, day);
        // The time is captured by value because the clock is read long after this method has
        // returned.
        DialogClockSet([t] { return t; });
    }
    // Loads a record into a state and stores the state, untouched, into a copy of it.
    std::string LoadStore(InventoryRecord* r) {
        // The draft starts with the record's own fields, so a field that Store leaves alone also
        // compares equal. The record is neither changed nor freed here; that stays with the
        // caller.
        RecordDialogState s;
        RecordDialogLoad(s, r, doc.settings);
        RecordDraft copy;
        DraftOf(r, &copy);
        RecordDialogStore(s, &copy);
        return Fields(copy);
    }
    TestDocument t;
    Document& doc = t.doc;
};

TEST_F(RecordDialogTest, ClearTakesTodayAndOffersTheYearsUpToIt) {
    struct Case {
        int year, month, day;
        const char *dayText, *monthText, *yearText;
        int lastYear;
    } cases[] = {
        {1994, 3, 5, "5", "Mar", "1994", 1994},
        {1980, 1, 31, "31", "Jan", "1980", 2001}, // 1980 alone gives the whole list
        {2001, 12, 9, "9", "Dec", "2001", 2001},
        {2026, 12, 22, "22", "Dec", "2026", 2026}, // after 2001 the list goes on
    };
    // The list starts at 1980, so its size is the last year minus 1979: 15 entries for 1994, 22
    // for 2001 and 47 for 2026. In the 1980 case today's year would give a single entry, and the
    // list runs to 2001 instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yearText);
        Today(c.year, c.month, c.day);
        RecordDialogState s;
        // Leftovers from an earlier use, which Clear must wipe; both are checked below.
        s.text[0] = "left over";
        s.group[2] = true;
        RecordDialogClear(s, doc.settings);
        EXPECT_EQ(s.text[4], c.dayText);
        EXPECT_EQ(s.text[5], c.monthText);
        EXPECT_EQ(s.text[6], c.yearText);
        EXPECT_EQ(s.yearValues.front(), "1980");
        EXPECT_EQ(s.yearValues.back(), std::to_string(c.lastYear));
        EXPECT_EQ(s.yearValues.size(), static_cast<size_t>(c.lastYear - 1979));
        EXPECT_EQ(s.dayValues.size(), 31u);
        EXPECT_EQ(s.monthValues, (Texts{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                        "Sep", "Oct", "Nov", "Dec"}));
        EXPECT_EQ(s.text[10], "1");
        EXPECT_EQ(s.text[0], "");
        EXPECT_FALSE(s.group[2]);
        EXPECT_EQ(s.groupName[0], "Group 1 not used");
    }
}

TEST_F(RecordDialogTest, ChangeOffersYearsToAtLeast2001) {
    InventoryRecord* r = MakeRecord({{4, "15"}, {5, "Jan"}, {6, "1990"}});
    RecordDialogState s;
    RecordDialogLoad(s, r, doc.settings);
    // Clear would end the list at 1994 on this date. Load goes on to 2001, and further once today
    // is later than that.
    EXPECT_EQ(s.yearValues.back(), "2001"); // today is 1994
    Today(2026, 6, 1);
    RecordDialogLoad(s, r, doc.settings);
    EXPECT_EQ(s.yearValues.back(), "2026");
    EXPECT_EQ(s.text[6], "1990");
    // The record was never put into the document's list, so the test has to free it itself.
    RecordFree(r);
}

TEST_F(RecordDialogTest, StoreAfterLoadKeepsEveryField) {
    // Dates and quantities the spin lists do not hold, and flags that are neither "1" nor
    // "0", come back unchanged.
    struct Case {
        std::initializer_list<std::pair<int, const char*>> fields;
    } cases[] = {
        {{{0, "Camera"},
          {4, "5"},
          {5, "Mar"},
          {6, "1994"},
          {10, "2"},
          {15, "On the shelf"},
          {16, "cam.jpg"},
          {17, "1"},
          {18, "0"}}},
        {{{4, "45"}, {5, "mar"}, {6, "1975"}, {10, "1000"}}},
        {{{4, "05"}, {5, "March"}, {6, "2030"}, {10, "0"}}},
        {{{4, "1"}, {5, "Jan"}, {6, "94"}, {10, ""}, {19, ""}, {21, "x"}}},
        {{{4, "7"}, {5, "Jul"}, {6, "abcd"}, {10, "2 pcs"}, {12, "\x82lan"}}},
        // Amounts with a decimal comma that another program wrote.
        {{{2, "12,50"}, {3, "3,5"}, {4, "5"}, {5, "Mar"}, {6, "1994"}}},
    };
    // The expected text is the record's own, so nothing may be tidied on the way: "05" must not
    // become "5", nor "mar" become "Mar", and an empty flag must not turn into "0".
    for (const Case& c : cases) {
        InventoryRecord* r = MakeRecord(c.fields);
        SCOPED_TRACE(Fields(r));
        EXPECT_EQ(LoadStore(r), Fields(r));
        RecordFree(r);
    }
}

TEST_F(RecordDialogTest, ARecordWithoutADayTakesToday) {
    // Only the day is missing, yet the month and year are replaced along with it: Jun 1990 becomes
    // 5 Mar 1994, not 5 Jun 1990.
    InventoryRecord* r = MakeRecord({{0, "Lamp"}, {5, "Jun"}, {6, "1990"}});
    RecordDialogState s;
    RecordDialogLoad(s, r, doc.settings);
    RecordDialogStore(s, r);
    EXPECT_STREQ(RecordField(r, FieldId::Day), "5");
    EXPECT_STREQ(RecordField(r, FieldId::Month), "Mar");
    EXPECT_STREQ(RecordField(r, FieldId::Year), "1994");
    RecordFree(r);
}

TEST_F(RecordDialogTest, KeptSpinValuesTakeTheirPlaceInNumberOrder) {
    // 1980 to 2001 makes 22 values. 1975 goes in front and 2030 at the end, while 1994 adds
    // nothing, which gives 24.
    std::vector<std::string> years = SpinYears(2001);
    SpinValueKeep(years, "1975");
    SpinValueKeep(years, "2030");
    SpinValueKeep(years, "1994"); // already there
    EXPECT_EQ(years.front(), "1975");
    EXPECT_EQ(years.back(), "2030");
    EXPECT_EQ(years.size(), 24u);
    std::vector<std::string> months = SpinMonths();
    // The match is exact in case, so "mar" does not count as the "Mar" already there and is added
    // at the end.
    SpinValueKeep(months, "mar");
    EXPECT_EQ(months.back(), "mar");
}

TEST_F(RecordDialogTest, StoreMakesTheDescriptionOneLineAndCutsToTheFields) {
    RecordDialogState s;
    RecordDialogClear(s, doc.settings);
    // Line feed, carriage return and tab each become one space, so "\r\n" leaves two. Bytes from
    // 0x1b up pass unchanged, including 0xff.
    s.text[15] = "line one\nline two\r\nline three\tend\x1b\x1f\xff";
    s.text[10] = "12345678";
    s.text[0] = std::string(40, 'i');
    // The caret cannot be stored in a field and turns into a space.
    s.text[16] = "a^b"; // a file name from the chooser
    s.group[0] = true;
    InventoryRecord* r = MakeRecord({});
    RecordDialogStore(s, r);
    EXPECT_STREQ(RecordField(r, FieldId::Description),
                 "line one line two  line three end\x1b\x1f\xff");
    EXPECT_STREQ(RecordField(r, FieldId::Quantity), "123456");
    EXPECT_EQ(std::string(RecordField(r, FieldId::Item)), std::string(32, 'i'));
    EXPECT_STREQ(RecordField(r, kFieldPhoto), "a b");
    EXPECT_STREQ(RecordField(r, kFieldGroup1 + 0), "1");
    EXPECT_STREQ(RecordField(r, kFieldGroup1 + 1), "0");
    // The same state is stored a second time, now with a description longer than the field, which
    // is cut at 256 characters.
    s.text[15] = std::string(300, 'd');
    RecordDialogStore(s, r);
    EXPECT_EQ(strlen(RecordField(r, FieldId::Description)), 256u);
    RecordFree(r);
}

// A comma is converted only when digits stand before it, one or two digits follow and nothing else
// but a leading minus is present; a single decimal is padded, so "1,5" gives "1.50". Three digits
// after the comma may be thousands, so "1,234" stays, as does any text with a point, a blank or a
// unit. A text that does not fit is returned as typed, not refused.
TEST_F(RecordDialogTest, ACommaOnlySeparatorWithOneOrTwoDigitsIsTheDecimalPoint) {
    const struct {
        const char *typed, *stored;
    } cases[] = {
        {"12,50", "12.50"},       {"1,5", "1.50"},      {"3,5", "3.50"}, {"-7,25", "-7.25"},
        {"0,05", "0.05"},         {"12.50", "12.50"},   {"649", "649"},  {"1,234", "1,234"},
        {"1.234,50", "1.234,50"}, {"12,5,0", "12,5,0"}, {",50", ",50"},  {"12,", "12,"},
        {"12,5 EUR", "12,5 EUR"}, {" 12,50", " 12,50"}, {"", ""},        {"abc", "abc"},
        {"a,bc", "a,bc"},
    };
    for (const auto& c : cases) EXPECT_EQ(DialogAmountText(c.typed), c.stored) << c.typed;
}

TEST_F(RecordDialogTest, TypedAmountsAreStoredWithTheDecimalPoint) {
    // Add: the texts go into an empty record.
    RecordDialogState s;
    RecordDialogClear(s, doc.settings);
    s.text[2] = "12,50";
    s.text[3] = "3,5";
    s.text[0] = "1,5"; // only the amounts are amounts
    InventoryRecord* added = MakeRecord({});
    RecordDialogStore(s, added);
    // The same state is stored again with points typed in place of commas; both records must come
    // out identical in every field.
    InventoryRecord* typedPoint = MakeRecord({});
    s.text[2] = "12.50";
    s.text[3] = "3.50";
    RecordDialogStore(s, typedPoint);
    EXPECT_EQ(Fields(added), Fields(typedPoint));
    EXPECT_STREQ(RecordField(added, FieldId::Cost), "12.50");
    EXPECT_STREQ(RecordField(added, FieldId::Value), "3.50");
    EXPECT_STREQ(RecordField(added, FieldId::Item), "1,5");
    // Change: a new text is read the same way; the untouched one stays as the record has it.
    InventoryRecord* r = MakeRecord({{2, "7,5"}, {3, "8,25"}});
    RecordDialogLoad(s, r, doc.settings);
    // Only the value is edited. It is normalized to "9.90", while the cost keeps the comma the
    // record came with, because it still equals what Load put there.
    s.text[3] = "9,9";
    RecordDraft copy;
    DraftOf(r, &copy);
    RecordDialogStore(s, &copy);
    EXPECT_STREQ(DraftField(&copy, static_cast<int>(FieldId::Cost)), "7,5");
    EXPECT_STREQ(DraftField(&copy, static_cast<int>(FieldId::Value)), "9.90");
    for (InventoryRecord* x : {added, typedPoint, r}) RecordFree(x);
}

// The input is UTF-8, while what counts is whether each character can be stored in CP437. Line
// feed and tab are accepted in multi-line text only, where Store later turns them into spaces; the
// caret is refused in both.
TEST_F(RecordDialogTest, DialogTextRules) {
    struct Case {
        const char* utf8;
        bool oneLine, multiLine;
    } cases[] = {
        {"Camera 35mm", true, true},
        {"caf\xc3\xa9 \xc2\xbd", true, true}, // e-acute and one half exist in CP437
        {"a^b", false, false},
        {"\xe2\x82\xac", false, false}, // the euro sign does not
        {"two\nlines", false, true},
        {"tab\there", false, true},
        {"bell\x07", false, false},
        {"esc\x1b", true, true}, // 27 and above can be stored
        {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(DialogTextAllowed(c.utf8, false), c.oneLine);
        EXPECT_EQ(DialogTextAllowed(c.utf8, true), c.multiLine);
    }
}

// Two records share the policy "P-100" and the first in list order wins. The view is set to a
// group without records to show that the lookup ignores it. An empty policy is matched like any
// other text, so it finds the record that has none, and neither a shorter text nor another case
// matches.
TEST_F(RecordDialogTest, CompanyLookupTakesTheFirstRecordOfTheWholeList) {
    doc.settings.ViewFlags[0] = 0;
    doc.settings.ViewFlags[1] = 1; // only group 1 is viewed, which no record is in
    doc.anchor = ListInsert(doc.anchor, MakeRecord({{0, "A"}, {13, "P-100"}, {14, "Mutual"}}),
                            doc.settings.SortKeys);
    doc.anchor = ListInsert(doc.anchor, MakeRecord({{0, "B"}, {13, "P-100"}, {14, "Other"}}),
                            doc.settings.SortKeys);
    doc.anchor =
        ListInsert(doc.anchor, MakeRecord({{0, "C"}, {14, "No policy"}}), doc.settings.SortKeys);
    ASSERT_NE(CompanyLookup(doc.anchor, "P-100"), nullptr);
    EXPECT_STREQ(CompanyLookup(doc.anchor, "P-100"), "Mutual");
    EXPECT_STREQ(CompanyLookup(doc.anchor, ""), "No policy");
    EXPECT_EQ(CompanyLookup(doc.anchor, "P-10"), nullptr);
    EXPECT_EQ(CompanyLookup(doc.anchor, "p-100"), nullptr);
}

TEST_F(RecordDialogTest, RowOfARecordOutsideTheViewIsTheLastRowShown) {
    doc.settings.ViewFlags[0] = 0;
    doc.settings.ViewFlags[2] = 1;
    InventoryRecord* in[3];
    InventoryRecord* out = MakeRecord({{0, "B"}});
    const char* items[3] = {"A", "C", "D"};
    for (int i = 0; i < 3; ++i) {
        // This flag field belongs to group 2, the one viewed: the fields count from kFieldGroup1
        // for group 1, while the view flags keep index 0 for the whole list.
        in[i] = MakeRecord({{0, items[i]}, {kFieldGroup1 + 1, "1"}});
        doc.anchor = ListInsert(doc.anchor, in[i], doc.settings.SortKeys);
    }
    doc.anchor = ListInsert(doc.anchor, out, doc.settings.SortKeys);
    const GroupView& view = doc.settings.ViewFlags;
    EXPECT_EQ(ViewRowOf(doc.shown, doc.anchor, view, in[0]), 0);
    EXPECT_EQ(ViewRowOf(doc.shown, doc.anchor, view, in[2]), 2);
    // The record has no row of its own in this view, so the last row, 2, is the answer and not an
    // error value.
    EXPECT_EQ(ViewRowOf(doc.shown, doc.anchor, view, out), 2);
    // Next and Prev stop at the ends of the viewed group.
    doc.currentRow = 2;
    // A step past the end returns the same record and leaves the row alone. The step back moves
    // the row and the anchor together.
    EXPECT_EQ(RecordChangeStep(t.ctx, in[2], true), in[2]);
    EXPECT_EQ(doc.currentRow, 2);
    EXPECT_EQ(RecordChangeStep(t.ctx, in[2], false), in[1]);
    EXPECT_EQ(doc.currentRow, 1);
    EXPECT_EQ(doc.anchor, in[1]);
}

// The Change dialog edits a copy; the command writes the copy's fields, and only its fields,
// into the record, which keeps its links and its place in the list.
TEST_F(RecordDialogTest, ChangeWritesTheEditedFieldsIntoTheRecordInItsPlace) {
    FakeTableView view;
    t.ctx.table = &view;
    for (const char* item : {"A", "B", "C"})
        doc.anchor = ListInsert(doc.anchor, MakeItem(item), doc.settings.SortKeys);
    InventoryRecord* b = ListFirst(doc.anchor)->next;
    // The neighbours are noted before the change, to prove afterwards that the record was not
    // taken out and inserted again elsewhere.
    InventoryRecord* const prev = b->prev;
    InventoryRecord* const next = b->next;
    RecordDraft fields;
    // The draft is separate from b, so the edits below do not reach the record until RecordChange
    // runs.
    DraftOf(b, &fields);
    DraftFieldSet(&fields, 0, "Zebra"); // sorts last, but a change keeps the place
    DraftFieldSet(&fields, static_cast<int>(FieldId::Manufacturer), "Acme");
    DraftFieldSet(&fields, kFieldGroup1 + 3, "1");
    RecordChange(t.ctx, b, fields);
    EXPECT_EQ(Items(doc.anchor), (Texts{"A", "Zebra", "C"}));
    // Compares every field, so those that were not edited are covered too.
    EXPECT_EQ(Fields(b), Fields(fields));
    EXPECT_EQ(b->prev, prev);
    EXPECT_EQ(b->next, next);
    EXPECT_NE(ListHeadOf(b), nullptr);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.anchor, b);
    EXPECT_EQ(view.selection, 1) << "its row is highlighted";
    // The records started without a manufacturer, so "Acme" can have come into the value list only
    // through the change.
    EXPECT_EQ(ValueListTexts(ValueListOf(doc.lists, ValueListId::Manufacturer)), Texts{"Acme"});
}

} // namespace
