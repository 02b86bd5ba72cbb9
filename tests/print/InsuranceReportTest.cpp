/*
 * Builds small inventories in memory and compares what the report's data functions return with
 * figures and texts worked out by hand, without writing a PDF. The fixture's TestDocument holds
 * what the steps of a test share: the record list and the settings with group names and view
 * flags. A test adds records and picks the viewed group, then passes the first record and the
 * settings on, so both must be ready before the call. Photo lookup runs on files in a temporary
 * folder, the save dialog on scripted answers, and the column layout on a made-up text measure.
 */
#include "print/InsuranceReport.h"

#include "commands/PrintCommands.h"
#include "db/Cp437.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

// GoogleTest makes a new fixture for each test, so records and settings changed in one do not
// reach the next. Records made directly with MakeRecord stay outside the document's list, and the
// test that made them frees them.
class InsuranceReportTest : public ::testing::Test {
  protected:
    // Group numbers start at 1 and the array at 0, so group 4 is GroupNames[3].
    void SetUp() override {
        Settings& s = S();
        std::strcpy(s.GroupNames[0], "Kitchen");
        std::strcpy(s.GroupNames[1], "Garage");
        s.GroupNames[2][0] = '\0';             // group 3 has members but no name
        std::strcpy(s.GroupNames[3], "Attic"); // a named group without members
        s.GroupNames[4][0] = '\0';
    }
    Settings& S() { return t.doc.settings; }

    // Item, Quantity, Cost (new), Value (today) and the groups it belongs to ("12" = 1 and 2).
    InventoryRecord* Add(const char* item, const char* quantity, const char* cost,
                         const char* value, const char* groups) {
        InventoryRecord* r = MakeRecord({{0, item}, {10, quantity}, {2, cost}, {3, value}});
        for (int g = 0; g < 5; ++g) RecordFieldSet(r, kFieldGroup1 + g, "0");
        // Each digit becomes an offset: '1' gives kFieldGroup1 and '2' the field after it. The
        // digits must lie between 1 and 5, or the loop writes to a field that is no group.
        for (const char* p = groups; *p; ++p) RecordFieldSet(r, kFieldGroup1 + (*p - '1'), "1");
        // The sort keys decide the place, so a new record can land before the old ones and First()
        // has to start from the anchor again.
        t.doc.anchor = ListInsert(t.doc.anchor, r, S().SortKeys);
        return r;
    }
    // The three records most tests use: sorted by Item they are Camera, Lamp, Sofa.
    void AddThree() {
        Add("Sofa", "7", "0.10", "0.20", "3");
        Add("Camera", "3", "10.50", "8", "1");
        // An empty quantity counts as one piece, so the Lamp adds 1234567.89 once. It belongs to
        // Kitchen and Garage and therefore counts in both group lines.
        Add("Lamp", "", "1234567.89", "1000000.01", "12");
    }
    // The flags are cleared first so that exactly one is set. Index 0 is the whole database, so a
    // group's index is its own number.
    void View(int group) { // 0 = all
        Settings& s = S();
        for (int& f : s.ViewFlags) f = 0;
        s.ViewFlags[group] = 1;
    }
    const InventoryRecord* First() { return ListFirst(t.doc.anchor); }
    TestDocument t;
};

std::string Amount(double a) {
    return ReportAmountText(a);
}

// Counts are of records but amounts are of pieces: the Sofa has quantity 7, so viewing group 3
// gives a count of 1 and a cost of 7 x 0.10 = 0.70.
TEST_F(InsuranceReportTest, CoverTotalsOfTheViewedGroupEveryNamedGroupAndTheWhole) {
    AddThree();
    struct Case {
        int view;
        const char* label;
        int count;
        const char* cost;
        const char* value;
    } cases[] = {
        // 3 x 10.50 + 1 x 1234567.89 + 7 x 0.10; 3 x 8 + 1000000.01 + 7 x 0.20.
        {0, "All items in database", 3, "1234600.09", "1000025.41"},
        {2, "Garage", 1, "1234567.89", "1000000.01"},
        {4, "Attic", 0, "0.00", "0.00"},
        // An unnamed group is listed under its own (empty) name.
        {3, "", 1, "0.70", "1.40"},
    };
    for (const Case& c : cases) {
        View(c.view);
        const ReportCover cover =
            ReportCoverBuild(First(), S(), "/home/ann/inv.2/house.tav", "2026-12-22");
        EXPECT_EQ(cover.fileName, "house.tav");
        EXPECT_EQ(cover.date, "2026-12-22");
        EXPECT_EQ(cover.viewedLabel, c.label) << c.view;
        EXPECT_EQ(cover.viewed.count, c.count) << c.view;
        EXPECT_EQ(Amount(cover.viewed.cost), c.cost) << c.view;
        EXPECT_EQ(Amount(cover.viewed.value), c.value) << c.view;
        // The group table and the whole inventory do not depend on the viewed group.
        ASSERT_EQ(cover.groups.size(), 3u);
        // Group 3 has a member but no name, so it gets no line in this table; Attic has a name but
        // no members and keeps its line with zeros.
        EXPECT_EQ(cover.groups[0].name, "Kitchen");
        EXPECT_EQ(cover.groups[0].totals.count, 2);
        EXPECT_EQ(Amount(cover.groups[0].totals.cost), "1234599.39");
        EXPECT_EQ(Amount(cover.groups[0].totals.value), "1000024.01");
        EXPECT_EQ(cover.groups[1].name, "Garage");
        EXPECT_EQ(cover.groups[1].totals.count, 1);
        EXPECT_EQ(cover.groups[2].name, "Attic");
        EXPECT_EQ(cover.groups[2].totals.count, 0);
        EXPECT_EQ(Amount(cover.groups[2].totals.cost), "0.00");
        // The whole is added up from the records, not from the group lines, which would count the
        // Lamp twice and leave out the Sofa. That 2 + 1 + 0 also makes 3 is chance; the amounts
        // below tell the two sums apart.
        EXPECT_EQ(cover.whole.count, 3);
        EXPECT_EQ(Amount(cover.whole.cost), "1234600.09");
        EXPECT_EQ(Amount(cover.whole.value), "1000025.41");
    }
}

// Near 12 million a float moves in steps of 1, so additions of ten cents would be lost. The cups
// cost 10,000 x 0.10 = 1000.00, which with the house makes 12346678.91.
TEST_F(InsuranceReportTest, ManySmallAmountsAddUpToTheCent) {
    // 10,000 times 0.10 plus one large amount: single precision would be dollars off.
    for (int i = 0; i < 10000; ++i) Add("Cup", "1", "0.10", "0.01", "1");
    // The house is in no group: it counts in the viewed total but not in Kitchen, whose value
    // stays 10,000 x 0.01 = 100.00.
    Add("House", "1", "12345678.91", "0", "");
    const ReportCover cover = ReportCoverBuild(First(), S(), "", "d");
    EXPECT_EQ(cover.fileName, "Untitled");
    EXPECT_EQ(Amount(cover.viewed.cost), "12346678.91");
    EXPECT_EQ(Amount(cover.groups[0].totals.value), "100.00");
}

TEST_F(InsuranceReportTest, EmptyDatabaseAndEmptyViewedGroup) {
    // A null first record stands for an empty list; the named groups still get their three lines.
    ReportCover cover = ReportCoverBuild(nullptr, S(), "house.tav", "d");
    EXPECT_EQ(cover.viewed.count, 0);
    EXPECT_EQ(Amount(cover.viewed.cost), "0.00");
    EXPECT_EQ(cover.groups.size(), 3u);
    EXPECT_EQ(cover.whole.count, 0);
    EXPECT_TRUE(ReportRecords(nullptr, S()).empty());

    AddThree();
    View(4);
    EXPECT_TRUE(ReportRecords(First(), S()).empty());
}

TEST_F(InsuranceReportTest, RecordsOfTheViewedGroupInListOrder) {
    AddThree();
    // The lambda asks for the records anew at each call, so a View between two calls changes its
    // answer.
    auto items = [this] {
        std::vector<std::string> out;
        for (const InventoryRecord* r : ReportRecords(First(), S()))
            out.push_back(RecordField(r, FieldId::Item));
        return out;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"Camera", "Lamp", "Sofa"}));
    View(1);
    EXPECT_EQ(items(), (std::vector<std::string>{"Camera", "Lamp"}));
    View(3);
    EXPECT_EQ(items(), (std::vector<std::string>{"Sofa"}));
}

// Each field gets a letter of its own, A for field 0 up to P for field 15, so a text under the
// wrong label shows at once. Day, month and year become one Purchased line and the groups add one
// more: 16 - 3 + 1 + 1 = 15 expected lines.
TEST_F(InsuranceReportTest, EveryFieldAtFullWidthWithItsLabel) {
    const std::string w32(32, 'W');
    InventoryRecord* r = MakeRecord({});
    // The width includes the terminating zero, hence one letter less: 32 for Item, 256 for
    // Description.
    for (int f = 0; f < 16; ++f)
        RecordFieldSet(r, f,
                       std::string(static_cast<size_t>(RecordFieldWidth(f) - 1), 'A' + f).c_str());
    RecordFieldSet(r, 4, "31");
    RecordFieldSet(r, 5, "Dec");
    RecordFieldSet(r, 6, "2026");
    RecordFieldSet(r, kFieldPhoto, w32.c_str());
    for (int g = 0; g < 5; ++g) RecordFieldSet(r, kFieldGroup1 + g, "1");
    // Group 3 stays unnamed, so its place in the record's list reads Group 3, whereas the cover's
    // label for it is empty.
    std::strcpy(S().GroupNames[4], std::string(32, 'G').c_str());

    const std::vector<ReportField> fields = ReportRecordFields(*r, S());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Item", std::string(32, 'A')},
        {"Serial #", std::string(32, 'B')},
        {"Cost (new)", std::string(32, 'C')},
        {"Value (today)", std::string(32, 'D')},
        {"Purchased", "31 Dec 2026"},
        {"Place", std::string(32, 'H')},
        {"Street", std::string(32, 'I')},
        {"City St Zip", std::string(32, 'J')},
        {"Quantity", std::string(6, 'K')},
        {"Warranty", std::string(32, 'L')},
        {"Manufacturer", std::string(32, 'M')},
        {"Ins Policy #", std::string(32, 'N')},
        {"Ins Company", std::string(32, 'O')},
        {"Description", std::string(256, 'P')},
        {"Groups", "Kitchen, Garage, Group 3, Attic, " + std::string(32, 'G')},
    };
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].label, expected[i].first) << i;
        EXPECT_EQ(fields[i].text, expected[i].second) << i;
    }
    RecordFree(r);
}

// The parts of the date that are present are joined by one space and missing ones leave no gap.
// Both lines stay in the result even when their text is empty, so they can be read by position.
TEST_F(InsuranceReportTest, PurchasedAndGroupsLeaveOutWhatIsEmpty) {
    struct Case {
        const char* day;
        const char* month;
        const char* year;
        const char* groups[5];
        const char* purchased;
        const char* groupText;
    } cases[] = {
        {"", "", "", {"0", "0", "0", "0", "0"}, "", ""},
        {"", "Mar", "2019", {"0", "1", "", "0", "0"}, "Mar 2019", "Garage"},
        {"5", "", "", {"", "", "", "", "1"}, "5", "Group 5"},
        // Only "1" alone is a member, as in the table's group view.
        {"", "", "1999", {"x", "2", " ", "", ""}, "1999", ""},
    };
    for (const Case& c : cases) {
        InventoryRecord* r = MakeRecord({{4, c.day}, {5, c.month}, {6, c.year}});
        for (int g = 0; g < 5; ++g) RecordFieldSet(r, kFieldGroup1 + g, c.groups[g]);
        const std::vector<ReportField> fields = ReportRecordFields(*r, S());
        EXPECT_EQ(fields[4].text, c.purchased) << c.purchased;
        EXPECT_EQ(fields.back().text, c.groupText) << c.purchased;
        RecordFree(r);
    }
}

// Record fields and group names hold one byte per character and are turned into UTF-8 for the
// report. The file name is passed on unchanged, since converting bytes that are UTF-8 already
// would turn the one character ä into two wrong ones.
TEST_F(InsuranceReportTest, CodePage437BytesAreShownAsTheirCharacters) {
    // 0x9A Ü, 0x82 é, 0x81 ü, 0xE1 ß, 0x9C £, 0xF8 °, 0xAB ½.
    InventoryRecord* r = MakeRecord({{0, "\x9A"
                                         "ber Caf\x82"},
                                     {15, "Gr\x81\xE1"
                                          "e \x9C"
                                          "5, 90\xF8, \xAB kg"},
                                     {kFieldGroup1, "1"}});
    // The literal is closed after \x81 because a hex escape takes in the hex digits that follow
    // it, and the c of che is one.
    std::strcpy(S().GroupNames[0], "K\x81"
                                   "che");
    const std::vector<ReportField> fields = ReportRecordFields(*r, S());
    EXPECT_EQ(fields[0].text, "Über Café");
    EXPECT_EQ(fields[13].text, "Grüße £5, 90°, ½ kg");
    EXPECT_EQ(fields[14].text, "Küche");
    const ReportCover cover = ReportCoverBuild(nullptr, S(), "h\xC3\xA4us.tav", "d");
    EXPECT_EQ(cover.groups[0].name, "Küche");
    EXPECT_EQ(cover.fileName, "häus.tav"); // file names are the system's own bytes
    View(1);
    EXPECT_EQ(ReportCoverBuild(nullptr, S(), "", "d").viewedLabel, "Küche");
    RecordFree(r);
}

// A bare name is looked up in the media folder, with or without a slash at the folder's end. A
// name that holds a slash is taken as a path as it stands, so cam.jpg/x is not joined to the
// folder.
TEST_F(InsuranceReportTest, PhotosAreFoundAsThePhotoViewerFindsThem) {
    TempDir dir("report-photos");
    const std::string media = dir.path() + "/pics";
    mkdir(media.c_str(), 0755);
    WriteFile(media + "/cam.jpg", "x");
    WriteFile(dir.path() + "/elsewhere.png", "x");
    // A folder with a photo's name exists but cannot be read as a file, so it must come out as
    // Unreadable and not as NotFound.
    mkdir((media + "/folder.jpg").c_str(), 0755);
    WriteFile(media + "/caf\x82.jpg", "x"); // named by the Photo field's own bytes

    struct Case {
        std::string photo, mediaDirectory;
        ReportPhotoKind kind;
        std::string path, text;
    } cases[] = {
        {"", media, ReportPhotoKind::None, "", "No photo"},
        {"cam.jpg", media, ReportPhotoKind::Found, media + "/cam.jpg", ""},
        {"cam.jpg", media + "/", ReportPhotoKind::Found, media + "/cam.jpg", ""},
        {dir.path() + "/elsewhere.png", media, ReportPhotoKind::Found,
         dir.path() + "/elsewhere.png", ""},
        {"gone.jpg", media, ReportPhotoKind::NotFound, media + "/gone.jpg",
         "Photo not found: " + media + "/gone.jpg"},
        {"cam.jpg", dir.path(), ReportPhotoKind::NotFound, dir.path() + "/cam.jpg",
         "Photo not found: " + dir.path() + "/cam.jpg"},
        {"cam.jpg/x", media, ReportPhotoKind::NotFound, "cam.jpg/x", "Photo not found: cam.jpg/x"},
        // Through a file, as if it were a folder.
        {media + "/cam.jpg/x", media, ReportPhotoKind::NotFound, media + "/cam.jpg/x",
         "Photo not found: " + media + "/cam.jpg/x"},
        {"folder.jpg", media, ReportPhotoKind::Unreadable, media + "/folder.jpg",
         "Photo could not be read: " + media + "/folder.jpg"},
        {"caf\x82.jpg", media, ReportPhotoKind::Found, media + "/caf\x82.jpg", ""},
        {"caf\x82.png", media, ReportPhotoKind::NotFound, media + "/caf\x82.png",
         "Photo not found: " + media + "/café.png"},
    };
    for (const Case& c : cases) {
        // The path keeps the field's raw bytes, by which the file on disk is named, while the name
        // and the message are converted for display.
        const ReportPhoto p = ReportPhotoFind(c.photo.c_str(), c.mediaDirectory);
        EXPECT_EQ(p.kind, c.kind) << c.photo;
        EXPECT_EQ(p.path, c.path) << c.photo;
        EXPECT_EQ(ReportPhotoText(p), c.text) << c.photo;
        EXPECT_EQ(p.name, Cp437ToUtf8(c.photo)) << c.photo;
    }
}

// Mode 0 takes the read permission from everyone, but a superuser may read the file all the same.
// The lookup therefore runs through RunUnprivileged, where a result of 0 means that the text
// matched.
TEST_F(InsuranceReportTest, AFileThatMayNotBeReadIsReported) {
    TempDir dir("report-photos");
    WriteFile(dir.path() + "/locked.jpg", "x");
    chmod((dir.path() + "/locked.jpg").c_str(), 0);
    const std::string media = dir.path();
    EXPECT_EQ(RunUnprivileged([&media] {
                  const ReportPhoto p = ReportPhotoFind("locked.jpg", media);
                  return ReportPhotoText(p) == "Photo could not be read: " + media + "/locked.jpg"
                             ? 0
                             : 1;
              }),
              0);
}

TEST_F(InsuranceReportTest, TextsOfAmountsAndPages) {
    EXPECT_EQ(ReportAmountText(0), "0.00");
    EXPECT_EQ(ReportAmountText(-3), "-3.00");
    EXPECT_EQ(ReportAmountText(12345678.91), "12345678.91");
    // 0.125 is exact in binary and lies half way between two cents; the tie goes to the even
    // digit, giving 0.12 and not 0.13.
    EXPECT_EQ(ReportAmountText(0.125), "0.12");
    EXPECT_EQ(ReportPageText(3, 12), "Page 3 of 12");
}

// The extension is added before the check for an existing file, so /old leads to the question
// because old.pdf is there. Yes takes the file, No opens the dialog again and Cancel gives up.
TEST_F(InsuranceReportTest, FileDialogAddsPdfAndAsksBeforeReplacing) {
    TempDir dir("report-ask");
    const std::string old = dir.path() + "/old.pdf";
    WriteFile(old, "old");
    mkdir((dir.path() + "/my.docs").c_str(), 0755);
    struct Case {
        std::vector<std::optional<std::string>> files;
        std::vector<Answer> answers;
        std::optional<std::string> result;
        int dialogs, questions;
    } cases[] = {
        {{std::nullopt}, {}, std::nullopt, 1, 0},
        {{dir.path() + "/report"}, {}, dir.path() + "/report.pdf", 1, 0},
        {{dir.path() + "/report.PDF"}, {}, dir.path() + "/report.PDF", 1, 0},
        // Only the file name's dots count.
        {{dir.path() + "/my.docs/report"}, {}, dir.path() + "/my.docs/report.pdf", 1, 0},
        {{dir.path() + "/old"}, {Answer::Yes}, old, 1, 1},
        {{old, dir.path() + "/new"}, {Answer::No}, dir.path() + "/new.pdf", 2, 1},
        {{old}, {Answer::Cancel}, std::nullopt, 1, 1},
        {{old, std::nullopt}, {Answer::No}, std::nullopt, 2, 1},
    };
    ScriptedWindowSystem& ws = t.ws;
    t.doc.currentFileName = dir.path() + "/house.tav";
    for (const Case& c : cases) {
        // Cleared so that the counts below belong to this case alone and no leftover answer is
        // used by it.
        ws.events.clear();
        ws.files.clear();
        ws.answers.clear();
        for (const auto& f : c.files) ws.FileNext(f);
        for (Answer a : c.answers) ws.AnswerNext(a);
        EXPECT_EQ(ReportFileAsk(t.ctx), c.result);
        const auto dialogs = ws.Of("save");
        ASSERT_EQ(static_cast<int>(dialogs.size()), c.dialogs);
        EXPECT_EQ(dialogs[0].text, "Insurance Report");
        EXPECT_EQ(dialogs[0].detail, dir.path() + "/*.pdf");
        EXPECT_EQ(dialogs[0].number, kHelpInsuranceReport);
        const auto questions = ws.Of("question");
        ASSERT_EQ(static_cast<int>(questions.size()), c.questions);
        if (c.questions) {
            EXPECT_EQ(questions[0].text, "FIle Exists, Overwrite?");
        }
        EXPECT_EQ(ReadFile(old), "old"); // asking never touches a file
    }
    ws.events.clear();
    t.doc.currentFileName.clear();
    ReportFileAsk(t.ctx);
    EXPECT_EQ(ws.Of("save").at(0).detail, "*.pdf");
}

} // namespace

// The layout gets a cover filled by hand, a width and a function that measures text. At 6 points a
// character, 1234567890.12 takes 13 x 6 = 78 points and -1234567890123456.00 takes 20 x 6 = 120.
TEST(InsuranceReportLayoutTest, TotalsColumnsHoldTheirWidestFigureWithoutOverlapping) {
    // Bold digits are about 6 points wide at the report's size; other characters as wide.
    const auto measure = [](const std::string& s) { return 6.0 * static_cast<double>(s.size()); };
    constexpr double kWidth = 500;
    const struct {
        double cost, value;
        int count;
        bool wider; // wider than the usual columns
    } cases[] = {
        {1234.5, 99.99, 3, false},
        {1234567890.12, 999999999.99, 12345, false},   // 13 characters: the usual columns
        {12345678901234.0, 98765432109876.0, 7, true}, // 14 digits
        {123456789012345.0, 1.0, 1234567, true},       // 15 digits
        {1.0, 1234567890123456.0, 2, true},            // 16 digits
        {-1234567890123456.0, -999999999999999.0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ReportAmountText(c.cost) + " " + ReportAmountText(c.value));
        ReportCover cover;
        cover.groups.push_back({"Kitchen", {c.cost, 1.0, c.count}, c.count * 10L});
        cover.groups.push_back({"Garage", {2.5, c.value, 1}, 1});
        cover.whole = {c.cost + 2.5, c.value + 1.0, c.count + 1};
        cover.wholePieces = c.count * 10L + 1;
        const ReportTotalsColumns col = ReportTotalsLayout(cover, kWidth, measure);
        EXPECT_DOUBLE_EQ(col.valueX + col.valueWidth, kWidth);
        if (!c.wider) {
            EXPECT_DOUBLE_EQ(col.countX, kWidth - 350);
            EXPECT_DOUBLE_EQ(col.piecesX, kWidth - 285);
            EXPECT_DOUBLE_EQ(col.costX, kWidth - 220);
            EXPECT_DOUBLE_EQ(col.valueX, kWidth - 110);
            EXPECT_DOUBLE_EQ(col.nameWidth, kWidth - 358);
        }
        EXPECT_GT(col.nameWidth, 100);
        // Each figure, right-aligned in its column, fits in it and keeps clear of the one before.
        std::vector<std::pair<AssetsTotals, long>> rows = {{cover.whole, cover.wholePieces}};
        for (const ReportGroupLine& g : cover.groups) rows.push_back({g.totals, g.pieces});
        for (const auto& [t, pieces] : rows) {
            const double countW = measure(std::to_string(t.count)),
                         piecesW = measure(std::to_string(pieces)),
                         costW = measure(ReportAmountText(t.cost)),
                         valueW = measure(ReportAmountText(t.value));
            EXPECT_LE(countW, col.countWidth);
            EXPECT_LE(piecesW, col.piecesWidth);
            // A right-aligned figure starts at its column's left edge plus the column's width less
            // the text's width. That has to be at least 10 points past the end of the column
            // before.
            EXPECT_GE(col.piecesX + col.piecesWidth - piecesW, col.countX + col.countWidth + 10);
            EXPECT_LE(costW, col.costWidth);
            EXPECT_LE(valueW, col.valueWidth);
            EXPECT_GE(col.countX, col.nameWidth + 8);
            EXPECT_GE(col.costX + col.costWidth - costW, col.piecesX + col.piecesWidth + 10);
            EXPECT_GE(col.valueX + col.valueWidth - valueW, col.costX + col.costWidth + 10);
        }
    }
}
