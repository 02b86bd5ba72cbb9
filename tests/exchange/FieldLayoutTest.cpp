/*
 * Checks how an import or display layout is validated before use: which fields may share a
 * position, how far widths are cut, and how dialog entries reach the document. A layout holds one
 * position and one width per field, with 0 as the position of an unused field. The check answers
 * with an accepted flag and a list of messages, and it cuts widths in the layout it is given, so
 * the tests look at both the result and the layout afterwards. The later tests go through the
 * dialog entry, the display columns and the parsing of typed numbers.
 */
#include "exchange/FieldLayout.h"

#include "commands/ExchangeCommands.h"
#include "support/TestDocument.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Indices into the position and width arrays of a layout. Messages come out in this order, so the
// expected lists below depend on it.
constexpr int kItem = 0, kSerial = 1, kCost = 2, kValue = 3, kDay = 4, kMonth = 5, kYear = 6,
              kPlace = 7, kCity = 9, kQuantity = 10, kDescription = 15;

// The texts of the messages, in order, and how many are of `kind`.
std::vector<std::string> Texts(const UserMessages& messages) {
    std::vector<std::string> out;
    for (const UserMessage& m : messages) out.push_back(m.text);
    return out;
}
size_t CountOf(const UserMessages& messages, UserMessage::Kind kind) {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const UserMessage& m : messages) n += m.kind == kind;
    return n;
}
constexpr UserMessage::Kind kWarning = UserMessage::Kind::Warning;
constexpr UserMessage::Kind kInfo = UserMessage::Kind::Info;

// Fields not listed keep position 0, which takes no part in the clash check, so a case names just
// the fields it is about.
FieldLayout Positions(std::initializer_list<std::pair<int, int>> fieldPositions) {
    FieldLayout layout{};
    for (const auto& [f, p] : fieldPositions) layout.position[f] = p;
    return layout;
}

// One layout with the outcome expected of it. The warnings are compared in order, and an accepted
// layout expects none.
struct ClashCase {
    const char* name;
    FieldLayout layout;
    bool accepted;
    std::vector<std::string> warnings;
};

// The lowest field that shares its position is compared with the later ones, and then the check
// stops. With Serial and Cost at 2 and Value and Day at 3, just the pair at 2 is reported; the
// user would meet the one at 3 on the next try.
TEST(LayoutCheckTest, ReportsOnlyTheFirstClashingFieldsClashesLaterFieldFirst) {
    const ClashCase cases[] = {
        {"all zero", Positions({}), true, {}},
        {"distinct", Positions({{kItem, 1}, {kSerial, 2}, {kDescription, 255}}), true, {}},
        {"two at 3",
         Positions({{kItem, 3}, {kSerial, 3}}),
         false,
         {"Serial Number cannot be located at the same position as Item."}},
        {"three at 1",
         Positions({{kItem, 1}, {kSerial, 1}, {kCost, 1}}),
         false,
         {"Serial Number cannot be located at the same position as Item.",
          "Price Paid cannot be located at the same position as Item."}},
        {"only the first clashing field",
         Positions({{kItem, 1}, {kSerial, 2}, {kCost, 2}, {kValue, 3}, {kDay, 3}}),
         false,
         {"Price Paid cannot be located at the same position as Serial Number."}},
        {"names of their own",
         Positions({{kPlace, 7}, {kCity, 7}, {kQuantity, 7}}),
         false,
         {"City, State, Zip cannot be located at the same position as Place Purchased.",
          "Quantity cannot be located at the same position as Place Purchased."}},
        {"zeros never clash, others do",
         Positions({{kMonth, 0}, {kYear, 0}, {kValue, 9}, {kDescription, 9}}),
         false,
         {"Description cannot be located at the same position as Replacement Cost."}},
    };
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The check takes a layout it may change, while the cases are const, so each runs on a
        // copy.
        FieldLayout layout = c.layout;
        const LayoutCheckResult result = LayoutChecked(layout, true);
        EXPECT_EQ(result.accepted, c.accepted);
        EXPECT_EQ(Texts(result.messages), c.warnings);
        // As many warnings as texts means that no message of another kind slipped in.
        EXPECT_EQ(CountOf(result.messages, kWarning), c.warnings.size());
    }
}

// Positions all stay 0 here, so no clash can keep the check from reaching the widths.
TEST(LayoutCheckTest, WidthsAboveTheLimitAreCutWithANoticeEach) {
    FieldLayout layout{};
    // One above the common limit of 32, the smallest width that must be cut.
    for (int f = 0; f < kFieldIdCount; ++f) layout.width[f] = 33;
    layout.width[kItem] = 32;         // at the limit: kept, no notice
    layout.width[kDay] = 10;          // below 32 though the record holds 2: kept
    layout.width[kQuantity] = 7;      // limit 6
    layout.width[kDescription] = 100; // limit 80, not 256
    const LayoutCheckResult result = LayoutChecked(layout, true);
    EXPECT_TRUE(result.accepted);
    // Item and Day are missing because their widths are within the limit. The rest follow field
    // order, which puts Quantity, field 10, between City and Warranty.
    std::vector<std::string> expected;
    for (const char* name : {"Serial Number", "Price Paid", "Replacement Cost", "Month", "Year",
                             "Place Purchased", "Street Address", "City, State, Zip"})
        expected.push_back(std::string(name) + " width will be truncated at 32 characters.");
    expected.push_back("Quantity width will be truncated at 6 characters.");
    for (const char* name :
         {"Warranty Period", "Manufacturer", "Insurance Policy", "Insurance Company"})
        expected.push_back(std::string(name) + " width will be truncated at 32 characters.");
    expected.push_back("Description width will be truncated at 80 characters.");
    EXPECT_EQ(Texts(result.messages), expected);
    // A cut width is a notice, not a warning, and the layout is still accepted.
    EXPECT_EQ(CountOf(result.messages, kInfo), expected.size());
    const int cut[kFieldIdCount] = {32, 32, 32, 32, 10, 32, 32, 32, 32, 32, 6, 32, 32, 32, 32, 80};
    for (int f = 0; f < kFieldIdCount; ++f) EXPECT_EQ(layout.width[f], cut[f]) << f;
}

TEST(LayoutCheckTest, WidthsAreLeftAloneWithoutLimitsOrWhenAClashRefuses) {
    {
        FieldLayout layout{};
        layout.width[kDescription] = 100;
        // With false as the second argument a width of 100 passes uncut and unmentioned.
        const LayoutCheckResult result = LayoutChecked(layout, false);
        EXPECT_TRUE(result.accepted);
        EXPECT_TRUE(result.messages.empty());
        EXPECT_EQ(layout.width[kDescription], 100);
    }
    {
        // A clash ends the check before the widths: 100 stays although limits are asked for, and
        // the clash is the sole message.
        FieldLayout layout = Positions({{kItem, 4}, {kSerial, 4}});
        layout.width[kDescription] = 100;
        const LayoutCheckResult result = LayoutChecked(layout, true);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(Texts(result.messages),
                  std::vector<std::string>{
                      "Serial Number cannot be located at the same position as Item."});
        EXPECT_EQ(layout.width[kDescription], 100);
    }
    {
        // Overlapping column ranges are not compared: Item 1..10 and Serial # from 5.
        FieldLayout layout = Positions({{kItem, 1}, {kSerial, 5}});
        layout.width[kItem] = 10;
        layout.width[kSerial] = 4;
        const LayoutCheckResult result = LayoutChecked(layout, true);
        EXPECT_TRUE(result.accepted);
        EXPECT_TRUE(result.messages.empty());
    }
}

// A layout dialog's entries go into the document's layout and are checked there, the notes
// shown; a comma-delimited dialog leaves the widths as they were and checks no width.
TEST(LayoutCheckTest, ADialogsEntriesAreReadIntoTheDocumentAndChecked) {
    TestDocument t;
    int positions[kFieldIdCount] = {};
    int widths[kFieldIdCount] = {};
    positions[kItem] = 1;
    positions[kDescription] = 2;
    // One above the Description limit of 80, so the document must end up with 80 and one notice.
    widths[kDescription] = 81;
    EXPECT_TRUE(LayoutEnter(t.ctx, LayoutKind::Columns, positions, widths));
    EXPECT_EQ(t.doc.layout.position[kDescription], 2);
    EXPECT_EQ(t.doc.layout.width[kDescription], 80);
    EXPECT_EQ(t.ws.Messages(),
              std::vector<std::string>{"Description width will be truncated at 80 characters."});
    EXPECT_EQ(t.ws.Of("info").size(), 1u);

    positions[kItem] = 5;
    widths[kDescription] = 3;
    // Would be cut and reported if a comma-delimited dialog looked at widths; the document's Item
    // width must stay 0.
    widths[kItem] = 99;
    EXPECT_TRUE(LayoutEnter(t.ctx, LayoutKind::Comma, positions, widths));
    EXPECT_EQ(t.doc.layout.position[kItem], 5);
    EXPECT_EQ(t.doc.layout.width[kDescription], 80);
    EXPECT_EQ(t.doc.layout.width[kItem], 0);
    // Messages add up over the calls, so this is still the notice from the first dialog.
    EXPECT_EQ(t.ws.Messages().size(), 1u);

    // A clash is refused with its warning; what was typed stays in the layout.
    positions[kSerial] = 5;
    EXPECT_FALSE(LayoutEnter(t.ctx, LayoutKind::Comma, positions, nullptr));
    EXPECT_EQ(t.doc.layout.position[kSerial], 5);
    EXPECT_EQ(t.ws.Messages().back(),
              "Serial Number cannot be located at the same position as Item.");
    EXPECT_EQ(t.ws.Of("warning").size(), 1u);

    // LayoutRead alone copies the numbers given, the widths only when given.
    FieldLayout layout{};
    LayoutRead(layout, positions, nullptr);
    EXPECT_EQ(layout.position[kSerial], 5);
    EXPECT_EQ(layout.width[kDescription], 0);
    LayoutRead(layout, positions, widths);
    EXPECT_EQ(layout.width[kDescription], 3);
}

TEST(LayoutCheckTest, DisplayColumnsLeaveDateOutOfTheCheck) {
    FieldLayout l{};
    // Columns in ColumnId order; Date shares 2 with Serial # but takes no part.
    int sequence[kColumnIdCount] = {1, 2, 3, 4, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // Left in place, this would clash with Serial at 2, so the check has to clear the three date
    // fields first.
    l.position[kDay] = 2; // left over from an import dialog
    LayoutCheckResult result = LayoutCheckedColumns(l, sequence);
    EXPECT_TRUE(result.accepted);
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(l.position[kDay], 0);
    EXPECT_EQ(l.position[kMonth], 0);
    EXPECT_EQ(l.position[kYear], 0);
    // The single Date column stands for Day, Month and Year, so fields after the date sit two
    // lower as columns: Place is field 7 but column 5, Description field 15 but column 13.
    EXPECT_EQ(l.position[kPlace], 5);
    EXPECT_EQ(l.position[kDescription], 13);
    // Street (column 6) and Quantity (column 8) both at 6: named by their message names.
    sequence[8] = 6;
    result = LayoutCheckedColumns(l, sequence);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(Texts(result.messages), std::vector<std::string>{"Quantity cannot be located at "
                                                               "the same position as Street "
                                                               "Address."});
    EXPECT_EQ(CountOf(result.messages, kWarning), 1u);
}

// Text counts as a number only if it is digits throughout and at most 32767. Otherwise the whole
// entry gives 0, with no partial reading: "1a" is 0, not 1. The eleven-digit case is too large for
// a 32-bit int and must not wrap to some other value.
TEST(LayoutCheckTest, SpinTextIsANumberOrZero) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},     {"7", 7},           {"255", 255}, {"00012", 12}, {"32767", 32767}, {"", 0},
        {"32768", 0}, {"99999999999", 0}, {"-3", 0},    {"1a", 0},     {" 5", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(SpinValueParse(text), value) << text;
}

} // namespace
