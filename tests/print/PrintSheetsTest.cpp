// A job's port bytes laid out on sheets as a printer lays them out: line feeds, carriage
// returns, form feeds and LinesPerPage, the grid, and nothing reflowed.
#include "print/PrintSheets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Sheet = std::vector<std::pair<int, std::string>>;

// Turns the laid sheets into nested vectors of row and text pairs, which compare with == in one
// EXPECT_EQ. Each text is copied into a std::string, so the result owns its characters.
std::vector<Sheet> SheetsOf(const PrintSheets& laid) {
    std::vector<Sheet> out;
    for (const auto& sheet : laid.sheets) {
        out.emplace_back();
        for (const SheetLine& line : sheet)
            out.back().emplace_back(line.row, std::string(line.text));
    }
    return out;
}

// Rows count from 0 on each sheet, and a sheet is expected only where something prints. In "empty
// lines count on the page" the four line feeds after A move to row 4, which with 3 lines per page
// is row 1 of the second sheet, hence {1, "B"}.
TEST(PrintSheetsTest, LinesFormFeedsAndPageLength) {
    struct Case {
        const char* name;
        std::string job;
        int linesPerPage;
        std::vector<Sheet> sheets;
    } cases[] = {
        {"two lines", "A\n\rB\n\r", 63, {{{0, "A"}, {1, "B"}}}},
        {"a full page and a form feed: no blank sheet",
         "A\n\rB\n\r\fC\n\r",
         2,
         {{{0, "A"}, {1, "B"}}, {{0, "C"}}}},
        {"a full page without a form feed",
         "A\n\rB\n\rC\n\r",
         2,
         {{{0, "A"}, {1, "B"}}, {{0, "C"}}}},
        {"a full page, empty lines, then a form feed",
         "A\n\rB\n\r\n\r\fC",
         2,
         {{{0, "A"}, {1, "B"}}, {{0, "C"}}}},
        // A sheet that would carry no printed character is not printed, wherever it falls.
        {"a job that begins with a page break", "\fA\n\r", 63, {{{0, "A"}}}},
        {"two form feeds leave no blank sheet", "A\n\r\f\fB", 63, {{{0, "A"}}, {{0, "B"}}}},
        {"a full trailing sheet of blank lines", "A\n\rB\n\r\n\r\n\r", 2, {{{0, "A"}, {1, "B"}}}},
        {"a partial trailing sheet of blank lines", "A\n\rB\n\r\n\r", 2, {{{0, "A"}, {1, "B"}}}},
        {"a sheet of spaces between two", "A\f   \n\r  \fB", 63, {{{0, "A"}}, {{0, "B"}}}},
        {"only blank lines and page breaks", "\n\r\f\n\r\f", 2, {}},
        {"empty lines count on the page", "A\n\r\n\r\n\r\n\rB", 3, {{{0, "A"}}, {{1, "B"}}}},
        {"trailing spaces print nothing, blank lines are left out",
         "A   \n\r   \n\r  B\n\r",
         63,
         {{{0, "A"}, {2, "  B"}}}},
        {"the last line feed of a full page begins no sheet",
         "A\n\rB\n\r",
         2,
         {{{0, "A"}, {1, "B"}}}},
        {"a carriage return writes over the line", "ABC\rX\n\r", 63, {{{0, "XBC"}}}},
        {"a line feed alone keeps the column", "AB\nCD\n\r", 63, {{{0, "AB"}, {1, "  CD"}}}},
        {"no page length: form feeds only",
         std::string("A\n\r\n\r\n\rB\fC"),
         0,
         {{{0, "A"}, {3, "B"}}, {{0, "C"}}}},
        {"code page 437 bytes pass unchanged",
         "\x8E\xE1 \xC9\xCD\xBB\x1B\n\r",
         63,
         {{{0, "\x8E\xE1 \xC9\xCD\xBB\x1B"}}}},
        {"empty job", "", 63, {}},
    };
    // The grid is checked in every case too: it stays 80 by 66 even for a job that yields no sheet
    // at all.
    for (const Case& c : cases) {
        const PrintSheets laid = PrintSheetsLay(c.job, c.linesPerPage);
        EXPECT_EQ(SheetsOf(laid), c.sheets) << c.name;
        EXPECT_EQ(laid.columns, 80) << c.name;
        EXPECT_EQ(laid.rows, 66) << c.name;
    }
}

// The grid starts at 80 by 66 and only grows. A carriage return starts again at column 0, so 20 x
// and then 130 y need 130 columns, not 150. Leading spaces count (100 and an x make 101), trailing
// ones do not (200 x and 50 spaces stay 200).
TEST(PrintSheetsTest, TheGridGrowsForWideLinesAndLongPages) {
    struct Case {
        std::string job;
        int linesPerPage;
        int columns;
        int rows;
    } cases[] = {
        {std::string(80, 'x'), 63, 80, 66},
        {std::string(81, 'x'), 63, 81, 66},
        {std::string(20, 'x') + "\r" + std::string(130, 'y') + "\n\r", 63, 130, 66},
        {std::string(100, ' ') + "x", 63, 101, 66},
        {std::string(200, 'x') + std::string(50, ' '), 63, 200, 66},
        {"x", 20, 80, 66}, // a short page leaves the rest of the sheet blank
        {"x", 66, 80, 66},
        {"x", 100, 80, 100},
        {"x\n\ry\n\rz", 1, 80, 66},
    };
    for (const Case& c : cases) {
        const PrintSheets laid = PrintSheetsLay(c.job, c.linesPerPage);
        EXPECT_EQ(laid.columns, c.columns) << c.job.size();
        EXPECT_EQ(laid.rows, c.rows) << c.linesPerPage;
    }
    // Without a page length, a tall page makes the grid as tall.
    std::string tall;
    // Each turn adds one printed row, so the job fills rows 0 to 89.
    for (int i = 0; i < 90; ++i) tall += "x\n\r";
    // The last line feed moves on to a row where nothing prints, so the height is 90 and not 91.
    EXPECT_EQ(PrintSheetsLay(tall, 0).rows, 90);
    EXPECT_EQ(PrintSheetsLay(tall, 0).sheets.size(), 1u);
    // With 63 lines per page the same job splits into 63 rows and 27 rows.
    EXPECT_EQ(PrintSheetsLay(tall, 63).sheets.size(), 2u);
}

} // namespace
