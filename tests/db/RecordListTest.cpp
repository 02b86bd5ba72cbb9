#include "db/RecordList.h"

#include "db/DatabaseFile.h"
#include "db/ListHead.h"
#include "db/RecordPool.h"
#include "db/ReferenceList.h"
#include "db/TestRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

namespace {

using Strings = std::vector<std::string>;

class RecordListTest : public ::testing::Test {
  protected:
    void SetUp() override { SettingsSetDefaults(s); }
    void TearDown() override { ListFreeAll(anchor); }
    void Insert(InventoryRecord* r) { anchor = ListInsert(anchor, r, s.SortKeys); }
    InventoryRecord* anchor = nullptr;
    Settings s{};
};

TEST_F(RecordListTest, InsertKeepsKeyOrderAndReturnsFirst) {
    InventoryRecord* b = MakeItem("B");
    EXPECT_EQ(ListInsert(nullptr, b, s.SortKeys), b);
    anchor = b;
    Insert(MakeItem("D"));
    InventoryRecord* a = MakeItem("A");
    Insert(a);
    EXPECT_EQ(anchor, a);
    Insert(MakeItem("C"));
    EXPECT_EQ(Items(anchor), (Strings{"A", "B", "C", "D"}));
    EXPECT_EQ(RecordField(ListLast(a), FieldId::Item), std::string("D"));
    EXPECT_EQ(ListPrev(a), nullptr);
    EXPECT_EQ(ListNext(ListLast(a)), nullptr);
}

TEST_F(RecordListTest, EqualKeysAreHeldFirstThenNewestFirst) {
    for (const char* serial : {"A", "B", "C", "D"}) Insert(MakeRecord({{0, "X"}, {12, serial}}));
    auto order = [&] {
        std::string o;
        for (InventoryRecord* r = ListFirst(anchor); r; r = r->next)
            o += RecordField(r, FieldId::Manufacturer);
        return o;
    };
    s.SortKeys[0] = 1; // Item only: Serial # is empty for all and Cost too
    EXPECT_EQ(order(), "ADCB");
    // A re-sort consumes the list in its order, so the ties come out as they went in: the
    // first stays, the others reverse once more.
    anchor = ListResort(anchor, s.SortKeys);
    EXPECT_EQ(order(), "ABCD");
}

TEST_F(RecordListTest, KeyTextOrdering) {
    struct Case {
        const char* name;
        int keys[3];
        std::vector<std::vector<std::pair<int, const char*>>> records; // inserted in order
        Strings expected;                                              // by Item
    };
    const Case cases[] = {
        {"keys are not separated",
         {1, 2, 0},
         {{{0, "AB"}, {1, "Z"}}, {{0, "ABC"}, {1, "A"}}},
         {"ABC", "AB"}},
        {"empty, upper, lower",
         {1, 0, 0},
         {{{0, "apple"}}, {{0, "Zebra"}}, {{0, ""}}},
         {"", "Zebra", "apple"}},
        {"money sorts as text",
         {3, 0, 0},
         {{{0, "c"}, {2, "9.99"}}, {{0, "b"}, {2, "25.00"}}, {{0, "a"}, {2, "100.00"}}},
         {"a", "b", "c"}},
        {"day as text, bad month after Dec",
         {5, 0, 0},
         {{{0, "5Mar"}, {4, "5"}, {5, "Mar"}, {6, "1994"}},
          {{0, "15Mar"}, {4, "15"}, {5, "Mar"}, {6, "1994"}},
          {{0, "bad"}, {4, "1"}, {5, "mar"}, {6, "1994"}},
          {{0, "Dec"}, {4, "31"}, {5, "Dec"}, {6, "1994"}}},
         {"15Mar", "5Mar", "Dec", "bad"}},
        {"key outside 1..12 adds nothing",
         {1, 99, 2},
         {{{0, "A"}, {1, "2"}}, {{0, "A"}, {1, "1"}}},
         {"A", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFreeAll(anchor);
        for (int k = 0; k < 3; ++k) s.SortKeys[k] = c.keys[k];
        for (const auto& fields : c.records) {
            InventoryRecord* r = RecordAlloc();
            RecordClear(r);
            for (const auto& [i, t] : fields) RecordFieldSet(r, i, t);
            Insert(r);
        }
        EXPECT_EQ(Items(anchor), c.expected);
    }
    // The third case's second key: serial "1" before "2".
    EXPECT_STREQ(RecordField(ListFirst(anchor), FieldId::Serial), "1");
}

TEST_F(RecordListTest, SortKeyTextAndMonthNumber) {
    s.SortKeys[0] = 5;
    s.SortKeys[1] = 1;
    s.SortKeys[2] = 12;
    InventoryRecord* r = MakeRecord({{4, "5"}, {5, "Mar"}, {6, "1994"}});
    char key[kSortKeyMax + 1];
    EXPECT_EQ(SortKeyBuild(r, s.SortKeys, key), 9);
    EXPECT_STREQ(key, "1994035  "); // empty Item and Description each count as one space
    RecordClear(r);
    SortKeyBuild(r, s.SortKeys, key);
    EXPECT_STREQ(key, "99  "); // an empty date is year "", month "99", day ""
    RecordFree(r);
    EXPECT_STREQ(MonthNumber("Jan"), "01");
    EXPECT_STREQ(MonthNumber("Dec"), "12");
    EXPECT_STREQ(MonthNumber("JAN"), "99");
    EXPECT_STREQ(MonthNumber(""), "99");
}

TEST_F(RecordListTest, ViewWalksFollowTheViewedGroup) {
    const char* g3[] = {"1", "0", "", "1", "2"};
    for (int i = 0; i < 5; ++i) {
        std::string item(1, static_cast<char>('A' + i));
        Insert(MakeRecord({{0, item.c_str()}, {kFieldGroup1 + 2, g3[i]}}));
    }
    InventoryRecord* a = ListFirst(anchor);
    InventoryRecord* d = a->next->next->next;
    EXPECT_EQ(ListCount(anchor), 5);
    EXPECT_EQ(ViewFirst(d, s.ViewFlags), a); // All
    s.ViewFlags[0] = 0;
    s.ViewFlags[3] = 1; // Group 3: A and D only
    EXPECT_EQ(ViewFirst(d, s.ViewFlags), a);
    EXPECT_EQ(ViewNext(a, s.ViewFlags), d);
    EXPECT_EQ(ViewNext(d, s.ViewFlags), d); // last in the group returns itself
    EXPECT_EQ(ViewPrev(a, s.ViewFlags), a);
    EXPECT_EQ(ViewLast(a, s.ViewFlags), d);
    EXPECT_EQ(ListCount(anchor), 5);
    s.ViewFlags[3] = 0;
    s.ViewFlags[5] = 1; // nobody is in group 5
    EXPECT_EQ(ViewFirst(d, s.ViewFlags), a);
    EXPECT_EQ(ViewLast(a, s.ViewFlags), ListLast(a));
    EXPECT_EQ(ViewNext(nullptr, s.ViewFlags), nullptr);
    EXPECT_EQ(ViewFirst(nullptr, s.ViewFlags), nullptr);
}

TEST_F(RecordListTest, RemoveRelinksAndReturnsFirstViewed) {
    for (const char* item : {"A", "B", "C"}) Insert(MakeRecord({{0, item}, {kFieldGroup1, "1"}}));
    s.ViewFlags[0] = 0;
    s.ViewFlags[1] = 1;
    RecordFieldSet(ListFirst(anchor)->next, kFieldGroup1, "0"); // B leaves group 1
    // Removing A returns C, the first record of the viewed group that remains.
    anchor = ListRemove(ListFirst(anchor), s.ViewFlags);
    EXPECT_STREQ(RecordField(anchor, FieldId::Item), "C");
    EXPECT_EQ(Items(anchor), (Strings{"B", "C"}));
    anchor = ListRemove(ListLast(anchor), s.ViewFlags); // the last: its predecessor ends the list
    EXPECT_EQ(Items(anchor), (Strings{"B"}));
    EXPECT_EQ(anchor->next, nullptr);
    anchor = ListRemove(anchor, s.ViewFlags);
    EXPECT_EQ(anchor, nullptr);
    EXPECT_EQ(ListCount(anchor), 0);
}

// Random records with few distinct values, so that many keys are equal or share prefixes.
class RandomRecords {
  public:
    explicit RandomRecords(unsigned seed) : rng_(seed) {}
    InventoryRecord* Next() {
        static const char* const kItems[] = {"",
                                             " ",
                                             "Lamp",
                                             "lamp",
                                             "Lamp Lamp Lamp Lamp Lamp",
                                             "Chair",
                                             "Chair and table, oak, 1960s",
                                             "a",
                                             "B",
                                             "\x82t\x82",
                                             "\201ber",
                                             "Lamp Lamp Lamp Lamp Lamp\xff"};
        static const char* const kMonths[] = {"Jan", "Mar", "Dec", "", "XYZ", "mar"};
        static const char* const kShort[] = {"", "1", "10", "2", "9.99", "100.00", "25"};
        InventoryRecord* r = RecordAlloc();
        RecordClear(r);
        RecordFieldSet(r, 0, Pick(kItems));
        RecordFieldSet(r, 1, Pick(kShort));
        RecordFieldSet(r, 2, Pick(kShort));
        RecordFieldSet(r, 3, Pick(kShort));
        RecordFieldSet(r, 4, Pick(kShort));
        RecordFieldSet(r, 5, Pick(kMonths));
        RecordFieldSet(r, 6, Pick(kShort));
        RecordFieldSet(r, 10, Pick(kShort));
        RecordFieldSet(r, 15, Pick(kItems));
        RecordFieldSet(r, 16, std::to_string(serial_++).c_str()); // identity, not a key
        return r;
    }
    int Key() { return std::uniform_int_distribution<int>(0, 12)(rng_); }
    template <size_t N>
    const char* Pick(const char* const (&values)[N]) {
        return values[std::uniform_int_distribution<size_t>(0, N - 1)(rng_)];
    }
    std::mt19937& rng() { return rng_; }

  private:
    std::mt19937 rng_;
    int serial_ = 0;
};

std::vector<std::string> Photos(InventoryRecord* anchor) {
    std::vector<std::string> out;
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next)
        out.push_back(RecordField(r, kFieldPhoto));
    return out;
}

TEST_F(RecordListTest, BulkBuildMatchesOneByOneInsertion) {
    for (unsigned seed = 1; seed <= 90; ++seed) {
        RandomRecords gen(seed);
        for (int& k : s.SortKeys) k = gen.Key();
        if (s.SortKeys[0] == 0) s.SortKeys[0] = 1;
        // A third of the lists share a long beginning of every key (one Item text before
        // the differing part), a prefix the bulk build leaves out of its comparisons.
        const bool shared = seed % 3 == 0;
        if (shared) s.SortKeys[0] = 1;
        size_t n = std::uniform_int_distribution<size_t>(0, 300)(gen.rng());
        std::vector<InventoryRecord*> a, b;
        for (size_t i = 0; i < n; ++i) {
            a.push_back(gen.Next());
            if (shared) {
                const std::string item = std::string(seed % 2 ? "Same text, all " : "Same text ") +
                                         RecordField(a.back(), FieldId::Item);
                RecordFieldSet(a.back(), 0, item.c_str());
            }
            b.push_back(RecordAlloc());
            RecordFieldsCopyFrom(b.back(), a.back());
        }
        std::vector<InventoryRecord*> c;
        for (InventoryRecord* r : a) {
            c.push_back(RecordAlloc());
            RecordFieldsCopyFrom(c.back(), r);
        }
        InventoryRecord* fast = ListBuild(a, s.SortKeys);
        InventoryRecord* unkeyed = ListBuildUnkeyed(c, s.SortKeys);
        InventoryRecord* reference = ReferenceBuild(b, s.SortKeys);
        ASSERT_EQ(Photos(fast), Photos(reference)) << "seed " << seed;
        ASSERT_EQ(Photos(unkeyed), Photos(reference)) << "seed " << seed;
        ListFreeAll(fast);
        ListFreeAll(unkeyed);
        ListFreeAll(reference);
    }
}

// A list long enough to be sorted in parts on several threads (an odd number of parts for
// some lengths, where the cores allow) and merged, its records linked in chunks, comes out
// as the build without keys (one sort of the whole) gives it, ties and long shared
// beginnings included.
TEST_F(RecordListTest, ALongListSortedInPartsHasTheOrderOfOneSort) {
    const SortKeyOrder orders[] = {{1, 2, 3}, {12, 5, 0}};
    for (const SortKeyOrder& keys : orders)
        for (int n : {30000, 40000, 45000}) {
            SCOPED_TRACE(n);
            std::copy(std::begin(keys), std::end(keys), s.SortKeys);
            RandomRecords gen(5);
            std::vector<InventoryRecord*> a, b;
            for (int i = 0; i < n; ++i) {
                a.push_back(gen.Next());
                b.push_back(RecordAlloc());
                RecordFieldsCopyFrom(b.back(), a.back());
            }
            InventoryRecord* fast = ListBuild(a, s.SortKeys);
            InventoryRecord* whole = ListBuildUnkeyed(b, s.SortKeys);
            EXPECT_EQ(Photos(fast), Photos(whole)) << keys[0];
            ListFreeAll(fast);
            ListFreeAll(whole);
        }
    SettingsSetDefaults(s);
}

// Records made many at once lie one after another in their batches (an open's one, an
// import's one per piece), a few runs in all; a list built taking their vector is the one
// that comparing gives, and whoever is told that the vector may now change has it whole.
TEST_F(RecordListTest, RecordsInRunsOfBatchesAreLinkedInKeyOrderTakingTheirVector) {
    constexpr size_t n = 40000;
    for (size_t runs : {1, 3}) {
        SCOPED_TRACE(runs);
        RandomRecords gen(7);
        std::vector<InventoryRecord*> a, b;
        auto take = [&](InventoryRecord* r) {
            InventoryRecord* from = gen.Next();
            ASSERT_TRUE(RecordFieldsCopyFrom(r, from));
            b.push_back(from);
            a.push_back(r);
        };
        // Batch by batch, the last made first, and one record made alone among them.
        std::vector<RecordBatch*> batches;
        for (size_t k = 0; k < runs; ++k) batches.push_back(RecordBatch::New(n / runs));
        for (size_t k = runs; k-- > 0;) {
            for (size_t j = 0; j < n / runs; ++j) take(batches[k]->Record(j));
            if (k == runs / 2) take(RecordAlloc());
        }
        const std::vector<InventoryRecord*> given = a;
        int calls = 0;
        bool whole = false;
        InventoryRecord* fast = ListBuildTaking(a, s.SortKeys, [&] {
            ++calls;
            whole = a == given;
        });
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(whole);
        InventoryRecord* compared = ListBuildUnkeyed(b, s.SortKeys);
        EXPECT_EQ(Photos(fast), Photos(compared));
        ListFreeAll(fast);
        ListFreeAll(compared);
    }
}

// The keys of a long list are built in chunks; a beginning that every key shares is looked
// past only as far as it truly is shared, also when the one key that departs from it lies
// deep in the list, at the edge of a chunk or at its end.
TEST_F(RecordListTest, ALongListLooksPastOnlyTheBeginningEveryKeyShares) {
    const int n = 33000;
    const std::string shared = "Shared beginning of every key, ";
    for (int odd : {1, 8191, 8192, n - 1})
        for (size_t at : {0, 9, 20}) {
            SCOPED_TRACE(testing::Message() << "odd record " << odd << " differs at " << at);
            std::vector<InventoryRecord*> a, b;
            for (int i = 0; i < n; ++i) {
                std::string item = shared + std::to_string((i * 7919) % 1000);
                if (i == odd) item[at] = 'A';
                const std::string photo = std::to_string(i);
                a.push_back(MakeRecord({{0, item.c_str()}, {16, photo.c_str()}}));
                b.push_back(RecordAlloc());
                RecordFieldsCopyFrom(b.back(), a.back());
            }
            InventoryRecord* fast = ListBuild(a, s.SortKeys);
            InventoryRecord* whole = ListBuildUnkeyed(b, s.SortKeys);
            EXPECT_EQ(Photos(fast), Photos(whole));
            ListFreeAll(fast);
            ListFreeAll(whole);
        }
}

TEST_F(RecordListTest, BytesAbove127SortByUnsignedValue) {
    // Code page 437 letters (0x81 u-umlaut, 0x82 e-acute, 0xE1 sharp s) come after every
    // ASCII letter, in byte order; also in bytes 8 to 15 and past the first sixteen bytes of
    // a long key.
    const Strings ordered = {"Zebra",
                             "caf",
                             "caf\x82",
                             "\x81"
                             "ber",
                             "\x82t\x82",
                             "\xe1",
                             "\xff",
                             "Wardrobe z",
                             "Wardrobe\x82",
                             "Same prefix here z",
                             "Same prefix here\x82"};
    Strings expected = ordered;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    });
    ASSERT_EQ(expected.front(), "Same prefix here z");
    ASSERT_EQ(expected.back(), "\xff");
    // Arrival orders: as sorted, reversed and shuffled; and each again with a beginning that
    // every key shares, which the bulk build leaves out of its comparisons.
    std::vector<std::pair<Strings, Strings>> arrivals;
    for (const std::string& shared : {std::string(), std::string("Kitchen ")}) {
        const auto with = [&shared](Strings names) {
            for (std::string& n : names) n = shared + n;
            return names;
        };
        for (const Strings& order :
             {expected, Strings(expected.rbegin(), expected.rend()), ordered})
            arrivals.emplace_back(with(order), with(expected));
    }
    for (const auto& [arrival, want] : arrivals) {
        std::vector<InventoryRecord*> bulk, unkeyed;
        ListFreeAll(anchor);
        for (const std::string& item : arrival) {
            bulk.push_back(MakeItem(item.c_str()));
            unkeyed.push_back(MakeItem(item.c_str()));
            Insert(MakeItem(item.c_str()));
        }
        InventoryRecord* a = ListBuild(bulk, s.SortKeys);
        InventoryRecord* b = ListBuildUnkeyed(unkeyed, s.SortKeys);
        EXPECT_EQ(Items(a), want) << "bulk build";
        EXPECT_EQ(Items(b), want) << "build without keys";
        EXPECT_EQ(Items(anchor), want) << "ListInsert";
        anchor = ListResort(anchor, s.SortKeys);
        EXPECT_EQ(Items(anchor), want) << "ListResort";
        ListFreeAll(a);
        ListFreeAll(b);
    }
}

TEST_F(RecordListTest, AKeyOutsideOneToTwelveAddsNothing) {
    InventoryRecord* r = MakeRecord({{0, "AB"}, {1, "C"}});
    InventoryRecord* empty = MakeRecord({});
    char key[kSortKeyMax + 1];
    for (int bad : {0, 13, 99, -1, 1000000}) {
        SCOPED_TRACE(bad);
        s.SortKeys[0] = 1;
        s.SortKeys[1] = bad;
        s.SortKeys[2] = 2;
        EXPECT_EQ(SortKeyBuild(r, s.SortKeys, key), 3);
        EXPECT_STREQ(key, "ABC");
        s.SortKeys[1] = 2;
        s.SortKeys[2] = bad;
        EXPECT_EQ(SortKeyBuild(r, s.SortKeys, key), 3);
        EXPECT_STREQ(key, "ABC");
        // Not even the space that stands for an empty text.
        s.SortKeys[1] = bad;
        s.SortKeys[2] = 2;
        EXPECT_STREQ((SortKeyBuild(empty, s.SortKeys, key), key), "  ");
    }
    // And so in the order: "AB"+"C" against "A"+"D"; a space added after the first key
    // would put "A D" first.
    s.SortKeys[0] = 1;
    s.SortKeys[1] = 0;
    s.SortKeys[2] = 2;
    Insert(MakeRecord({{0, "A"}, {1, "D"}}));
    Insert(r);
    EXPECT_EQ(Items(anchor), (Strings{"AB", "A"}));
    RecordFree(empty);
}

TEST_F(RecordListTest, ResortAndInsertMatchTheWalkOnListsLeftOutOfOrder) {
    for (unsigned seed = 100; seed < 140; ++seed) {
        RandomRecords gen(seed);
        std::vector<InventoryRecord*> a, b;
        for (int i = 0; i < 120; ++i) {
            a.push_back(gen.Next());
            b.push_back(RecordAlloc());
            RecordFieldsCopyFrom(b.back(), a.back());
        }
        InventoryRecord* fast = ListBuild(a, s.SortKeys);
        InventoryRecord* reference = ReferenceBuild(b, s.SortKeys);
        // Edit some records in place, as Change does, leaving both lists out of order.
        for (int i = 0; i < 15; ++i) {
            size_t pick = std::uniform_int_distribution<size_t>(0, 119)(gen.rng());
            const char* item = gen.Pick((const char* const[]){"Zed", "", "Lamp", "aa"});
            InventoryRecord* r = ListFirst(fast);
            InventoryRecord* q = ListFirst(reference);
            for (size_t k = 0; k < pick; ++k) r = r->next, q = q->next;
            RecordFieldSet(r, 0, item);
            RecordFieldSet(q, 0, item);
        }
        // A single insertion into the disordered list lands where the walk puts it.
        for (int i = 0; i < 10; ++i) {
            InventoryRecord* r = gen.Next();
            InventoryRecord* q = RecordAlloc();
            RecordFieldsCopyFrom(q, r);
            fast = ListInsert(fast, r, s.SortKeys);
            reference = ReferenceInsert(reference, q, s.SortKeys);
            ASSERT_EQ(Photos(fast), Photos(reference)) << "seed " << seed;
        }
        // A re-sort under new keys: the walk re-inserts the old list's records in its order.
        for (int& k : s.SortKeys) k = gen.Key();
        if (s.SortKeys[0] == 0) s.SortKeys[0] = 1;
        fast = ListResort(fast, s.SortKeys);
        std::vector<InventoryRecord*> old;
        for (InventoryRecord* r = ListFirst(reference); r; r = r->next) old.push_back(r);
        reference = ReferenceBuild(old, s.SortKeys);
        ASSERT_EQ(Photos(fast), Photos(reference)) << "seed " << seed;
        ListFreeAll(fast);
        ListFreeAll(reference);
        SettingsSetDefaults(s);
    }
}

// The order kept beside the links follows inserts, removals and re-sorts, also on lists that
// Change left out of order; a list linked by hand keeps none and is walked by its links.
TEST_F(RecordListTest, TheStoredOrderFollowsEveryChangeOfTheLinks) {
    auto linked = [](InventoryRecord* any) {
        std::vector<InventoryRecord*> out;
        while (any && any->prev) any = any->prev;
        for (InventoryRecord* r = any; r; r = r->next) out.push_back(r);
        return out;
    };
    for (unsigned seed = 200; seed < 230; ++seed) {
        RandomRecords gen(seed);
        std::vector<InventoryRecord*> start;
        for (int i = 0; i < 40; ++i) start.push_back(gen.Next());
        anchor = ListBuild(start, s.SortKeys);
        for (int step = 0; step < 120; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 9)(gen.rng());
            const std::vector<InventoryRecord*> now = linked(anchor);
            if (op < 5 || now.empty()) {
                Insert(gen.Next());
            } else if (op < 8) {
                InventoryRecord* r =
                    now[std::uniform_int_distribution<size_t>(0, now.size() - 1)(gen.rng())];
                anchor = ListRemove(r, s.ViewFlags);
            } else if (op == 8) {
                RecordFieldSet(now[now.size() / 2], 0, gen.Pick((const char* const[]){"Zed", ""}));
            } else {
                s.SortKeys[0] = gen.Key();
                anchor = ListResort(anchor, s.SortKeys);
            }
            const std::vector<InventoryRecord*> expected = linked(anchor);
            SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
            if (expected.empty()) {
                ASSERT_EQ(anchor, nullptr);
                continue;
            }
            const std::vector<InventoryRecord*>* order = ListOrder(anchor);
            ASSERT_NE(order, nullptr);
            ASSERT_EQ(*order, expected);
            ASSERT_EQ(ListFirst(expected.back()), expected.front());
            ASSERT_EQ(ListLast(expected.front()), expected.back());
            ASSERT_EQ(ListCount(anchor), static_cast<int>(expected.size()));
        }
        ListFreeAll(anchor);
        SettingsSetDefaults(s);
    }

    InventoryRecord* a = MakeItem("A");
    InventoryRecord* b = MakeItem("B");
    a->next = b;
    b->prev = a;
    EXPECT_EQ(ListOrder(b), nullptr);
    EXPECT_EQ(ListFirst(b), a);
    EXPECT_EQ(ListLast(a), b);
    anchor = ListInsert(b, MakeItem("AB"), s.SortKeys);
    EXPECT_EQ(Items(anchor), (Strings{"A", "AB", "B"}));
}

// Records unlinked without release and linked back last out first, as undo and redo do, with
// the place in the stored order guessed right, wrong or out of range: the links and the stored
// order always agree, and the list comes back to what it was.
TEST_F(RecordListTest, UnlinkedRecordsGoBackExactlyWhereTheyWere) {
    for (unsigned seed = 300; seed < 310; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        RandomRecords gen(seed);
        std::vector<InventoryRecord*> start;
        for (int i = 0; i < 40; ++i) start.push_back(gen.Next());
        anchor = ListBuild(start, s.SortKeys);
        const std::vector<InventoryRecord*> first = *ListOrder(anchor);
        std::vector<std::pair<InventoryRecord*, ListPlace>> out;
        for (int step = 0; step < 200; ++step) {
            std::mt19937& rng = gen.rng();
            const int count = ListCount(anchor);
            if (count > 0 && (out.empty() || rng() % 3 != 0)) {
                const std::vector<InventoryRecord*> now = *ListOrder(anchor);
                const size_t i = rng() % now.size();
                const size_t guesses[] = {i, 0, i + 1, now.size() + 5};
                const ListPlace at = ListUnlink(now[i], guesses[rng() % 4]);
                EXPECT_EQ(at.prev, i > 0 ? now[i - 1] : nullptr);
                EXPECT_EQ(at.next, i + 1 < now.size() ? now[i + 1] : nullptr);
                EXPECT_EQ(at.index, i);
                EXPECT_TRUE(!now[i]->prev && !now[i]->next && !RecordHead(now[i]));
                out.emplace_back(now[i], at);
                anchor = at.next ? at.next : at.prev;
            } else {
                auto [r, at] = out.back();
                out.pop_back();
                if (rng() % 2) at.index = rng() % 50;
                ASSERT_TRUE(ListRelink(anchor, r, at));
                anchor = r;
            }
            std::vector<InventoryRecord*> linked;
            for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) linked.push_back(r);
            if (linked.empty()) {
                EXPECT_EQ(ListOrder(anchor), nullptr);
                continue;
            }
            ASSERT_TRUE(RecordHead(linked.front()) && RecordHead(linked.front())->valid);
            ASSERT_EQ(*ListOrder(anchor), linked);
            for (size_t i = 1; i < linked.size(); ++i) ASSERT_EQ(linked[i]->prev, linked[i - 1]);
        }
        while (!out.empty()) {
            ASSERT_TRUE(ListRelink(anchor, out.back().first, out.back().second));
            anchor = out.back().first;
            out.pop_back();
        }
        EXPECT_EQ(*ListOrder(anchor), first);
        ListFreeAll(anchor);
    }

    // Neighbours that are no longer neighbours, or a list that is no longer empty, refuse.
    for (const char* item : {"A", "B", "C"}) Insert(MakeItem(item));
    InventoryRecord* b = ListFirst(anchor)->next;
    const ListPlace bAt = ListUnlink(b);
    InventoryRecord* c = bAt.next;
    const ListPlace cAt = ListUnlink(c);
    EXPECT_FALSE(ListRelink(anchor, b, bAt));
    EXPECT_FALSE(ListRelink(anchor, b, ListPlace{}));
    EXPECT_EQ(Items(anchor), (Strings{"A"}));
    EXPECT_TRUE(ListRelink(anchor, c, cAt));
    EXPECT_TRUE(ListRelink(anchor, b, bAt));
    EXPECT_EQ(Items(anchor), (Strings{"A", "B", "C"}));
}

// The list works under the sort keys and the viewed group it is given, whatever the
// settings hold: here the settings sort by Item and view all, the calls sort by Serial # and
// view Group 2.
TEST_F(RecordListTest, TheKeysAndTheViewGivenWinOverTheSettings) {
    SettingsSetDefaults(s);
    s.SortKeys[0] = 1;
    s.SortKeys[1] = s.SortKeys[2] = 0;
    const SortKeyOrder bySerial = {2, 0, 0};
    const Strings expected = {"c", "a", "b"}; // Items in Serial # order: 1, 2, 3
    auto records = [] {
        return std::vector<InventoryRecord*>{MakeItem("a", "2"), MakeItem("b", "3"),
                                             MakeItem("c", "1")};
    };
    const struct {
        const char* name;
        std::function<InventoryRecord*(std::vector<InventoryRecord*>&)> build;
    } builds[] = {
        {"ListInsert",
         [&](std::vector<InventoryRecord*>& rs) {
             InventoryRecord* first = nullptr;
             for (InventoryRecord* r : rs) first = ListInsert(first, r, bySerial);
             return first;
         }},
        {"ListBuild", [&](std::vector<InventoryRecord*>& rs) { return ListBuild(rs, bySerial); }},
        {"ListBuildUnkeyed",
         [&](std::vector<InventoryRecord*>& rs) { return ListBuildUnkeyed(rs, bySerial); }},
        {"ListResort",
         [&](std::vector<InventoryRecord*>& rs) {
             return ListResort(ListBuild(rs, s.SortKeys), bySerial);
         }},
        {"DatabaseParse",
         [&](std::vector<InventoryRecord*>& rs) {
             std::string text;
             char line[1024];
             for (InventoryRecord* r : rs) {
                 text.append(line, DatabaseLineBuild(r, line));
                 RecordFree(r);
             }
             return DatabaseParse(text.data(), text.size(), bySerial);
         }},
    };
    for (const auto& build : builds) {
        SCOPED_TRACE(build.name);
        std::vector<InventoryRecord*> rs = records();
        anchor = build.build(rs);
        EXPECT_EQ(Items(anchor), expected);
        ListFreeAll(anchor);
    }

    const GroupView group2 = {0, 0, 1, 0, 0, 0};
    const GroupView none = {0, 0, 0, 0, 0, 0};
    InventoryRecord* a = MakeRecord({{0, "a"}, {kFieldGroup1 + 1, "1"}});
    InventoryRecord* b = MakeRecord({{0, "b"}});
    InventoryRecord* c = MakeRecord({{0, "c"}, {kFieldGroup1 + 1, "1"}});
    for (InventoryRecord* r : {a, b, c}) Insert(r);
    EXPECT_FALSE(InViewedGroup(b, group2));
    EXPECT_TRUE(InViewedGroup(b, s.ViewFlags));
    EXPECT_EQ(ViewFirst(anchor, group2), a);
    EXPECT_EQ(ViewNext(a, group2), c);
    EXPECT_EQ(ViewPrev(c, group2), a);
    EXPECT_EQ(ViewLast(anchor, group2), c);
    EXPECT_TRUE(ViewHasRecord(anchor, group2));
    EXPECT_FALSE(ViewHasRecord(anchor, none));
    anchor = ListRemove(a, group2);
    EXPECT_EQ(anchor, c);
}

} // namespace

// A record names its list's head by a number held in its block word. When every number is
// taken, a new list has no head and is walked by its links, with the same results; numbers
// given back are used again, and changing a record's fields keeps its list.
TEST(ListHeadTest, ListsBeyondTheHeadNumbersWorkByTheirLinks) {
    Settings s{};
    SettingsSetDefaults(s);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<InventoryRecord*> lists;
        for (uint32_t i = 0; i < kListHeadsMax + 40; ++i) {
            InventoryRecord* a = ListInsert(nullptr, MakeItem("B"), s.SortKeys);
            lists.push_back(ListInsert(a, MakeItem("A"), s.SortKeys));
        }
        size_t withHead = 0;
        for (InventoryRecord* first : lists) {
            InventoryRecord* last = first->next;
            ASSERT_NE(last, nullptr);
            if (ListHeadOf(first)) ++withHead;
            EXPECT_EQ(ListHeadOf(first), ListHeadOf(last));
            EXPECT_EQ(ListFirst(last), first);
            EXPECT_EQ(ListLast(first), last);
            EXPECT_EQ(ListCount(last), 2);
            EXPECT_EQ(Items(last), (Strings{"A", "B"}));
            ASSERT_TRUE(
                RecordFieldSet(last, FieldId::Item, "C, a longer item than the one before"));
            EXPECT_EQ(ListHeadOf(last), ListHeadOf(first));
        }
        EXPECT_GE(withHead, kListHeadsMax - 1 - 8) << "numbers of earlier tests' lists in use";
        EXPECT_LT(withHead, lists.size());
        for (InventoryRecord*& first : lists) ListFreeAll(first);
    }
}
