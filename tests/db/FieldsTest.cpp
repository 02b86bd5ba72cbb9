#include "db/Fields.h"
#include "db/InventoryRecord.h"

#include <gtest/gtest.h>

#include <cstring>

// The two field lengths differ only for a field that fills its whole width without a
// terminator: what is shown counts all of it, what is written out stops where a field that
// was set would have ended.
TEST(FieldsTest, FieldLengthsStopAtTheTerminatorOrTheFieldsEnd) {
    struct Case {
        int field;
        int filled; // bytes of 'x' from the start, the rest NUL
        size_t length, held;
    };
    const Case cases[] = {
        {static_cast<int>(FieldId::Item), 0, 0, 0},
        {static_cast<int>(FieldId::Item), 5, 5, 5},
        {static_cast<int>(FieldId::Item), 32, 32, 32},
        {static_cast<int>(FieldId::Item), 33, 33, 32},
        {static_cast<int>(FieldId::Day), 3, 3, 2},
        {static_cast<int>(FieldId::Quantity), 7, 7, 6},
        {static_cast<int>(FieldId::Description), 257, 257, 256},
        {kFieldPhoto, 33, 33, 32},
        {kFieldGroup1 + kGroupCount - 1, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " filled " << c.filled);
        InventoryRecord r;
        std::memset(&r, 0, sizeof r);
        char* text = RecordField(&r, c.field);
        std::memset(text, 'x', static_cast<size_t>(c.filled));
        EXPECT_EQ(RecordFieldLength(&r, c.field), c.length);
        EXPECT_EQ(RecordFieldHeldLength(&r, c.field), c.held);
    }
}
