#include "db/RecordPool.h"

#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif

namespace {

#if defined(POOL_TEST_ASAN)
// One byte of a record, read so that the compiler keeps the read.
int ByteAt(const InventoryRecord* r, size_t at) {
    return *(reinterpret_cast<const volatile char*>(r) + at);
}
#endif

std::string Line(int i) {
    return "Item " + std::to_string(i) + "^S" + std::to_string(i) +
           "^1.00^2^3^Jan^2001^Shop^^^^1^^^^^A description^^1^0^0^0^0\n";
}

// A record made alone has a block of its own once a field is set; every field reads back as
// set, and the group notes follow the flags.
TEST(RecordPoolTest, ARecordAloneKeepsWhatIsSetAndItsGroups) {
    InventoryRecord* r = RecordAlloc();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text, 0u);
    for (int f = 0; f < kRecordFieldCount; ++f) EXPECT_STREQ(RecordField(r, f), "");
    ASSERT_TRUE(RecordFieldSet(r, FieldId::Description, "a chair"));
    ASSERT_TRUE(RecordFieldSet(r, kFieldGroup1 + 2, "1"));
    ASSERT_TRUE(RecordFieldSet(r, kFieldGroup1 + 4, "x"));
    EXPECT_TRUE(RecordBlockOwned(r));
    EXPECT_STREQ(RecordField(r, FieldId::Description), "a chair");
    EXPECT_EQ(RecordGroups(r), 1u << 2) << "only a flag of exactly \"1\" is a member";
    // A field set from the record's own text survives the new block.
    ASSERT_TRUE(RecordFieldSet(r, FieldId::Item, RecordField(r, FieldId::Description)));
    EXPECT_STREQ(RecordField(r, FieldId::Item), "a chair");
    RecordClear(r);
    EXPECT_EQ(r->text, 0u);
    RecordFree(r);
}

// The records of an open share one batch; it is released with the last of them, whichever
// way they go (one by one, or a whole list at once), and a record changed meanwhile keeps
// its new block of its own.
TEST(RecordPoolTest, ABatchGoesWithItsLastRecord) {
    const size_t before = RecordBatchesInUse();
    std::string text;
    for (int i = 0; i < 5; ++i) text += Line(i);
    InventoryRecord* anchor = DatabaseParse(text.data(), text.size(), DefaultSettings().SortKeys);
    ASSERT_EQ(ListCount(anchor), 5);
    EXPECT_EQ(RecordBatchesInUse(), before + 1);
    InventoryRecord* first = ListFirst(anchor);
    EXPECT_FALSE(RecordBlockOwned(first)) << "its fields lie in the file's bytes";
    ASSERT_TRUE(RecordFieldSet(first, FieldId::Serial, "changed"));
    EXPECT_TRUE(RecordBlockOwned(first));
    // Two records leave the list and are released: the batch stays for the others.
    for (int k = 0; k < 2; ++k) {
        InventoryRecord* r = ListFirst(anchor)->next;
        ListUnlink(r);
        RecordFree(r);
    }
    EXPECT_EQ(RecordBatchesInUse(), before + 1);
    EXPECT_STREQ(RecordField(ListFirst(anchor), FieldId::Serial), "changed");
    ListFreeAll(anchor);
    EXPECT_EQ(RecordBatchesInUse(), before);
}

// Under the address sanitizer, a read of a released record of a batch is reported, and so
// is releasing it a second time, while the batch still holds other records.
TEST(RecordPoolTest, AReleasedRecordCannotBeUsed) {
#if !defined(POOL_TEST_ASAN)
    GTEST_SKIP() << "only the address sanitizer build marks released records";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string text = Line(1) + Line(2);
    InventoryRecord* anchor = DatabaseParse(text.data(), text.size(), DefaultSettings().SortKeys);
    ASSERT_EQ(ListCount(anchor), 2);
    InventoryRecord* r = ListLast(anchor);
    ListUnlink(r);
    RecordFree(r);
    EXPECT_DEATH(ByteAt(r, 0), "use-after-poison");
    EXPECT_DEATH(ByteAt(r, sizeof *r - 1), "use-after-poison");
    EXPECT_DEATH(RecordFree(r), "use-after-poison");
    ListFreeAll(anchor);
#endif
}

} // namespace
