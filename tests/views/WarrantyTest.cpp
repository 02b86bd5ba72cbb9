/*
 * Exercises warranty reading, end dates, ages and the two Search lists, from a single text up to
 * whole record lists. Table-driven tests pass each case through one function and name the failing
 * case in the message, while the list tests build records, run the walk and compare the rows'
 * texts in order. The date-dependent tests pass a fixed 4 Jan 2027 as today, so their results do
 * not depend on the clock. Each test frees the records it makes, singly through a guard or
 * together with their list.
 */
#include "views/Warranty.h"
#include "views/ItemProof.h"

#include "db/TestRecords.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Fills fields 4, 5 and 6 with day, month and year as texts, so a case can leave one empty or give
// an impossible date, and field 11 with the warranty. The caller must free the record, either
// directly or with the list it joins.
InventoryRecord* Bought(const char* day, const char* month, const char* year,
                        const char* warranty = "") {
    return MakeRecord({{4, day}, {5, month}, {6, year}, {11, warranty}});
}

// Frees its record when the scope ends, which in a loop is once per case. A record needs exactly
// one guard, because each destructor frees the pointer it holds.
struct Freed {
    InventoryRecord* r;
    ~Freed() { RecordFree(r); }
};

} // namespace

TEST(WarrantyTest, TheWarrantyTextIsReadAsItsLongestPeriod) {
    const struct {
        const char* text;
        WarrantyKind kind;
        // Years are held as months and weeks as days, so "1.5 years" is 18 months and "six weeks"
        // is 6 * 7 = 42 days. Both stay 0 for every kind but Period.
        int months, days;
    } cases[] = {
        {"5 years", WarrantyKind::Period, 60, 0},
        {"18 months", WarrantyKind::Period, 18, 0},
        {"2 yrs", WarrantyKind::Period, 24, 0},
        {"2yrs", WarrantyKind::Period, 24, 0},
        {"90 days", WarrantyKind::Period, 0, 90},
        {"1 year parts, 3 years labour", WarrantyKind::Period, 36, 0},
        {"3 years labour, 1 year parts", WarrantyKind::Period, 36, 0},
        {"13 months or 1 year", WarrantyKind::Period, 13, 0},
        {"2-Year Limited", WarrantyKind::Period, 24, 0},
        {"six weeks", WarrantyKind::Period, 0, 42},
        {"1.5 years", WarrantyKind::Period, 18, 0},
        {"a year", WarrantyKind::Period, 12, 0},
        {"Lifetime", WarrantyKind::Lifetime, 0, 0},
        {"limited LIFETIME warranty", WarrantyKind::Lifetime, 0, 0},
        {"", WarrantyKind::None, 0, 0},
        {"   ", WarrantyKind::None, 0, 0},
        {"None", WarrantyKind::None, 0, 0},
        {"no warranty", WarrantyKind::None, 0, 0},
        {"0 days", WarrantyKind::None, 0, 0},
        {"manufacturer's", WarrantyKind::Unreadable, 0, 0},
        {"until Christmas", WarrantyKind::Unreadable, 0, 0},
        {"5", WarrantyKind::Unreadable, 0, 0},
    };
    // Where a text names two periods the longer wins in either order: 1 year and 3 years give 36
    // months both ways round. A number without a unit is unreadable, while a period of zero length
    // counts as no warranty.
    for (const auto& c : cases) {
        const WarrantyPeriod p = WarrantyRead(c.text);
        EXPECT_EQ(p.kind, c.kind) << c.text;
        EXPECT_EQ(p.months, c.months) << c.text;
        EXPECT_EQ(p.days, c.days) << c.text;
    }
}

TEST(WarrantyTest, EndDatesCountFromThePurchaseDate) {
    const CivilDate today{2027, 1, 4};
    const struct {
        const char *day, *month, *year, *warranty;
        const char* text; // what the list and the report say
        // The end date minus today, negative once the warranty has ended. It is also 0 where there
        // is no end date to count to, so 0 means "ends today" only together with a dated period.
        long daysLeft;
    } cases[] = {
        {"12", "Mar", "2019", "1 year", "ended 12 Mar 2020", -2489},
        {"4", "Jan", "2025", "2 years", "ends today", 0},
        {"5", "Jan", "2025", "2 years", "ends 5 Jan 2027", 1},
        // Leap days: a year on from 29 Feb is 28 Feb; 29 Feb is reached in a leap year.
        {"29", "Feb", "2024", "1 year", "ended 28 Feb 2025", -675},
        {"29", "Feb", "2024", "4 years", "ends 29 Feb 2028", 421},
        {"31", "Aug", "2026", "6 months", "ends 28 Feb 2027", 55},
        {"30", "Dec", "2026", "90 days", "ends 30 Mar 2027", 85},
        // No day: the first of the month; a month by its number.
        {"", "Jun", "2026", "18 months", "ends 1 Dec 2027", 331},
        {"3", "7", "2026", "1 yr", "ends 3 Jul 2027", 180},
        {"", "", "2026", "1 year", "no purchase date to count from", 0},
        {"31", "Feb", "2026", "1 year", "no purchase date to count from", 0},
        {"0", "Feb", "2026", "1 year", "no purchase date to count from", 0},
        {"3", "mar", "2026", "1 year", "ends 3 Mar 2027", 58},
        {"1", "Jan", "2020", "Lifetime", "lifetime (never ends)", 0},
        {"1", "Jan", "2020", "ask shop", "not understood: ask shop", 0},
    };
    for (const auto& c : cases) {
        Freed r{Bought(c.day, c.month, c.year, c.warranty)};
        const WarrantyState w = RecordWarranty(r.r, today);
        // The raw warranty text is passed along with the state because an unreadable one is quoted
        // back, as in "not understood: ask shop".
        EXPECT_EQ(WarrantyStateText(w, c.warranty), c.text) << c.day << c.month << c.year;
        EXPECT_EQ(w.daysLeft, c.daysLeft) << c.day << c.month << c.year;
    }
    // The two conversions must undo each other, tried here on a leap day; day number 0 is 1 Jan
    // 1970.
    EXPECT_EQ(CivilFromDays(DaysFromCivil({2000, 2, 29})), (CivilDate{2000, 2, 29}));
    EXPECT_EQ(DaysFromCivil({1970, 1, 1}), 0);
}

TEST(WarrantyTest, AgeInYearsAndMonths) {
    const CivilDate today{2027, 1, 4};
    const struct {
        CivilDate bought;
        // Only completed months count: from 5 Jan 2026 to 4 Jan 2027 is one day short of twelve,
        // hence "11 months". Below one full month the age is given in days, so 5 Dec to 4 Jan is
        // "30 days".
        const char* age;
    } cases[] = {
        {{2019, 3, 12}, "7 years 9 months"},  {{2026, 1, 4}, "1 year"},
        {{2026, 1, 5}, "11 months"},          {{2026, 12, 4}, "1 month"},
        {{2026, 12, 5}, "30 days"},           {{2027, 1, 3}, "1 day"},
        {{2027, 1, 4}, "bought today"},       {{2027, 2, 1}, "bought after the report's date"},
        {{2024, 2, 29}, "2 years 10 months"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgeText(c.bought, today), c.age) << CivilDateIso(c.bought);
}

TEST(WarrantyTest, TheListHoldsWhatEndsWithinTheDaysOrHasEndedByEndDate) {
    InventoryRecord* list = nullptr;
    auto add = [&list](const char* item, const char* day, const char* month, const char* year,
                       const char* warranty) {
        InventoryRecord* r = Bought(day, month, year, warranty);
        RecordFieldSet(r, 0, item);
        // The insertion may put the new record anywhere in the sort order, so the anchor it
        // returns replaces the old one each time.
        list = ListInsert(list, r, DefaultSettings().SortKeys);
    };
    // Against 4 Jan 2027, B ends in 16 days, E ends today and C ended in 2021. A runs until 2031,
    // D cannot be read and H has no date to count from; F has no warranty and G never ends.
    add("A far", "1", "Jan", "2026", "5 years");
    add("B soon", "20", "Jan", "2025", "2 years");
    add("C ended", "1", "Jan", "2020", "1 year");
    add("D odd", "1", "Jan", "2020", "ask shop");
    add("E today", "4", "Jan", "2026", "1 year");
    add("F none", "1", "Jan", "2020", "");
    add("G life", "1", "Jan", "2020", "Lifetime");
    add("H undated", "", "", "", "1 year");
    const CivilDate today{2027, 1, 4};
    std::vector<std::string> items;
    for (const WarrantyRow& w :
         WarrantiesEnding(ListFirst(list), DefaultSettings().ViewFlags, today, 30))
        items.push_back(ListItemText(w.record));
    // Dated rows come first by end date, then the unreadable and undated ones in list order. A, F
    // and G are left out.
    EXPECT_EQ(items,
              (std::vector<std::string>{"C ended", "E today", "B soon", "D odd", "H undated"}));
    // The count leaves out what has already ended, so C is not in it: E at 0 days and B at 16 make
    // two. With a limit of 15 days B drops out as well.
    EXPECT_EQ(WarrantiesEndingSoon(ListFirst(list), today, 30), 2);
    EXPECT_EQ(WarrantiesEndingSoon(ListFirst(list), today, 15), 1);
    ListFreeAll(list);
}

TEST(ItemProofTest, EachKindOfProofAndTheListOfThoseLackingIt) {
    TempDir tmp("tavimo-proof");
    Settings s = DefaultSettings();
    snprintf(s.MediaDirectory, sizeof s.MediaDirectory, "%s", tmp.path().c_str());
    // The files hold just "x", so a photo or receipt is recognised here without valid picture or
    // PDF content.
    for (const char* name : {"tv.jpg", "tv-receipt.pdf", "lamp.jpg", "bill.pdf", "rug-receipt.jpg"})
        WriteFile(tmp.path() + "/" + name, "x");
    InventoryRecord* list = nullptr;
    auto add = [&list](std::initializer_list<std::pair<int, const char*>> f) {
        list = ListInsert(list, MakeRecord(f), DefaultSettings().SortKeys);
    };
    // Tv has all four proofs and so must not appear among the rows.
    add({{0, "Tv"}, {1, "S1"}, {4, "1"}, {5, "Jan"}, {6, "2020"}, {kFieldPhoto, "tv.jpg"}});
    add({{0, "Lamp"}, {kFieldPhoto, "lamp.jpg"}});
    add({{0, "Bill"}, {1, "S2"}, {5, "Jan"}, {6, "2020"}, {kFieldPhoto, "bill.pdf"}});
    // A serial number of one space counts as none, and a Photo naming a file that is not there
    // proves nothing.
    add({{0, "Gone"}, {1, " "}, {kFieldPhoto, "gone.jpg"}});
    add({{0, "Rug"}, {1, "S3"}, {5, "Jan"}, {6, "2020"}, {kFieldPhoto, "rug.jpg"}});
    PhotoFolderIndex index;
    const ItemFilesPlace place{&s, "", ""};
    std::vector<std::string> rows;
    for (const ProofLackRow& row :
         ItemsLackingProof(ListFirst(list), DefaultSettings().ViewFlags, place, index))
        rows.push_back(ListItemText(row.record) + ": " + ProofLackText(row.proof));
    // The rows follow the list's sort order, not the order in which the records were added.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        // A PDF as the Photo is a receipt, not a photo.
                        "Bill: no photo",
                        "Gone: no photo, no serial number, no purchase date, no receipt",
                        "Lamp: no serial number, no purchase date, no receipt",
                        // A missing Photo with a receipt of its stem.
                        "Rug: no photo",
                    }));
    // One read of the folder serves all five records.
    EXPECT_EQ(index.reads, 1);
    ListFreeAll(list);
}
