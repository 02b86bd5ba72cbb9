#include "db/RecordPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif

namespace {

// One byte of a record, read so that the compiler keeps the read.
int ByteAt(const InventoryRecord* r, size_t at) {
    return *(reinterpret_cast<const volatile char*>(r) + at);
}

// Writes every byte of a record and reads each one back.
bool WholeRecordUsable(InventoryRecord* r, unsigned char fill) {
    memset(r, fill, sizeof *r);
    for (size_t at = 0; at < sizeof *r; ++at)
        if (static_cast<unsigned char>(ByteAt(r, at)) != fill) return false;
    return true;
}

bool WholeRecordZero(const InventoryRecord* r) {
    for (size_t at = 0; at < sizeof *r; ++at)
        if (ByteAt(r, at) != 0) return false;
    return true;
}

// Under the address sanitizer, a read anywhere in a released record is reported, on either
// side of the link the free list keeps in it, and so is releasing it a second time.
TEST(RecordPoolTest, AReleasedRecordCannotBeUsed) {
#if !defined(POOL_TEST_ASAN)
    GTEST_SKIP() << "only the address sanitizer build marks released records";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        size_t at;
    } cases[] = {
        {"first byte", offsetof(InventoryRecord, prev)},
        {"last byte before the link", offsetof(InventoryRecord, next) - 1},
        {"first byte after the link", offsetof(InventoryRecord, list)},
        {"a field", offsetof(InventoryRecord, item)},
        {"last byte", sizeof(InventoryRecord) - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InventoryRecord* r = RecordAllocClear();
        ASSERT_NE(r, nullptr);
        RecordFree(r);
        EXPECT_DEATH(ByteAt(r, c.at), "use-after-poison");
    }
    InventoryRecord* r = RecordAllocClear();
    ASSERT_NE(r, nullptr);
    RecordFree(r);
    EXPECT_DEATH(RecordFree(r), "use-after-poison");
#endif
}

// A released record taken back by any of the ways the pool hands records out can be used
// whole, and releasing a record leaves the records beside it in its block usable.
TEST(RecordPoolTest, ARecordHandedOutAgainIsWholeAndItsNeighboursStayUsable) {
    // Three records side by side at the start of a new block.
    const size_t blocks = RecordPoolBlockCount();
    std::vector<InventoryRecord*> taken;
    while (RecordPoolBlockCount() == blocks) taken.push_back(RecordAlloc());
    InventoryRecord* before = taken.back();
    InventoryRecord* r = RecordAlloc();
    InventoryRecord* after = RecordAlloc();
    ASSERT_EQ(r, before + 1);
    ASSERT_EQ(after, r + 1);

    const struct {
        const char* what;
        InventoryRecord* (*take)();
        bool cleared;
    } ways[] = {
        {"RecordAlloc", RecordAlloc, false},
        {"RecordAllocClear", RecordAllocClear, true},
        {"RecordsAllocClear",
         [] {
             InventoryRecord* out = nullptr;
             return RecordsAllocClear(&out, 1) == 1 ? out : nullptr;
         },
         true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(WholeRecordUsable(r, 0xA5));
        RecordFree(r);
        EXPECT_TRUE(WholeRecordUsable(before, 0x5A));
        EXPECT_TRUE(WholeRecordUsable(after, 0x5A));
        ASSERT_EQ(way.take(), r);
        if (way.cleared) {
            EXPECT_TRUE(WholeRecordZero(r));
        }
        EXPECT_EQ(r->list, nullptr);
        EXPECT_TRUE(WholeRecordUsable(r, 0x3C));
    }
    taken.push_back(r);
    taken.push_back(after);
    for (InventoryRecord* t : taken) RecordFree(t);
}

} // namespace
