#include "views/ValueLists.h"

#include "db/TestRecords.h"
#include "support/CurrentOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class ValueListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FreshState();
        ValueListsReset();
    }
    void TearDown() override {
        ValueListsReset();
        AppStateReset();
    }
};

TEST_F(ValueListsTest, KeepsDistinctNonEmptyTextsInByteOrder) {
    ValueList list;
    // "\x82" is CP437 e-acute: a byte above every ASCII letter.
    for (const char* t : {"Sony", "", "SONY", "acme", "Sony", "\x82lan", "Acme", "10", "9"})
        ValueListAdd(list, t);
    EXPECT_EQ(ValueListTexts(list), (Texts{"10", "9", "Acme", "SONY", "Sony", "acme", "\x82lan"}));
}

TEST_F(ValueListsTest, AnEntryHoldsAtMost35Characters) {
    ValueList list;
    const std::string longText(40, 'x');
    ValueListAdd(list, longText.c_str());
    ValueListAdd(list, std::string(35, 'x').c_str()); // the same entry once cut
    EXPECT_EQ(ValueListTexts(list), (Texts{std::string(35, 'x')}));
}

TEST_F(ValueListsTest, CollectTakesTheFourFieldsOfARecord) {
    InventoryRecord* r = MakeRecord(
        {{11, "1 year"}, {12, "Acme"}, {13, "P-100"}, {14, "Mutual"}, {0, "Camera"}, {1, "S"}});
    ValueListsCollect(r);
    EXPECT_EQ(ValueListTexts(ValueListOf(ValueListId::Warranty)), Texts{"1 year"});
    EXPECT_EQ(ValueListTexts(ValueListOf(ValueListId::Manufacturer)), Texts{"Acme"});
    EXPECT_EQ(ValueListTexts(ValueListOf(ValueListId::InsPolicy)), Texts{"P-100"});
    EXPECT_EQ(ValueListTexts(ValueListOf(ValueListId::InsCompany)), Texts{"Mutual"});
    RecordFree(r);
}

TEST_F(ValueListsTest, RefillCollectsEveryRecordWhateverTheViewAndNeverShrinks) {
    CurrentSettings().ViewFlags[0] = 0;
    CurrentSettings().ViewFlags[3] = 1; // group 3, which no record is in
    for (const char* maker : {"Globex", "Acme", "Initech"})
        App().anchor = ListInsert(App().anchor, MakeRecord({{0, "Item"}, {12, maker}}));
    ValueListsRefill(App().anchor);
    const Texts all{"Acme", "Globex", "Initech"};
    EXPECT_EQ(ValueListTexts(ValueListOf(ValueListId::Manufacturer)), all);
    // Another file replaces the records; the texts stay on offer.
    ListFreeAll(App().anchor);
    App().anchor = ListInsert(nullptr, MakeRecord({{0, "Item"}, {12, "Hooli"}}));
    ValueListsRefill(App().anchor);
    EXPECT_EQ(ValueListTexts(ValueListOf(ValueListId::Manufacturer)),
              (Texts{"Acme", "Globex", "Hooli", "Initech"}));
    EXPECT_TRUE(ValueListTexts(ValueListOf(ValueListId::Warranty)).empty());
}

} // namespace
