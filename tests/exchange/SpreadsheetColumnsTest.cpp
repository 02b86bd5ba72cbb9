// A user's own spreadsheet: the guesses for columns the import does not know, the dates in
// the forms spreadsheets write, their order, and the import of a sheet as the user chose.
#include "exchange/SpreadsheetColumns.h"

#include "commands/ExchangeCommands.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "exchange/Spreadsheet.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

std::string Fixture(const std::string& name) {
    return ReadFile(std::string(TAVIMO_TEST_DATA) + "/spreadsheet/" + name);
}

// Fills the table from the front, so the position in the list is the group's number. The table is
// zeroed first, which leaves groups without a given name empty even if an earlier call named them.
// The list may hold at most as many names as the table has rows. A name too long for its row is
// cut, with its ending zero kept.
void GroupsName(GroupNameTable& groups, std::initializer_list<const char*> names) {
    memset(groups, 0, sizeof(GroupNameTable));
    int g = 0;
    for (const char* name : names) snprintf(groups[g++], sizeof groups[0], "%s", name);
}

// The counts, then all 22 fields of each record in list order joined by "^".
std::string Dump(InventoryRecord* anchor, const SpreadsheetResult& result) {
    std::string out = std::to_string(result.records) + " read, " + std::to_string(result.cut) +
                      " cut, " + std::to_string(result.replaced) + " replaced, " +
                      std::to_string(result.notDates) + " not dates\n";
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        for (int f = 0; f < kRecordFieldCount; ++f) {
            // The mark goes before each field but the first, so 22 fields give 21 marks and an
            // empty field still keeps its place in the line.
            if (f) out += '^';
            out += RecordField(r, f);
        }
        out += '\n';
    }
    return out;
}

// Months count from 1 and the name table from 0, so month 5 reads entry 4, "May". The month must
// be 1 to 12, which is why the caller asks for the text after a successful parse.
std::string DateText(const DateParts& d) {
    return std::to_string(d.day) + " " + kMonthNames[d.month - 1] + " " + std::to_string(d.year);
}

// Column targets are plain ints, because one number can mean a record field, the photo, a group,
// the date or leaving the column out. These constants give the fields in that form.
constexpr int kItem = static_cast<int>(FieldId::Item);
constexpr int kCost = static_cast<int>(FieldId::Cost);
constexpr int kValue = static_cast<int>(FieldId::Value);
constexpr int kSerial = static_cast<int>(FieldId::Serial);
constexpr int kMaker = static_cast<int>(FieldId::Manufacturer);
constexpr int kNotes = static_cast<int>(FieldId::Description);
constexpr int kQuantity = static_cast<int>(FieldId::Quantity);
constexpr int kWarranty = static_cast<int>(FieldId::Warranty);
constexpr int kPlace = static_cast<int>(FieldId::Place);

TEST(SpreadsheetColumns, CommonNamesAreGuessed) {
    GroupNameTable groups;
    GroupsName(groups, {"Kitchen", "Living room"});
    // Indexed by target. The size reaches kColumnDate, the highest target marked as taken here.
    std::vector<bool> none(kColumnDate + 1, false);
    std::vector<bool> itemAndDateTaken = none;
    itemAndDateTaken[kItem] = itemAndDateTaken[kColumnDate] = true;
    // The rows refer to the two vectors above instead of copying them, so both must be filled
    // before the loop and outlive it.
    const struct {
        const char* header;
        const std::vector<bool>& taken;
        int guess;
    } cases[] = {
        {"Name", none, kItem},
        {"  ITEM NAME ", none, kItem},
        {"Product", none, kItem},
        {"Price", none, kCost},
        {"Cost", none, kCost},
        {"paid", none, kCost},
        {"Value", none, kValue},
        {"Worth", none, kValue},
        {"Replacement value", none, kValue},
        {"Date", none, kColumnDate},
        {"Purchase date", none, kColumnDate},
        {"purchase_date", none, kColumnDate},
        {"Bought", none, kColumnDate},
        {"Bought at", none, kPlace},
        {"Store", none, kPlace},
        {"Shop", none, kPlace},
        {"Serial", none, kSerial},
        {"S/N", none, kSerial},
        {"Serial no.", none, kSerial},
        {"Brand", none, kMaker},
        {"Make", none, kMaker},
        {"Maker", none, kMaker},
        {"Notes", none, kNotes},
        {"Comment", none, kNotes},
        {"Qty", none, kQuantity},
        {"Count", none, kQuantity},
        {"Guarantee", none, kWarranty},
        {"Picture", none, kFieldPhoto},
        {"Image", none, kFieldPhoto},
        // A group by its name, spelt another way; a room or place name is no group flag.
        {"living-room", none, kFieldGroup1 + 1},
        {"Room", none, kColumnLeaveOut},
        {"Location", none, kColumnLeaveOut},
        {"Colour", none, kColumnLeaveOut},
        {"", none, kColumnLeaveOut},
        // What a known column or an earlier guess has is not guessed again.
        {"Name", itemAndDateTaken, kColumnLeaveOut},
        {"Purchase date", itemAndDateTaken, kColumnLeaveOut},
    };
    // Each header is judged alone: a guess is not marked as taken for the next row, which is why
    // "Name" and "Product" can both give Item.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(ColumnGuess(c.header, groups, c.taken), c.guess);
    }
    // The question names every target: the fields, the groups by their names, the date.
    std::vector<std::string> names;
    for (int t : ColumnTargets()) names.push_back(ColumnTargetName(t, groups));
    EXPECT_EQ(names.front(), "Item");
    // Indexing the names by field number works because the targets begin with the fields in their
    // own order, Item at 0.
    EXPECT_EQ(names[kCost], "Cost (new)");
    EXPECT_EQ(names[kFieldPhoto], "Photo");
    // Two groups have names, so the other three show as "Group 3" to "Group 5"; the date and
    // leaving out close the list. The extra parentheses keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ(std::vector<std::string>(names.begin() + kFieldGroup1, names.end()),
              (std::vector<std::string>{"Kitchen", "Living room", "Group 3", "Group 4", "Group 5",
                                        "Date (day, month, year)", "Leave out"}));
}

TEST(SpreadsheetColumns, DatesInTheFormsSpreadsheetsWrite) {
    const struct {
        const char* text;
        // Matters where slashes leave day and month open: "03/05/2021" is 3 May with the day first
        // and 5 Mar with the month first. A leading year, dots or a month's name settle it alone,
        // so "2021/05/03" and "3.5.2021" stay 3 May although their rows say month first.
        DateOrder order;
        const char* date; // null: no date
    } cases[] = {
        {"2021-05-03", DateOrder::DayFirst, "3 May 2021"},
        {"2021/05/03", DateOrder::MonthFirst, "3 May 2021"},
        {"2021-05-03 10:30:00", DateOrder::DayFirst, "3 May 2021"},
        {"2021-05-03T10:30", DateOrder::DayFirst, "3 May 2021"},
        {"03/05/2021", DateOrder::DayFirst, "3 May 2021"},
        {"03/05/2021", DateOrder::MonthFirst, "5 Mar 2021"},
        {"12/31/1999", DateOrder::MonthFirst, "31 Dec 1999"},
        {"3.5.2021", DateOrder::MonthFirst, "3 May 2021"},
        {"31.12.1999", DateOrder::DayFirst, "31 Dec 1999"},
        {"3 May 2021", DateOrder::MonthFirst, "3 May 2021"},
        {"3-Sep-2020", DateOrder::DayFirst, "3 Sep 2020"},
        {"03 january 2000", DateOrder::DayFirst, "3 Jan 2000"},
        {"May 3, 2021", DateOrder::DayFirst, "3 May 2021"},
        {"Sept 30 2020", DateOrder::DayFirst, "30 Sep 2020"},
        {"December 1, 1987", DateOrder::DayFirst, "1 Dec 1987"},
        {"29/02/2020", DateOrder::DayFirst, "29 Feb 2020"},
        // No dates: impossible days and months, two-digit years, other languages, amounts.
        {"29/02/2021", DateOrder::DayFirst, nullptr},
        {"31/04/2021", DateOrder::DayFirst, nullptr},
        {"13/05/2021", DateOrder::MonthFirst, nullptr},
        {"0/5/2021", DateOrder::DayFirst, nullptr},
        {"2021-13-01", DateOrder::DayFirst, nullptr},
        {"05/03/21", DateOrder::DayFirst, nullptr},
        {"3 Mai 2021", DateOrder::DayFirst, nullptr},
        {"3 May", DateOrder::DayFirst, nullptr},
        {"2021", DateOrder::DayFirst, nullptr},
        {"12,50", DateOrder::DayFirst, nullptr},
        {"-3/5/2021", DateOrder::DayFirst, nullptr},
        {"3/5-2021", DateOrder::DayFirst, nullptr},
        {"not known", DateOrder::DayFirst, nullptr},
        {"", DateOrder::DayFirst, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DateParts d;
        const bool parsed = DateParse(c.text, c.order, d);
        EXPECT_EQ(parsed, c.date != nullptr);
        // Both sides must hold a date before the texts are compared. After a failed parse the
        // month could be no valid index for DateText, and a null expectation cannot be compared
        // with a string.
        if (parsed && c.date) {
            EXPECT_EQ(DateText(d), c.date);
        }
    }
    // Stored as the Add dialog stores a date.
    RecordDraft d;
    DraftClear(&d);
    // The parts are given as day, month, year. They are stored as text, the day without a leading
    // zero and the month as its short name.
    DateStore({3, 5, 2021}, &d);
    EXPECT_STREQ(DraftField(&d, static_cast<int>(FieldId::Day)), "3");
    EXPECT_STREQ(DraftField(&d, static_cast<int>(FieldId::Month)), "May");
    EXPECT_STREQ(DraftField(&d, static_cast<int>(FieldId::Year)), "2021");
}

TEST(SpreadsheetColumns, TheValuesTellTheOrderOfSlashedDates) {
    const struct {
        std::vector<const char*> values;
        bool asked;
        DateOrder order; // with Day first as the answer
    } cases[] = {
        {{"03/05/2021", "17/06/2019"}, false, DateOrder::DayFirst},
        {{"05/03/2021", "06/17/2019", ""}, false, DateOrder::MonthFirst},
        {{"03/05/2021", "04/06/2019"}, true, DateOrder::DayFirst},
        {{"13/05/2021", "05/14/2021", "05/15/2021"}, false, DateOrder::MonthFirst},
        {{"2021-05-03", "3 May 2021", "soon"}, false, DateOrder::DayFirst},
        {{}, false, DateOrder::DayFirst},
    };
    // A number above 12 cannot be a month, so "17/06/2019" speaks for the day first and
    // "06/17/2019" for the month first. In the fourth row one value speaks for the day and two for
    // the month, and the majority wins. The question is needed when slashed dates fit both orders;
    // other forms and plain text, as in the fifth row, do not raise it.
    for (const auto& c : cases) {
        DateEvidence e;
        for (const char* v : c.values) DateEvidenceAdd(e, v);
        EXPECT_EQ(DateOrderAsked(e), c.asked) << c.values.size();
        EXPECT_EQ(DateOrderOf(e, DateOrder::DayFirst), c.order) << c.values.size();
    }
    // The same open date with the other answer gives the other order, so the result in the third
    // row above comes from the answer and not from a fixed default.
    DateEvidence either;
    DateEvidenceAdd(either, "03/05/2021");
    EXPECT_EQ(DateOrderOf(either, DateOrder::MonthFirst), DateOrder::MonthFirst);
}

// Runs an import in the steps the program needs: feed the text, look at the sheet, make a mapping
// from the guesses, turn it into a plan and finish with that plan. Tests that name groups must do
// so before Read, since the reader is given the table when it is made.
class SheetTest : public ::testing::Test {
  protected:
    // Reads `text` with the guesses, or with `change` applied to them.
    InventoryRecord* Read(const std::string& text, SpreadsheetResult& result,
                          void (*change)(SpreadsheetMapping&) = nullptr) {
        SpreadsheetReader reader(groups, t.doc.settings.SortKeys);
        reader.Feed(text.data(), text.size());
        // Kept in the fixture so that a test can still check the header, separator, guesses and
        // samples after Read has returned and its reader is gone.
        sheet = reader.Sheet();
        SpreadsheetMapping mapping = SpreadsheetMappingGuessed(sheet);
        // The mapping must be changed before the plan is made from it; the plan is what Finish
        // receives.
        if (change) change(mapping);
        const SpreadsheetPlan plan = SpreadsheetPlanOf(sheet, mapping);
        // The caller owns the returned list and frees it with ListFreeAll.
        return reader.Finish(result, &plan);
    }
    TestDocument t;
    GroupNameTable groups{};
    SpreadsheetSheet sheet;
};

TEST_F(SheetTest, AUsersOwnSheetIsReadAsGuessedByteForByte) {
    const std::string text = Fixture("own-sheet.csv");
    SpreadsheetResult result;
    InventoryRecord* first = Read(text, result);
    EXPECT_EQ(result.status, SpreadsheetResult::Status::Ok);
    EXPECT_TRUE(sheet.header);
    EXPECT_TRUE(sheet.Asks());
    EXPECT_EQ(sheet.separator, ';');
    EXPECT_EQ(sheet.Headers(),
              (std::vector<std::string>{"Name", "Price", "Purchase date", "Room"}));
    std::vector<int> guesses;
    for (const SheetColumn& c : sheet.columns) guesses.push_back(c.guess);
    EXPECT_EQ(guesses, (std::vector<int>{kItem, kCost, kColumnDate, kColumnLeaveOut}));
    // Three samples are kept although the import below reads four records, so they are a look at
    // the column and not all of its values.
    EXPECT_EQ(sheet.columns[0].samples, (std::vector<std::string>{"Camera", "Bike", "Lamp"}));
    EXPECT_EQ(sheet.columns[2].samples,
              (std::vector<std::string>{"03/05/2021", "17/06/2019", "not known"}));
    // "17/06/2019" can only have the day first, which settles "03/05/2021" as well, so there is
    // nothing to ask.
    EXPECT_FALSE(DateOrderAsked(sheet, SpreadsheetMappingGuessed(sheet)));
    EXPECT_EQ(Dump(first, result), Fixture("own-sheet.expected"));
    // The value that was not a date is "not known" from the samples above; its record is still
    // read.
    EXPECT_EQ(SpreadsheetImportSummary(result),
              "4 records were read. 1 value was not a date and was left out. 3 amounts were "
              "rewritten as plain numbers with a decimal point.");
    ListFreeAll(first);
}

// The separator that names the most known columns, then the most guessed ones; a tie goes to
// the first of comma, semicolon and tab.
TEST_F(SheetTest, ATieOfSeparatorsGoesToTheFirst) {
    // In the first row a comma sets "Item" apart and a tab sets "Cost (new)" apart, one known name
    // each, so the comma wins by its place in the order. The fourth row ties in the same way with
    // guessed names: "Name" by comma, "Purchase date" by tab.
    const struct {
        const char* text;
        char separator;
    } cases[] = {
        {"Item,Year\tCost (new)\n", ','},
        {"Item;Year\tCost (new)\n", ';'},
        {"Item,Year;Cost (new)\n", ','},
        {"Name,Price\tPurchase date\n", ','},
        {"Name;Price\tPurchase date\n", ';'},
        {"Item\tName,Price;Room\n", '\t'}, // known beats guessed
    };
    for (const auto& c : cases) {
        SpreadsheetReader reader(groups, t.doc.settings.SortKeys);
        reader.Feed(c.text, strlen(c.text));
        // The separator can be read before Finish, from a header row without any records.
        EXPECT_EQ(reader.Sheet().separator, c.separator) << c.text;
    }
}

TEST_F(SheetTest, TheChoiceDecidesWhereColumnsGo) {
    GroupsName(groups, {"Kitchen"});
    const struct {
        const char* text;
        // A plain function pointer, so the lambdas in the rows cannot capture anything. Null keeps
        // the guesses.
        void (*change)(SpreadsheetMapping&);
        const char* dump; // the first record's fields given, the rest empty
    } cases[] = {
        // A known column beside unknown ones; a column left out; a date column moved.
        {"Item,Brand,Colour\nLamp,Acme,red\n", nullptr, "Lamp^^^^^^^^^^^^Acme"},
        {"Item,Brand,Colour\nLamp,Acme,red\n",
         [](SpreadsheetMapping& m) {
             // One entry for each column, in the order of the sheet. Item is a known column and
             // keeps its field whatever its entry says, so "Lamp" is stored although the entry
             // leaves it out. "Acme" goes to the Description and "red" to the Serial.
             m.target = {kColumnLeaveOut, kNotes, kSerial};
         },
         "Lamp^red^^^^^^^^^^^^^^Acme"},
        // Ambiguous dates take the answer.
        {"Name,When\nLamp,03/05/2021\n",
         [](SpreadsheetMapping& m) {
             m.target[1] = kColumnDate;
             // Both 03 and 05 could be the month, so the values cannot decide. With the month
             // first the record gets day 5, "Mar" and 2021 in three separate fields.
             m.order = DateOrder::MonthFirst;
         },
         "Lamp^^^^5^Mar^2021"},
        // A group column by its name; a comma beside the quoted semicolon.
        {"Article;\"In kitchen\";Paid\nPot;1;\"3,5\"\n",
         [](SpreadsheetMapping& m) { m.target[1] = kFieldGroup1; }, "Pot^^3.50^^^^^^^^^^^^^^^1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SpreadsheetResult result;
        InventoryRecord* first = Read(c.text, result, c.change);
        // Stops here on an import that gave no records, before the fields of a null record are
        // read.
        ASSERT_NE(first, nullptr);
        std::string fields;
        for (int f = 0; f < kRecordFieldCount; ++f) {
            if (f) fields += '^';
            fields += RecordField(first, f);
        }
        std::string expected = c.dump;
        // Adds the marks of the empty fields that the row leaves out. "Lamp^^^^5^Mar^2021" has 6
        // of the 21 marks, so 15 are added. A row must not hold more than 21, as the difference is
        // cast to an unsigned size.
        expected +=
            std::string(static_cast<size_t>(kRecordFieldCount - 1 -
                                            std::count(expected.begin(), expected.end(), '^')),
                        '^');
        EXPECT_EQ(fields, expected);
        ListFreeAll(first);
    }
}

// The command, through the scripted window system.
class SheetCommandTest : public ::testing::Test {
  protected:
    // The test works inside its own directory, so files written under a relative name land there.
    // The old directory is noted first because TearDown must return to it. The record "Old" shows
    // later whether an import replaced the list or left it alone.
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(chdir(tmp.path().c_str()), 0);
        t.doc.anchor = ListInsert(t.doc.anchor, MakeItem("Old"), t.doc.settings.SortKeys);
        t.doc.currentFileName = tmp.path() + "/house.tav";
    }
    void TearDown() override { ASSERT_EQ(chdir(oldCwd.c_str()), 0); }
    std::string Path(const std::string& name) const { return tmp.path() + "/" + name; }

    TempDir tmp{"tavimo-sheet-columns"};
    std::string oldCwd;
    TestDocument t;
};

TEST_F(SheetCommandTest, TheQuestionStartsFromTheLastChoiceForTheSameHeader) {
    WriteFile(Path("mine.csv"), "Name,Price,Room\nLamp,15,Hall\n");
    WriteFile(Path("other.csv"), "Name,Price,Room,Colour\nPot,3,Kitchen,red\n");
    std::vector<std::vector<int>> seen;
    int answer = 0; // 0 accept as shown, 1 send Room to Place, 2 decline
    // Stands in for the dialog. It may edit the mapping in place, and its result says whether the
    // import goes on.
    auto ask = [&](const SpreadsheetSheet&, SpreadsheetMapping& m) {
        // Copied before the edit below, so the list holds what the user would be shown and not
        // what was chosen.
        seen.push_back(m.target);
        if (answer == 1) m.target[2] = kPlace;
        return answer != 2;
    };
    const std::vector<int> guessed = {kItem, kCost, kColumnLeaveOut};
    // The steps build on each other and must stay in this order. The first sends Room to Place,
    // the second is shown that choice again, and the third has one more column in its header and
    // so starts from the guesses. The fourth shows that the other file did not displace the choice
    // for the first header.
    const struct {
        const char* file;
        int answer;
        std::vector<int> shown;
        const char* place; // of the first record, null when nothing was imported
    } steps[] = {
        {"mine.csv", 1, guessed, "Hall"},
        {"mine.csv", 0, {kItem, kCost, kPlace}, "Hall"},
        {"other.csv", 0, {kItem, kCost, kColumnLeaveOut, kColumnLeaveOut}, ""},
        {"mine.csv", 2, {kItem, kCost, kPlace}, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.file);
        // Puts the document back to one old record, so each step shows its own effect. What the
        // command remembers about headers is left as it is.
        ListFreeAll(t.doc.anchor);
        t.doc.anchor = ListInsert(nullptr, MakeItem("Old"), t.doc.settings.SortKeys);
        // With unsaved changes the command would first offer to save them, and the scripted
        // answers do not provide for that question.
        t.doc.modified = false;
        t.ws.FileNext(Path(s.file));
        answer = s.answer;
        // Messages add up over the steps, so a declined import is checked by the count staying the
        // same.
        const size_t messages = t.ws.Messages().size();
        SpreadsheetImportCommand(t.ctx, ask);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), s.shown);
        // Declining leaves the old record in place and says nothing.
        if (!s.place) {
            EXPECT_STREQ(RecordField(t.doc.anchor, FieldId::Item), "Old");
            EXPECT_EQ(t.ws.Messages().size(), messages);
            continue;
        }
        EXPECT_STREQ(RecordField(ListFirst(t.doc.anchor), FieldId::Place), s.place);
        EXPECT_EQ(t.ws.Messages().back(), "1 record was read.");
    }
}

TEST_F(SheetCommandTest, KnownColumnsAskNothingAndUnguessableOnesAreRefused) {
    WriteFile(Path("known.csv"), "Item,Serial #\nLamp,1\n");
    WriteFile(Path("plain.csv"), "Camera,X1,125.00\n");
    int asked = 0;
    // Counts the call and accepts. An unwanted question would thus not stop the import and would
    // show in the count alone.
    auto ask = [&](const SpreadsheetSheet&, SpreadsheetMapping&) { return ++asked, true; };
    t.ws.FileNext(Path("known.csv"));
    SpreadsheetImportCommand(t.ctx, ask);
    EXPECT_STREQ(RecordField(t.doc.anchor, FieldId::Serial), "1");
    t.ws.FileNext(Path("plain.csv"));
    SpreadsheetImportCommand(t.ctx, ask);
    // Neither file leads to a question: in the first both columns are known, and the second has no
    // header to choose from.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(t.ws.Messages(),
              (std::vector<std::string>{"1 record was read.", SpreadsheetNoHeaderMessage()}));
    // The refused file leaves the record of the first import in the document.
    EXPECT_STREQ(RecordField(t.doc.anchor, FieldId::Item), "Lamp");
}

} // namespace
