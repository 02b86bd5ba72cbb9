/*
 * Checks the sums behind the value-of-assets figures. Records go into the document's list,
 * AssetsSum walks the viewed group and adds cost and value, each multiplied by the quantity, and
 * AssetsAmountText formats the sums. The tests cover odd quantity and amount texts, the choice of
 * group, empty input and sums large enough to show rounding errors.
 */
#include "views/Totals.h"

#include "db/TestRecords.h"
#include "support/TestDocument.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>

namespace {

class TotalsTest : public ::testing::Test {
  protected:
    // A record with Quantity, Cost (new) and Value (today); `group2` makes it a member of
    // group 2.
    InventoryRecord* Add(const char* quantity, const char* cost, const char* value,
                         bool group2 = false) {
        InventoryRecord* r = MakeRecord(
            {{10, quantity}, {2, cost}, {3, value}, {kFieldGroup1 + 1, group2 ? "1" : "0"}});
        doc.anchor = ListInsert(doc.anchor, r, doc.settings.SortKeys);
        return r;
    }
    // The walk moves doc.anchor to the last viewed record, so code after a call must not expect it
    // where it was.
    AssetsTotals Sum() { return AssetsSum(doc.anchor, doc.settings.ViewFlags); }
    std::string Label() const { return AssetsGroupLabel(doc.settings); }
    TestDocument td;
    Document& doc = td.doc;
};

TEST_F(TotalsTest, WeightedByQuantityCountedOnce) {
    Add("3", "10.50", "8");
    AssetsTotals t = Sum();
    EXPECT_DOUBLE_EQ(t.cost, 31.50);
    EXPECT_DOUBLE_EQ(t.value, 24.00);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(AssetsAmountText(t.cost), "       31.50");
    EXPECT_EQ(AssetsAmountText(t.value), "       24.00");
}

TEST_F(TotalsTest, QuantityAndAmountTexts) {
    struct Case {
        const char* text;
        // A text without a leading number, and zero as well, counts as one piece; a negative
        // quantity is kept.
        int quantity;
    } quantities[] = {{"", 1}, {"x", 1}, {"0", 1}, {"2 pieces", 2}, {"-2", -2}, {"12", 12}};
    for (const Case& c : quantities) EXPECT_EQ(AssetsQuantity(c.text), c.quantity) << c.text;
    // $12.00 begins with no number; a thousands separator ends the number.
    Add("", "$12.00", "1,200.00");
    Add("0", "n/a", ".5");
    // The quantity -1 turns the cost of 4 into -4, and the empty value adds nothing. The other two
    // costs read as 0, and the values give 1 + 0.5.
    Add("-1", "4", "");
    const AssetsTotals t = Sum();
    EXPECT_DOUBLE_EQ(t.cost, -4.0);
    EXPECT_DOUBLE_EQ(t.value, 1.5);
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(AssetsAmountText(t.cost), "       -4.00");
}

TEST_F(TotalsTest, TheViewedGroupAndItsLabel) {
    Add("1", "100", "90", true);
    Add("2", "5", "4");
    InventoryRecord* last = Add("1", "1", "1", true);
    Add("1", "7", "7");
    strcpy(doc.settings.GroupNames[1], "Garage");
    EXPECT_EQ(Label(), "All items in database");
    EXPECT_EQ(Sum().count, 4);
    doc.settings.ViewFlags[0] = 0;
    doc.settings.ViewFlags[2] = 1;
    EXPECT_EQ(Label(), "Garage");
    const AssetsTotals t = Sum();
    // The two members of group 2 give 100 + 1; the other records are left out of both sum and
    // count.
    EXPECT_DOUBLE_EQ(t.cost, 101);
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(doc.anchor, ViewLast(last, doc.settings.ViewFlags))
        << "the walk leaves the anchor on the last record";
}

TEST_F(TotalsTest, NothingToSumShowsZeros) {
    AssetsTotals t = Sum();
    EXPECT_EQ(AssetsAmountText(t.cost) + AssetsAmountText(t.value) + std::to_string(t.count),
              "        0.00        0.00"
              "0");
    Add("1", "5", "5");
    doc.settings.ViewFlags[0] = 0;
    doc.settings.ViewFlags[4] = 1; // group 4 has no member
    t = Sum();
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.cost, 0.0);
}

TEST_F(TotalsTest, LargeTotalsAreRightToTheCent) {
    // Single precision would show 12345679.00 here.
    Add("1", "12345678.91", "0.10");
    EXPECT_EQ(AssetsAmountText(Sum().cost), " 12345678.91");
    // 100 000 records of 0.10 and one large amount: a plain running sum drifts by cents.
    // Linked at once, in the order inserting them one by one gives.
    std::vector<InventoryRecord*> records = {doc.anchor};
    // The record is already in the vector, so it leaves its old list before ListBuild links it
    // into the new one.
    ListUnlink(doc.anchor);
    for (int i = 0; i < 100000; ++i)
        records.push_back(MakeRecord({{2, "0.10"}, {3, "9999999.99"}}));
    doc.anchor = ListBuild(records, doc.settings.SortKeys);
    const AssetsTotals t = Sum();
    EXPECT_EQ(t.count, 100001);
    // 100 000 times 0.10 is 10 000.00, added to 12345678.91. The new records have no quantity and
    // count once each.
    EXPECT_EQ(AssetsAmountText(t.cost), " 12355678.91");
    // At 15 characters this is wider than the usual 12, and the text grows instead of being cut.
    EXPECT_EQ(AssetsAmountText(t.value), "999999999000.10");
}

} // namespace
