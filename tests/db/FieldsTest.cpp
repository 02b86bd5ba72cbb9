#include "db/Fields.h"
#include "db/InventoryRecord.h"
#include "db/RecordPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// A field holds at most its width minus one bytes: a longer text is cut where it is set,
// in a record and in a draft alike, and its length is what it holds.
TEST(FieldsTest, FieldsHoldAtMostTheirWidthLessOne) {
    struct Case {
        int field;
        int filled; // bytes of 'x' set
        size_t length;
    };
    const Case cases[] = {
        {static_cast<int>(FieldId::Item), 0, 0},
        {static_cast<int>(FieldId::Item), 5, 5},
        {static_cast<int>(FieldId::Item), 32, 32},
        {static_cast<int>(FieldId::Item), 33, 32},
        {static_cast<int>(FieldId::Day), 3, 2},
        {static_cast<int>(FieldId::Quantity), 7, 6},
        {static_cast<int>(FieldId::Description), 257, 256},
        {kFieldPhoto, 33, 32},
        {kFieldGroup1 + kGroupCount - 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " filled " << c.filled);
        const std::string text(static_cast<size_t>(c.filled), 'x');
        InventoryRecord* r = RecordAlloc();
        ASSERT_TRUE(RecordFieldSet(r, c.field, text.c_str()));
        EXPECT_EQ(RecordFieldLength(r, c.field), c.length);
        EXPECT_EQ(std::string(RecordField(r, c.field)), text.substr(0, c.length));
        // The other fields stay empty.
        for (int f = 0; f < kRecordFieldCount; ++f)
            if (f != c.field) {
                EXPECT_STREQ(RecordField(r, f), "");
            }
        RecordDraft d;
        DraftClear(&d);
        DraftFieldSet(&d, c.field, text.c_str());
        EXPECT_EQ(strlen(DraftField(&d, c.field)), c.length);
        RecordFree(r);
    }
}
