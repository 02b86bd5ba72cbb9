// Port 8, "Printer": Print All and Print Record through the print dialog and the page target
// of the window system, answered and recorded by the scripted one. The sheets hold the port's
// text line for line; Cancel says nothing; a failure names the printer or file.
#include "print/DesktopPrint.h"

#include "commands/PrintCommands.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "print/PrintEngine.h"
#include "print/TwoPrintedRecords.h"
#include "support/TestDocument.h"
#include "views/FakeTableView.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Sheet = std::vector<std::pair<int, std::string>>;

std::string Sp(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// The default layout's heading and the lines of records "A" and "B", as on a port.
const std::string kHeading = Sp(19) + "Serial #" + Sp(12) + "Cost" + Sp(16) + "Date Purchased";
const std::string kUnderline(74, '_');
const std::string kLineA = Sp(19) + "S-A" + Sp(17) + "  1.50  " + Sp(12) + " 5-Jan-1994";
const std::string kLineB = Sp(19) + "S-B" + Sp(17) + "100.00  " + Sp(12) + "15-Feb-2001";

PrintChoice Printer(const std::string& name) {
    PrintChoice c;
    c.printer = name;
    return c;
}

class DesktopPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TwoPrintedRecordsAdd(t.doc, "A", "B", true);
        S().PrinterPort = kPrinterPort;
    }
    Settings& S() { return t.doc.settings; }
    void Add(InventoryRecord* r) { t.doc.anchor = ListInsert(t.doc.anchor, r, S().SortKeys); }
    TestDocument t;
    ScriptedWindowSystem& ws = t.ws;
};

TEST_F(DesktopPrintTest, AllRecordsLineForLineInTheirRows) {
    ws.PrintChoiceNext(Printer("Office"));
    t.doc.anchor = ListFirst(t.doc.anchor);
    PrintAllCommand(t.ctx);
    ASSERT_EQ(ws.Of("print").size(), 1u);
    EXPECT_EQ(ws.Of("print")[0].text, "Tavimo/2 - Untitled");
    EXPECT_EQ(ws.Of("print")[0].number, 1); // one sheet
    ASSERT_EQ(ws.printed.size(), 1u);
    const ScriptedWindowSystem::PrintedJob& job = ws.printed[0];
    EXPECT_EQ(job.choice.printer, "Office");
    EXPECT_EQ(job.columns, 80);
    EXPECT_EQ(job.rows, 66);
    // Heading, underline and an empty line; each block's second line and the two lines
    // between records are empty.
    EXPECT_EQ(job.sheets,
              (std::vector<Sheet>{{{0, kHeading}, {1, kUnderline}, {3, kLineA}, {7, kLineB}}}));
    EXPECT_TRUE(job.ended);
    EXPECT_FALSE(job.aborted);
    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_EQ(RecordField(t.doc.anchor, FieldId::Item), std::string("B"));
    EXPECT_EQ(ws.events.back().kind, "arrow");
}

TEST_F(DesktopPrintTest, PagesBreakAtFormFeedsAndAfterLinesPerPage) {
    // 40 records of two lines with two between: 16 to a page of 63 lines, the page break a
    // form feed, and no blank sheet after a page that the records fill exactly.
    S().LabelsAtTop = 0;
    for (int i = 0; i < 38; ++i) Add(MakeItem("C", "S-C"));
    ws.PrintChoiceNext(Printer("Office"));
    PrintAllCommand(t.ctx);
    ASSERT_EQ(ws.printed.size(), 1u);
    const auto& sheets = ws.printed[0].sheets;
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(ws.Of("print")[0].number, 3);
    const size_t perSheet[] = {16, 16, 8};
    for (size_t s = 0; s < 3; ++s) {
        ASSERT_EQ(sheets[s].size(), perSheet[s]) << s;
        for (size_t r = 0; r < sheets[s].size(); ++r) EXPECT_EQ(sheets[s][r].first, int(4 * r));
    }

    // LinesPerPage below the sheet's 66: the rest of each sheet stays blank.
    S().LinesPerPage = 10;
    ws.PrintChoiceNext(Printer("Office"));
    PrintAllCommand(t.ctx);
    ASSERT_EQ(ws.printed.size(), 2u);
    EXPECT_EQ(ws.printed[1].rows, 66);
    // Pages of 10 lines hold two records and then three (the third's empty lines are cut
    // short by the page end), as the pagination of the port's bytes has it.
    const auto& short_ = ws.printed[1].sheets;
    ASSERT_EQ(short_.size(), 16u);
    for (size_t s = 0; s < short_.size(); ++s) {
        std::vector<int> rows;
        for (const auto& line : short_[s]) rows.push_back(line.first);
        EXPECT_EQ(rows, s % 2 ? (std::vector<int>{0, 3, 7}) : (std::vector<int>{0, 4})) << s;
    }
}

TEST_F(DesktopPrintTest, RecordAfterAPageBreakAndTheRange) {
    // Headings and record do not fit on one page: a page break first, then both again.
    S().LinesPerPage = 5;
    FakeTableView table;
    t.ctx.table = &table;
    table.selection = 1;
    ws.PrintChoiceNext(Printer("Office"));
    PrintRecordCommand(t.ctx);
    ASSERT_EQ(ws.printed.size(), 1u);
    EXPECT_EQ(ws.printed[0].sheets,
              (std::vector<Sheet>{{{0, kHeading}, {1, kUnderline}},
                                  {{0, kHeading}, {1, kUnderline}, {3, kLineB}}}));
    EXPECT_EQ(RecordField(t.doc.anchor, FieldId::Item), std::string("B"));

    // A page range prints those sheets only; one past the job's end prints nothing.
    struct Case {
        int from, to;
        std::vector<Sheet> sheets;
        bool opened;
    } cases[] = {
        {2, 2, {{{0, kHeading}, {1, kUnderline}, {3, kLineB}}}, true},
        {1,
         9,
         {{{0, kHeading}, {1, kUnderline}}, {{0, kHeading}, {1, kUnderline}, {3, kLineB}}},
         true},
        {3, 4, {}, false},
    };
    for (const Case& c : cases) {
        ws.printed.clear();
        PrintChoice choice = Printer("Office");
        choice.fromPage = c.from;
        choice.toPage = c.to;
        ws.PrintChoiceNext(choice);
        PrintRecordCommand(t.ctx);
        ASSERT_EQ(ws.printed.size(), c.opened ? 1u : 0u) << c.from;
        if (c.opened) {
            EXPECT_EQ(ws.printed[0].sheets, c.sheets) << c.from;
        }
    }
    EXPECT_TRUE(ws.Messages().empty());
}

TEST_F(DesktopPrintTest, CancelPrintsNothingAndSaysNothing) {
    PrintAllCommand(t.ctx); // the dialog is cancelled
    FakeTableView table;
    t.ctx.table = &table;
    table.selection = 0;
    PrintRecordCommand(t.ctx);
    EXPECT_EQ(ws.Of("print").size(), 2u);
    EXPECT_TRUE(ws.printed.empty());
    EXPECT_TRUE(ws.Messages().empty());

    // Cancel in the progress: the job is dropped, silently.
    for (int i = 0; i < 40; ++i) Add(MakeItem("C", "S-C"));
    ws.progressCancelAt = 1;
    ws.PrintChoiceNext(Printer("Office"));
    PrintAllCommand(t.ctx);
    ASSERT_EQ(ws.printed.size(), 1u);
    EXPECT_TRUE(ws.printed[0].aborted);
    EXPECT_FALSE(ws.printed[0].ended);
    EXPECT_EQ(ws.printed[0].sheets.size(), 1u);
    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_EQ(ws.progressSteps, (std::vector<int>{0, 1}));

    // Nothing to print (no record in the viewed group, no headings): no dialog at all.
    for (int& f : S().ViewFlags) f = 0;
    S().ViewFlags[3] = 1;
    S().LabelsAtTop = 0;
    ws.events.clear();
    PrintAllCommand(t.ctx);
    EXPECT_TRUE(ws.Of("print").empty());
}

TEST_F(DesktopPrintTest, AFailureIsReportedNamingThePrinterOrFile) {
    const std::string advice =
        "  Please check the printer, or choose another one in the print dialog, then print "
        "again.";
    PrintChoice file;
    file.printer = "/home/ann/inventory.pdf";
    file.toFile = true;
    struct Case {
        PrintChoice choice;
        std::string beginFailure, endFailure;
        std::string message;
    } cases[] = {
        {Printer("Office"), "The printer is switched off.", "",
         "Could not print to Office: The printer is switched off." + advice},
        {Printer("Office"), "", "Destination \"Office\" is not accepting jobs.",
         "Could not print to Office: Destination \"Office\" is not accepting jobs." + advice},
        {file, "Permission denied.", "",
         "Could not print to the file /home/ann/inventory.pdf: Permission denied." + advice},
        {file, "", "No space left on device.",
         "Could not print to the file /home/ann/inventory.pdf: No space left on device." + advice},
    };
    for (const Case& c : cases) {
        ws.events.clear();
        ws.printed.clear();
        ws.printBeginFailure = c.beginFailure;
        ws.printEndFailure = c.endFailure;
        ws.PrintChoiceNext(c.choice);
        PrintAllCommand(t.ctx);
        EXPECT_EQ(ws.Messages(), std::vector<std::string>{c.message});
        ASSERT_EQ(ws.printed.size(), 1u);
        EXPECT_FALSE(ws.printed[0].ended);
        // The wait pointer is gone before the message shows.
        EXPECT_EQ(ws.events.back().kind, "warning");
        EXPECT_EQ(ws.events[ws.events.size() - 2].kind, "arrow");
    }

    // No target for the choice at all.
    ws.printBeginFailure.clear();
    ws.printEndFailure.clear();
    ws.events.clear();
    ws.pageTargets = [](const PrintChoice&) { return std::unique_ptr<PageTarget>(); };
    ws.PrintChoiceNext(Printer("Office"));
    PrintAllCommand(t.ctx);
    EXPECT_EQ(ws.Messages(),
              std::vector<std::string>{"Could not print to Office: The printer is not available." +
                                       advice});
}

TEST(DesktopPrintSheetsTest, TheOutcomeOfAJobAndWhatItSays) {
    const std::string advice =
        "  Please check the printer, or choose another one in the print dialog, then print "
        "again.";
    const PrintSheets sheets = PrintSheetsLay("one\n\r\ftwo\n\r\fthree\n\r", 63);
    ASSERT_EQ(sheets.sheets.size(), 3u);
    struct Case {
        const char* name;
        SheetRange range;
        std::string beginFailure, endFailure;
        int cancelAt;
        DesktopPrintOutcome outcome;
        size_t drawn;
        bool ended, aborted;
        std::vector<std::string> messages;
    } cases[] = {
        {"every sheet", {1, 3}, "", "", -1, DesktopPrintOutcome::Printed, 3, true, false, {}},
        {"a range", {2, 3}, "", "", -1, DesktopPrintOutcome::Printed, 2, true, false, {}},
        {"cancel at the second",
         {1, 3},
         "",
         "",
         1,
         DesktopPrintOutcome::Cancelled,
         1,
         false,
         true,
         {}},
        {"cancel after the last",
         {1, 3},
         "",
         "",
         3,
         DesktopPrintOutcome::Cancelled,
         3,
         false,
         true,
         {}},
        {"no first sheet",
         {1, 3},
         "Off.",
         "",
         -1,
         DesktopPrintOutcome::Failed,
         0,
         false,
         true,
         {"Could not print to Office: Off." + advice}},
        {"not handed over",
         {1, 3},
         "",
         "Full.",
         -1,
         DesktopPrintOutcome::Failed,
         3,
         false,
         false,
         {"Could not print to Office: Full." + advice}},
    };
    for (const Case& c : cases) {
        ScriptedWindowSystem ws;
        ws.printBeginFailure = c.beginFailure;
        ws.printEndFailure = c.endFailure;
        ws.progressCancelAt = c.cancelAt;
        const PrintChoice choice = Printer("Office");
        std::unique_ptr<PageTarget> target = ws.PageTargetOpen(choice);
        const DesktopPrintResult result =
            DesktopPrintSheets(sheets, c.range, choice, *target, ws.ProgressOpen("Printing", 3));
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        std::vector<std::string> messages;
        for (const UserMessage& m : result.messages) {
            EXPECT_EQ(m.kind, UserMessage::Kind::Warning) << c.name;
            messages.push_back(m.text);
        }
        EXPECT_EQ(messages, c.messages) << c.name;
        ASSERT_EQ(ws.printed.size(), 1u) << c.name;
        EXPECT_EQ(ws.printed[0].sheets.size(), c.drawn) << c.name;
        EXPECT_EQ(ws.printed[0].ended, c.ended) << c.name;
        EXPECT_EQ(ws.printed[0].aborted, c.aborted) << c.name;
        EXPECT_TRUE(ws.events.empty()) << c.name; // the engine shows nothing itself
    }
}

} // namespace
