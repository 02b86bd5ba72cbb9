#include "views/ValueLists.h"

#include "db/TestRecords.h"
#include "support/TestDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class ValueListsTest : public ::testing::Test {
  protected:
    ValueList& Of(ValueListId id) { return ValueListOf(doc.lists, id); }
    TestDocument t;
    Document& doc = t.doc;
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
    ValueListsCollect(doc.lists, r);
    EXPECT_EQ(ValueListTexts(Of(ValueListId::Warranty)), Texts{"1 year"});
    EXPECT_EQ(ValueListTexts(Of(ValueListId::Manufacturer)), Texts{"Acme"});
    EXPECT_EQ(ValueListTexts(Of(ValueListId::InsPolicy)), Texts{"P-100"});
    EXPECT_EQ(ValueListTexts(Of(ValueListId::InsCompany)), Texts{"Mutual"});
    RecordFree(r);
}

// Texts added between asks are put in order among those already in order, however the
// adds and asks take turns, and a text asked for stays listed once.
TEST_F(ValueListsTest, AsksBetweenAddsKeepEachTextOnceInOrder) {
    ValueList list;
    EXPECT_TRUE(ValueListTexts(list).empty());
    std::mt19937 rng(5);
    std::set<std::string> want;
    for (int i = 0; i < 2000; ++i) {
        std::string t = std::to_string(rng() % 900) + std::string(rng() % 4, '\x82');
        ValueListAdd(list, t.c_str());
        want.insert(t);
        if (rng() % 50 == 0 || i == 1999) {
            SCOPED_TRACE(i);
            ASSERT_EQ(ValueListTexts(list), Texts(want.begin(), want.end()));
        }
    }
    EXPECT_EQ(ValueListTexts(list), Texts(want.begin(), want.end()));
}

// Two texts of one hash, the shorter the longer's beginning, are two entries in either order
// of arrival: a slot holds a text only when its length matches too.
TEST_F(ValueListsTest, TextsOfOneHashAreTwoEntries) {
    const Texts pair{"P-159270514", "P-159270514s"};
    for (bool shorterFirst : {true, false}) {
        SCOPED_TRACE(shorterFirst);
        ValueList list;
        for (int k = 0; k < 2; ++k)
            ValueListAdd(list, pair[(k == 0) == shorterFirst ? 0 : 1].c_str());
        EXPECT_EQ(ValueListTexts(list), pair);
        // The two still share one hash, as the test needs.
        std::set<uint32_t> hashes;
        for (const ValueList::Slot& s : list.hashed)
            if (s.text != 0) hashes.insert(s.hash);
        EXPECT_EQ(hashes.size(), 1u);
    }
}

// Many texts, so that the lists grow many times: every length up to a field's 32 bytes,
// texts that share a beginning or differ only in their last byte or their length, bytes
// above 127, and fields that hold old bytes after their terminator (as a shorter text
// written over a longer one leaves them). A text reached through a record and the same text
// given alone are one entry.
TEST_F(ValueListsTest, ManyTextsAreEachListedOnceInByteOrder) {
    std::mt19937 rng(11);
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string t = std::string(rng() % 3 == 0 ? "Same beginning, many bytes " : "") +
                        std::to_string(rng() % 700);
        if (rng() % 5 == 0) t += '\x82';
        if (rng() % 7 == 0) t += std::string(rng() % 8, 'x');
        texts.push_back(t.substr(0, 1 + rng() % 32));
    }
    std::set<std::string> expected[kValueListCount];
    InventoryRecord* first = nullptr;
    for (size_t i = 0; i < texts.size(); ++i) {
        const int list = static_cast<int>(i % kValueListCount);
        const int field = 11 + list; // Warranty, Manufacturer, Ins Policy #, Ins Company
        if (i % 3 == 0) {
            ValueListAdd(Of(static_cast<ValueListId>(list)), texts[i].c_str());
        } else {
            InventoryRecord* r = RecordAlloc();
            RecordClear(r);
            // Old bytes after the text: a longer text first, then this one over it.
            RecordFieldSet(r, field, (texts[i] + "OLD BYTES BEYOND THE END").c_str());
            RecordFieldSet(r, field, texts[i].c_str());
            first = ListInsert(first, r, doc.settings.SortKeys);
        }
        expected[list].insert(texts[i]);
    }
    doc.anchor = first;
    ValueListsRefill(doc.lists, doc.anchor);
    for (int l = 0; l < kValueListCount; ++l) {
        SCOPED_TRACE(l);
        const Texts want(expected[l].begin(), expected[l].end());
        EXPECT_EQ(ValueListTexts(Of(static_cast<ValueListId>(l))), want);
        // And each is held by one slot of the hashed table, whatever bytes followed it.
        const auto& hashed = Of(static_cast<ValueListId>(l)).hashed;
        EXPECT_EQ(
            std::count_if(hashed.begin(), hashed.end(), [](const auto& s) { return s.text != 0; }),
            static_cast<std::ptrdiff_t>(want.size()));
        // Each text again, alone and through the records: nothing changes.
        for (const std::string& t : want) ValueListAdd(Of(static_cast<ValueListId>(l)), t.c_str());
        ValueListsRefill(doc.lists, doc.anchor);
        EXPECT_EQ(ValueListTexts(Of(static_cast<ValueListId>(l))), want);
    }
}

// Texts for the four lists of `n` records: a few that repeat in every list, many distinct
// ones in the third (as policy numbers are), lengths up to a field's 32 bytes.
std::vector<InventoryRecord*> ListRecords(int n, unsigned seed, std::set<std::string> (&want)[4]) {
    std::mt19937 rng(seed);
    std::vector<InventoryRecord*> records;
    for (int i = 0; i < n; ++i) {
        InventoryRecord* r = RecordAlloc();
        RecordClear(r);
        for (int l = 0; l < kValueListCount; ++l) {
            std::string t = l == 2 ? "P-" + std::to_string(rng() % 30000)
                                   : std::string(1 + rng() % 3, static_cast<char>('A' + l)) +
                                         std::to_string(rng() % 7);
            if (rng() % 9 == 0) t += std::string(rng() % 30, '\x82');
            t = t.substr(0, 32);
            if (rng() % 11 == 0) t.clear(); // an empty field lists nothing
            RecordFieldSet(r, 11 + l, t.c_str());
            if (!t.empty()) want[l].insert(t);
        }
        records.push_back(r);
    }
    return records;
}

// A long list has each of its four lists collected on a thread of its own: the lists hold
// what collecting record by record gives, taken from the list or from a set of records.
TEST_F(ValueListsTest, ALongListIsCollectedAsRecordByRecord) {
    std::set<std::string> want[kValueListCount];
    std::vector<InventoryRecord*> records = ListRecords(40000, 3, want);
    ValueListSet set;
    ValueListSetCollect(records, set);
    doc.anchor = ListBuild(records, doc.settings.SortKeys);
    ValueListsRefill(doc.lists, doc.anchor);
    for (int l = 0; l < kValueListCount; ++l) {
        SCOPED_TRACE(l);
        const Texts expected(want[l].begin(), want[l].end());
        EXPECT_EQ(ValueListTexts(Of(static_cast<ValueListId>(l))), expected);
        EXPECT_EQ(ValueListTexts(set.lists[l]), expected);
    }
}

// The lists of an import's records join the process-wide ones (taken over where those are
// empty, merged where not) and spare the refill that follows; once any list has changed, a
// refill collects again.
TEST_F(ValueListsTest, ATakenSetJoinsTheListsAndSparesTheRefillThatFollows) {
    for (int n : {300, 40000}) {
        SCOPED_TRACE(n);
        doc.lists = ValueLists{};
        ValueListAdd(Of(ValueListId::Warranty), "AA1");    // also in the records
        ValueListAdd(Of(ValueListId::Warranty), "Zz old"); // only here
        std::set<std::string> want[kValueListCount];
        want[0].insert("Zz old");
        std::vector<InventoryRecord*> records = ListRecords(n, 5, want);
        ValueListSet set;
        ValueListSetCollect(records, set);
        InventoryRecord* first = ListBuild(records, doc.settings.SortKeys);
        ListFreeAll(doc.anchor);
        doc.anchor = first;
        ValueListsTake(doc.lists, set, first);
        for (int l = 0; l < kValueListCount; ++l) {
            EXPECT_EQ(ValueListTexts(Of(static_cast<ValueListId>(l))),
                      Texts(want[l].begin(), want[l].end()))
                << l;
            EXPECT_TRUE(ValueListTexts(set.lists[l]).empty()) << l;
        }
        // A text that only a refill could find (written into a record behind the list's
        // back) stays unfound: the refill right after the take collects nothing.
        RecordFieldSet(ListFirst(first), 12, "Behind the back");
        ValueListsRefill(doc.lists, doc.anchor);
        const Texts makers = ValueListTexts(Of(ValueListId::Manufacturer));
        EXPECT_EQ(std::count(makers.begin(), makers.end(), "Behind the back"), 0);
        // After a change of the list, the next refill collects every record again.
        doc.anchor = ListInsert(doc.anchor, MakeRecord({{0, "New"}, {12, "Newcomer"}}),
                                doc.settings.SortKeys);
        ValueListsRefill(doc.lists, doc.anchor);
        const Texts now = ValueListTexts(Of(ValueListId::Manufacturer));
        EXPECT_EQ(std::count(now.begin(), now.end(), "Behind the back"), 1);
        EXPECT_EQ(std::count(now.begin(), now.end(), "Newcomer"), 1);
    }
}

TEST_F(ValueListsTest, RefillCollectsEveryRecordWhateverTheViewAndNeverShrinks) {
    doc.settings.ViewFlags[0] = 0;
    doc.settings.ViewFlags[3] = 1; // group 3, which no record is in
    for (const char* maker : {"Globex", "Acme", "Initech"})
        doc.anchor =
            ListInsert(doc.anchor, MakeRecord({{0, "Item"}, {12, maker}}), doc.settings.SortKeys);
    ValueListsRefill(doc.lists, doc.anchor);
    const Texts all{"Acme", "Globex", "Initech"};
    EXPECT_EQ(ValueListTexts(Of(ValueListId::Manufacturer)), all);
    // Another file replaces the records; the texts stay on offer.
    ListFreeAll(doc.anchor);
    doc.anchor =
        ListInsert(nullptr, MakeRecord({{0, "Item"}, {12, "Hooli"}}), doc.settings.SortKeys);
    ValueListsRefill(doc.lists, doc.anchor);
    EXPECT_EQ(ValueListTexts(Of(ValueListId::Manufacturer)),
              (Texts{"Acme", "Globex", "Hooli", "Initech"}));
    EXPECT_TRUE(ValueListTexts(Of(ValueListId::Warranty)).empty());
}

} // namespace
