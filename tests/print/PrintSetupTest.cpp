#include "print/PrintSetup.h"

#include "commands/PrintCommands.h"
#include "commands/SetupCommands.h"
#include "settings/SetupFixture.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The setup dialogs' fixture: a temporary folder, where "tav.cnf" lands, a named database
// whose settings file lies beside it, and a table that counts its fills.
class PrintSetupTest : public SetupTest {
  protected:
    Settings& S() { return doc.settings; }
};

constexpr int kItem = static_cast<int>(ColumnId::Item);
constexpr int kInsCompany = static_cast<int>(ColumnId::InsCompany);
constexpr int kDescription = static_cast<int>(ColumnId::Description);

TEST_F(PrintSetupTest, TheDefaultsShowColumnOneForItemAndInsCompany) {
    // "tav.cnf" from the settings, which then change in memory only: opening re-reads it.
    ASSERT_TRUE(SettingsSaveCurrent(t.ctx, "tav.cnf"));
    S().LinesPerPage = 10; // not written: the file wins
    const PrintSetupForm form = PrintSetupOpen(t.ctx);
    EXPECT_EQ(form.line[kItem], 1);
    EXPECT_EQ(form.column[kItem], 1);
    EXPECT_EQ(form.line[kInsCompany], 2);
    EXPECT_EQ(form.column[kInsCompany], 1);
    EXPECT_EQ(form.column[static_cast<int>(ColumnId::Date)], 60);
    EXPECT_EQ(form.linesPerPage, "63");
    EXPECT_EQ(form.linesBetween, "2");
    EXPECT_EQ(form.wrapLeft, "1");
    EXPECT_EQ(form.wrapRight, "78");
    EXPECT_TRUE(form.labelsAtTop);
    EXPECT_TRUE(form.autowrap);
    EXPECT_EQ(std::vector<bool>(form.port, form.port + 7),
              (std::vector<bool>{true, false, false, false, false, false, false}));

    // Accepting them unchanged stores column 1 for both, and the Description's line also in
    // the spare slot; the spare column slot is left alone.
    S().PrintColumn[14] = 7;
    S().PrintLine[kDescription] = 3;
    PrintSetupForm changed = PrintSetupFormFrom(S());
    PrintSetupAccept(t.ctx, changed);
    for (const std::string& path : {Global(), Own()}) {
        EXPECT_EQ(Line(path, 4), "1 1 1 0 1 0 0 0 0 0 0 0 2 3 3 ") << path;
        EXPECT_EQ(Line(path, 5), "1 20 40 1 60 1 1 1 1 1 1 1 1 1 7 ") << path;
        EXPECT_EQ(Line(path, 6), "63 2 1 1 1 1 78") << path;
    }
    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_EQ(view.fills, 0); // nothing else is refreshed
}

TEST_F(PrintSetupTest, ValuesOutsideTheListsShowTheFirstEntryButTypedOnesShowAsStored) {
    Settings& s = S();
    s.PrintLine[0] = 21;
    s.PrintLine[1] = -1;
    s.PrintLine[2] = 20;
    s.PrintColumn[0] = 133;
    s.PrintColumn[1] = 132;
    s.LinesPerPage = 200;
    s.LinesBetweenRecords = -3;
    s.WrapLeftColumn = 0;
    s.WrapRightColumn = 500;
    s.PrinterPort = 9;
    s.LabelsAtTop = 0;
    s.AutowrapDescription = 0;
    const PrintSetupForm form = PrintSetupFormFrom(s);
    EXPECT_EQ(form.line[0], 0);
    EXPECT_EQ(form.line[1], 0);
    EXPECT_EQ(form.line[2], 20);
    EXPECT_EQ(form.column[0], 1);
    EXPECT_EQ(form.column[1], 132);
    EXPECT_EQ(form.linesPerPage, "200");
    EXPECT_EQ(form.linesBetween, "0");
    EXPECT_EQ(form.wrapLeft, "0");
    EXPECT_EQ(form.wrapRight, "500");
    EXPECT_FALSE(form.labelsAtTop);
    EXPECT_FALSE(form.autowrap);
    for (bool p : form.port) EXPECT_FALSE(p);

    // Accepting without changes keeps the port of 9 and every typed number.
    PrintSetupAccept(t.ctx, form);
    EXPECT_EQ(Line(Global(), 6), "200 0 9 0 0 0 500");
}

TEST_F(PrintSetupTest, TypedEntriesAreTakenAsTypedAndOthersLeaveTheirMember) {
    struct Case {
        std::string text;
        int stored;
    };
    // LinesPerPage starts at 63.
    const Case cases[] = {{"200", 200}, {"0", 0},   {"007", 7},        {"", 63},
                          {"12a", 63},  {"-5", 63}, {"1234567890", 63}};
    for (const Case& c : cases) {
        SettingsSetDefaults(S());
        PrintSetupForm form = PrintSetupFormFrom(S());
        form.linesPerPage = c.text;
        form.linesBetween = c.text;
        form.wrapLeft = c.text;
        form.wrapRight = c.text;
        PrintSetupAccept(t.ctx, form);
        const Settings& s = S();
        const bool number = c.stored != 63;
        EXPECT_EQ(s.LinesPerPage, c.stored) << c.text;
        EXPECT_EQ(s.LinesBetweenRecords, number ? c.stored : 2) << c.text;
        EXPECT_EQ(s.WrapLeftColumn, number ? c.stored : 1) << c.text;
        EXPECT_EQ(s.WrapRightColumn, number ? c.stored : 78) << c.text;
    }
}

TEST_F(PrintSetupTest, AcceptTakesTheFirstCheckedPortAndTheCheckBoxes) {
    PrintSetupForm form = PrintSetupFormFrom(S());
    for (bool& p : form.port) p = false;
    form.port[5] = true; // COM3
    form.port[6] = true;
    form.labelsAtTop = false;
    form.autowrap = false;
    form.line[kItem] = 20;
    form.column[kDescription] = 132;
    PrintSetupAccept(t.ctx, form);
    const Settings& s = S();
    EXPECT_EQ(s.PrinterPort, 6);
    EXPECT_EQ(s.LabelsAtTop, 0);
    EXPECT_EQ(s.AutowrapDescription, 0);
    EXPECT_EQ(s.PrintLine[kItem], 20);
    EXPECT_EQ(s.PrintColumn[kDescription], 132);
    EXPECT_EQ(Line(Own(), 6), "63 2 6 0 0 1 78");
}

TEST_F(PrintSetupTest, ThePrinterIsTheEighthPort) {
    // The button each stored port checks: 8 is Printer; 0 and 9 check none.
    for (int port = 0; port <= 9; ++port) {
        S().PrinterPort = port;
        const PrintSetupForm form = PrintSetupFormFrom(S());
        for (int b = 0; b < 8; ++b) EXPECT_EQ(form.port[b], b + 1 == port) << port << " " << b;
    }
    PrintSetupForm form = PrintSetupFormFrom(S());
    form.port[7] = true;
    PrintSetupAccept(t.ctx, form);
    EXPECT_EQ(S().PrinterPort, 8);
    EXPECT_EQ(Line(Own(), 6), "63 2 8 1 1 1 78");
    // A port before it still wins when both are checked.
    form.port[3] = true;
    PrintSetupAccept(t.ctx, form);
    EXPECT_EQ(S().PrinterPort, 4);
}

} // namespace
