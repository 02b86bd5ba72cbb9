/*
 * Tests the sort order setup through its form alone, without a dialog: the form is opened or built
 * from keys, its flags are changed by hand, and it is accepted. The effects are then followed
 * through the document's keys, the two settings files, the order of the record list, the refill of
 * the table and the warnings. Opening rereads the global file, so a test that wants its own keys
 * to be seen writes them with GlobalFileFromCurrent first.
 */
#include "settings/SortOrderSetup.h"

#include "settings/SetupFixture.h"

namespace {

class SortOrderSetupTest : public SetupTest {};

// The key each column of a form stands for: its first checked button, 0 for none.
std::vector<int> Keys(const SortOrderForm& form) {
    std::vector<int> keys;
    for (const auto& column : form.checked) {
        int key = 0;
        // Counting down lets the lowest checked key win, as the last one assigned; flag k - 1
        // belongs to key k.
        for (int k = 12; k >= 1; --k)
            if (column[k - 1]) key = k;
        keys.push_back(key);
    }
    return keys;
}

TEST_F(SortOrderSetupTest, OpeningRereadsTheGlobalFileAndChecksEachKeysButton) {
    doc.settings.SortKeys[0] = 10;
    doc.settings.SortKeys[1] = 11;
    doc.settings.SortKeys[2] = 0;
    GlobalFileFromCurrent();
    doc.settings.SortKeys[0] = 4; // not written: the file wins
    EXPECT_EQ(Keys(SortOrderSetupOpen(ctx)), (std::vector<int>{10, 11, 0}));

    struct Case {
        int keys[3];
        std::vector<int> shown;
    };
    // Keys 1 and 12 are the ends of the range that has buttons; 13, -1 and 0 lie outside it and
    // check nothing. One key may also stand in all three columns, since the columns do not exclude
    // each other.
    for (const Case& c :
         {Case{{1, 12, 5}, {1, 12, 5}}, Case{{13, -1, 0}, {0, 0, 0}}, Case{{7, 7, 7}, {7, 7, 7}}}) {
        const SortOrderForm form = SortOrderFormFrom(c.keys);
        EXPECT_EQ(Keys(form), c.shown);
        for (const auto& column : form.checked) {
            // Keys reports one key even for a column with several flags set, so the flags are
            // counted separately.
            int checked = 0;
            for (bool b : column) checked += b;
            EXPECT_LE(checked, 1);
        }
    }
}

TEST_F(SortOrderSetupTest, AcceptStoresWritesBothFilesResortsAndRefills) {
    // ListInsert places each record by the current keys and returns the anchor to keep. With Item
    // as primary key the list starts as Apple, Bell, Cat.
    for (const char* item : {"Cat", "Apple", "Bell"})
        doc.anchor =
            ListInsert(doc.anchor, MakeRecord({{0, item}, {1, item + 1}}), doc.settings.SortKeys);
    doc.currentRow = 2;
    // Serial # (the Item without its first letter) as primary key: ell, pple, at.
    SortOrderForm form = SortOrderFormFrom(doc.settings.SortKeys);
    // The form is plain flags and nothing clears the old choice when another is set, so the test
    // does it. Left set, key 1 would be checked along with key 2.
    form.checked[0][0] = false;
    form.checked[0][1] = true;
    SortOrderSetupAccept(ctx, form);

    EXPECT_EQ(doc.settings.SortKeys[0], 2);
    EXPECT_EQ(doc.settings.SortKeys[1], 2);
    EXPECT_EQ(doc.settings.SortKeys[2], 3);
    // By Serial # the order is at, ell, pple, which puts Cat first and Apple last.
    EXPECT_EQ(Items(doc.anchor), (std::vector<std::string>{"Cat", "Bell", "Apple"}));
    EXPECT_EQ(doc.anchor, ListFirst(doc.anchor));
    for (const std::string& path : {Global(), Own()})
        EXPECT_EQ(Line(path, 3), "1 0 0 0 0 0 1 2 2 3 0 1 0") << path;
    EXPECT_EQ(Line(Global(), 1), tmp.path() + "/house.tav");
    // The command refills the table; the refill keeps the current row as it was.
    ASSERT_EQ(view.fills, 1);
    EXPECT_EQ(view.rows.size(), 3u);
    // The row number is kept, not the record: row 2 held Cat before the resort and holds Apple
    // after it.
    EXPECT_EQ(doc.currentRow, 2);
    EXPECT_EQ(view.selection, 2);
    EXPECT_TRUE(ws.Messages().empty());
}

TEST_F(SortOrderSetupTest, AColumnWithNoCheckedButtonKeepsItsKeyEvenOutOfRange) {
    doc.settings.SortKeys[1] = 0;
    doc.settings.SortKeys[2] = 14;
    GlobalFileFromCurrent();
    // Neither 0 nor 14 has a button, so both columns come up empty. Accepting such a column must
    // leave the stored key alone instead of setting it to 0.
    SortOrderForm form = SortOrderSetupOpen(ctx);
    SortOrderSetupAccept(ctx, form);
    EXPECT_EQ(doc.settings.SortKeys[0], 1);
    EXPECT_EQ(doc.settings.SortKeys[1], 0);
    EXPECT_EQ(doc.settings.SortKeys[2], 14);
    EXPECT_EQ(Line(Global(), 3), "1 0 0 0 0 0 1 1 0 14 0 1 0");
}

TEST_F(SortOrderSetupTest, TheSameKeyThriceSortsByItsTextAlone) {
    for (const char* item : {"b", "B", "a", ""})
        doc.anchor =
            ListInsert(doc.anchor, MakeRecord({{0, item}, {1, "z"}}), doc.settings.SortKeys);
    // The braces clear every flag, so key 1 becomes the one choice in each column.
    SortOrderForm form{};
    for (auto& column : form.checked) column[0] = true;
    SortOrderSetupAccept(ctx, form);
    // The comparison is by character code: the empty text comes first, and "B" comes before "a"
    // because capitals precede small letters in ASCII.
    EXPECT_EQ(Items(doc.anchor), (std::vector<std::string>{"", "B", "a", "b"}));
    char key[kSortKeyMax + 1];
    SortKeyBuild(ListLast(doc.anchor), doc.settings.SortKeys, key);
    // The text "b" of the last record is joined once per column, with nothing in between.
    EXPECT_STREQ(key, "bbb");
}

TEST_F(SortOrderSetupTest, DatePurchasedOrdersByYearMonthThenDayAsText) {
    struct {
        const char *item, *day, *month, *year;
    } dates[] = {{"d", "5", "Mar", "1994"},
                 {"b", "15", "Mar", "1994"},
                 {"a", "1", "Dec", "1993"},
                 {"e", "1", "May", "1994"},
                 {"f", "1", "Bad", "1994"}};
    for (const auto& d : dates)
        doc.anchor =
            ListInsert(doc.anchor, MakeRecord({{0, d.item}, {4, d.day}, {5, d.month}, {6, d.year}}),
                       doc.settings.SortKeys);
    SortOrderForm form = SortOrderFormFrom(doc.settings.SortKeys);
    form.checked[0][0] = false;
    form.checked[0][4] = true;
    SortOrderSetupAccept(ctx, form);
    // 1993 precedes 1994 although December is the later month. Days compare as text, so "15" comes
    // before "5" and b before d. The unknown month "Bad" sorts after May, where an alphabetical
    // order would put it first.
    EXPECT_EQ(Items(doc.anchor), (std::vector<std::string>{"a", "b", "d", "e", "f"}));
}

TEST_F(SortOrderSetupTest, AnEmptyDatabaseGetsItsFilesWrittenAndAnEmptyTable) {
    SortOrderSetupAccept(ctx, SortOrderSetupOpen(ctx));
    EXPECT_EQ(doc.anchor, nullptr);
    EXPECT_TRUE(Exists(Global()));
    EXPECT_TRUE(Exists(Own()));
    EXPECT_EQ(view.fills, 1);
    EXPECT_TRUE(view.rows.empty());
}

TEST_F(SortOrderSetupTest, AnUntitledDatabaseWritesTavCnfOnlyAndAFailedWriteIsReported) {
    doc.settingsPath.clear();
    doc.currentFileName.clear();
    SortOrderSetupAccept(ctx, SortOrderSetupOpen(ctx));
    EXPECT_TRUE(Exists(Global()));
    EXPECT_FALSE(Exists(Own()));
    EXPECT_TRUE(ws.Messages().empty());

    // A database settings file that cannot be written is named in a warning; tav.cnf is
    // still written first.
    doc.settingsPath = tmp.path() + "/missing/house.cnf";
    // Deleted so that finding it again proves the second Accept wrote it, although the other
    // file's folder does not exist and that write fails.
    unlink(Global().c_str());
    SortOrderSetupAccept(ctx, SortOrderSetupOpen(ctx));
    EXPECT_TRUE(Exists(Global()));
    ASSERT_EQ(ws.Of("warning").size(), 1u);
    EXPECT_NE(ws.Of("warning")[0].text.find("missing/house.cnf"), std::string::npos);
}

} // namespace
