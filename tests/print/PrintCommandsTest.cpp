// The four print commands: the clipboard texts, the bytes a port's device receives (a
// pseudo-terminal standing in for the printer), a port that cannot be opened, and a printer
// that stops taking data.
#include "commands/PrintCommands.h"

#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "print/PrintDevice.h"
#include "print/PrintEngine.h"
#include "print/TwoPrintedRecords.h"
#include "support/Pty.h"
#include "support/TestDocument.h"
#include "views/FakeTableView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// n must not be negative: the cast would turn it into a huge count and the string constructor
// would throw.
std::string Sp(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// Default layout, items "A" and "B".
const std::string kHeadingLine = Sp(19) + "Serial #" + Sp(12) + "Cost" + Sp(16) + "Date Purchased";
// Three line ends are written here, yet the engine counts the headings as 4 lines of the page,
// which the page lengths in the tests below take into account.
std::string Heading(const std::string& e) {
    return kHeadingLine + e + std::string(74, '_') + e + e;
}
std::string BlockA(const std::string& e) {
    return Sp(19) + "S-A" + Sp(17) + "  1.50  " + Sp(12) + " 5-Jan-1994" + e + e;
}
std::string BlockB(const std::string& e) {
    return Sp(19) + "S-B" + Sp(17) + "100.00  " + Sp(12) + "15-Feb-2001" + e + e;
}

const std::string kOpenFailure = " as a printer device.  Please use SETUP PRINTING to select "
                                 "another port, and/or check your printer connections.";

// Each test changes the settings or ports in `t`, runs a command on `t.ctx`, then looks at what
// `ws` recorded (clipboard, messages, pointer changes) or at what the pseudo-terminal received.
class PrintCommandsTest : public ::testing::Test {
  protected:
    // The expected texts rely on these two records: A sorts before B, and only A belongs to group
    // 1.
    void SetUp() override { TwoPrintedRecordsAdd(t.doc, "A", "B", true); }
    Settings& S() { return t.doc.settings; }
    void Add(InventoryRecord* r) { t.doc.anchor = ListInsert(t.doc.anchor, r, S().SortKeys); }
    // Ports are numbered from 1 and the devices from 0, so port 4 (COM1) is devices[3]. Port 0
    // must not be passed: the index would wrap round.
    void PortAt(int port, const std::string& path) {
        t.ctx.ports.devices[static_cast<size_t>(port - 1)].path = path;
    }
    // Clears every flag first, so that exactly one group is viewed whatever the defaults had
    // switched on.
    void ViewGroup(int group) {
        for (int& f : S().ViewFlags) f = 0;
        S().ViewFlags[group] = 1;
    }
    TestDocument t;
    // Declared after `t` because members are initialized in order of declaration and this one
    // refers into `t`.
    ScriptedWindowSystem& ws = t.ws;
};

TEST_F(PrintCommandsTest, AllRecordsToClipboard) {
    t.doc.anchor = ListFirst(t.doc.anchor);
    PrintAllToClipboardCommand(t.ctx);
    const std::string cr = "\r";
    EXPECT_EQ(ws.clipboard, Heading(cr) + BlockA(cr) + cr + cr + BlockB(cr) + cr + cr);
    EXPECT_EQ(RecordField(t.doc.anchor, FieldId::Item),
              std::string("B")); // left on the last record copied
    EXPECT_TRUE(ws.Messages().empty());
}

TEST_F(PrintCommandsTest, AllRecordsToClipboardPagesWithCarriageReturns) {
    // A fills the page exactly with its empty lines, 4 + 2 + 2 = 8, so it stays and B opens the
    // next page. Of the three carriage returns after A's block, two are empty lines and the third
    // is the page break.
    S().LinesPerPage = 8; // 4 heading lines, then one record with its 2 lines
    PrintAllToClipboardCommand(t.ctx);
    const std::string cr = "\r";
    // The page break is a carriage return too: no form feed, no line feed.
    EXPECT_EQ(ws.clipboard,
              Heading(cr) + BlockA(cr) + cr + cr + cr + Heading(cr) + BlockB(cr) + cr + cr);
    EXPECT_EQ(ws.clipboard.find_first_of("\n\f"), std::string::npos);
}

TEST_F(PrintCommandsTest, RecordToClipboardHasNoEmptyLinesAndNoLineFeeds) {
    FakeTableView table;
    t.ctx.table = &table;
    table.selection = 0;
    PrintRecordToClipboardCommand(t.ctx);
    EXPECT_EQ(ws.clipboard, Heading("\r") + BlockA("\r"));
    EXPECT_EQ(ws.clipboard.find_first_of("\n\f"), std::string::npos);
    EXPECT_EQ(RecordField(t.doc.anchor, FieldId::Item), std::string("A"));

    S().LabelsAtTop = 0;
    // Row 2, the row count (what no selected row gives): the last record of the viewed group.
    table.selection = 2;
    PrintRecordToClipboardCommand(t.ctx);
    EXPECT_EQ(ws.clipboard, BlockB("\r"));
}

TEST_F(PrintCommandsTest, EmptyViewedGroup) {
    ViewGroup(3);
    PortAt(1, "/nonexistent/lp0"); // would give a message if a one-record job opened it
    PrintAllToClipboardCommand(t.ctx);
    EXPECT_EQ(ws.clipboard, Heading("\r"));
    S().LabelsAtTop = 0;
    // A marker text: it shows that an empty result still replaces the clipboard, and below that a
    // command which does nothing leaves it alone.
    ws.clipboard = "before";
    PrintAllToClipboardCommand(t.ctx);
    EXPECT_EQ(ws.clipboard, "");

    // One-record commands do nothing: the table shows no row to act on.
    ws.clipboard = "before";
    ws.events.clear();
    PrintRecordToClipboardCommand(t.ctx);
    PrintRecordCommand(t.ctx);
    EXPECT_EQ(ws.clipboard, "before");
    EXPECT_TRUE(ws.events.empty());
}

TEST_F(PrintCommandsTest, ViewedGroupIsPrintedAndTheAnchorLeftOnItsLastRecord) {
    ViewGroup(1); // only A
    S().LabelsAtTop = 0;
    // Starting on B, outside the viewed group, shows that the job finds its first record itself
    // and does not begin at the anchor.
    t.doc.anchor = ListLast(t.doc.anchor);
    PrintAllToClipboardCommand(t.ctx);
    EXPECT_EQ(ws.clipboard, BlockA("\r") + "\r\r");
    EXPECT_EQ(RecordField(t.doc.anchor, FieldId::Item), std::string("A"));
}

TEST_F(PrintCommandsTest, PortThatCannotBeOpened) {
    struct Case {
        int port;
        // Ports 9 and 0 lie outside 1 to 7, so they have no name and the message is built around
        // an empty string.
        std::string name;
    } cases[] = {{1, "LPT1"}, {7, "COM4"}, {9, ""}, {0, ""}};
    PortAt(1, "/nonexistent/lp0");
    PortAt(7, "/nonexistent/ttyS3");
    for (const Case& c : cases) {
        S().PrinterPort = c.port;
        // Without this the messages of the earlier cases would be counted again; each case must
        // give exactly one per command.
        ws.events.clear();
        PrintAllCommand(t.ctx);
        PrintRecordCommand(t.ctx);
        const std::string message = "Could not open " + c.name + kOpenFailure;
        EXPECT_EQ(ws.Messages(), (std::vector<std::string>{message, message})) << c.port;
        EXPECT_EQ(ws.Of("warning").size(), 2u);
    }
    // Port 9 names no device: two spaces between "open" and "as".
    EXPECT_EQ(("Could not open " + std::string() + kOpenFailure).substr(0, 18),
              "Could not open  as");
}

TEST(PortDevicesTest, StandardDevices) {
    const PrintPorts ports;
    const char* paths[] = {"/dev/lp0",   "/dev/lp1",   "/dev/lp2",  "/dev/ttyS0",
                           "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    const char* names[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
    for (int port = 1; port <= 7; ++port) {
        EXPECT_EQ(ports.devices[static_cast<size_t>(port - 1)].path, paths[port - 1]);
        EXPECT_EQ(PortName(port), names[port - 1]);
    }
    EXPECT_EQ(PortName(0), "");
    EXPECT_EQ(PortName(8), "");
    // The warning about a stalled printer speaks of 10 seconds, so that text and this default have
    // to change together.
    EXPECT_EQ(ports.stallLimit, 10s);
}

TEST_F(PrintCommandsTest, PrintsToACharacterDevice) {
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    PortAt(4, pty.path);
    S().PrinterPort = 4;
    const std::string e = "\n\r";

    PrintAllCommand(t.ctx);
    const std::string all = Heading(e) + BlockA(e) + e + e + BlockB(e) + e + e;
    EXPECT_EQ(pty.Read(all.size()), all);

    FakeTableView table;
    t.ctx.table = &table;
    table.selection = 1;
    S().LinesPerPage = 5; // headings and record do not fit: a page break first
    PrintRecordCommand(t.ctx);
    // The headings go out before the record is found not to fit (4 + 2 lines against 5), so they
    // appear again after the form feed. The moved record keeps one empty line.
    const std::string one = Heading(e) + "\f" + Heading(e) + BlockB(e) + e;
    EXPECT_EQ(pty.Read(one.size()), one);
    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_EQ(RecordField(t.doc.anchor, FieldId::Item), std::string("B"));
}

TEST_F(PrintCommandsTest, ASerialPortSendsTheBytesUnchangedAndKeepsItsSettings) {
    Pty pty(Pty::Mode::Default); // output processing on, as a serial port has it
    ASSERT_FALSE(pty.path.empty());
    termios before{};
    ASSERT_EQ(tcgetattr(pty.terminal, &before), 0);
    // With output processing already off, the comparison of the bytes below would prove nothing.
    ASSERT_TRUE(before.c_oflag & OPOST);
    PortAt(5, pty.path);
    S().PrinterPort = 5;
    const std::string e = "\n\r";

    PrintAllCommand(t.ctx);
    const std::string all = Heading(e) + BlockA(e) + e + e + BlockB(e) + e + e;
    EXPECT_EQ(pty.Read(all.size()), all);
    EXPECT_TRUE(ws.Messages().empty());
    termios after{};
    ASSERT_EQ(tcgetattr(pty.terminal, &after), 0);
    // The job may change the terminal's output flags while it prints, but has to put them back.
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST_F(PrintCommandsTest, PrinterThatStopsTakingDataEndsTheJob) {
    Pty pty; // nobody reads it
    // Enough text to overfill the terminal's buffer, so that writing really comes to a halt.
    for (int i = 0; i < 3000; ++i) Add(MakeItem("C", "serial"));
    PortAt(2, pty.path);
    S().PrinterPort = 2;
    t.ctx.ports.stallLimit = 200ms;
    const auto start = std::chrono::steady_clock::now();
    PrintAllCommand(t.ctx);
    const auto took = std::chrono::steady_clock::now() - start;
    // Staying well under the default of 10 seconds shows that the shortened limit was used; the
    // lower bound shows that the job did wait for it.
    EXPECT_LT(took, 3s);
    EXPECT_GE(took, 200ms);
    ASSERT_EQ(ws.Of("warning").size(), 1u);
    EXPECT_EQ(ws.Of("warning")[0].text,
              "Printing has stopped: the printer on LPT2 accepted no data for 10 seconds.  "
              "Please check that the printer is switched on, online and has paper, then print "
              "again.");
    // The wait pointer is gone before the message shows.
    EXPECT_EQ(ws.events.back().kind, "warning");
    EXPECT_EQ(ws.events[ws.events.size() - 2].kind, "arrow");
}

TEST_F(PrintCommandsTest, PrinterThatGoesAwayEndsTheJob) {
    Pty pty;
    for (int i = 0; i < 3000; ++i) Add(MakeItem("C", "serial"));
    PortAt(1, pty.path);
    S().PrinterPort = 1;
    // The reader takes a little, then the printer side disappears.
    std::thread reader([&] {
        char buffer[1000];
        pollfd p{pty.master, POLLIN, 0};
        // The wait is limited to 2 seconds so that the thread ends, and join returns, even if
        // nothing is ever printed.
        if (poll(&p, 1, 2000) > 0 && read(pty.master, buffer, sizeof buffer) > 0) {
            close(pty.master);
            // Marks the descriptor as closed, since the system may give its number to another
            // file.
            pty.master = -1;
        }
    });
    PrintAllCommand(t.ctx);
    // Joined before the first ASSERT: that one may return early, and destroying a thread still
    // joinable ends the whole program.
    reader.join();
    ASSERT_EQ(ws.Of("warning").size(), 1u);
    // Only the first 42 characters are compared, up to "fail", so the rest of the message is left
    // open.
    EXPECT_EQ(ws.Of("warning")[0].text.substr(0, 42), "Printing has stopped: writing to LPT1 fail");
}

} // namespace
