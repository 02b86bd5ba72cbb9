#include "exchange/Spreadsheet.h"

#include "commands/ExchangeCommands.h"
#include "commands/FileCommands.h"
#include "db/DatabaseFile.h"
#include "db/TestRecords.h"
#include "support/CurrentImport.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string Fixture(const std::string& name) {
    return ReadFile(std::string(TAVIMO_TEST_DATA) + "/spreadsheet/" + name);
}

// The counts, then all 22 fields of each record in list order joined by "^", one line per
// record.
std::string Dump(InventoryRecord* anchor, const SpreadsheetResult& result) {
    std::string out = std::to_string(result.records) + " read, " + std::to_string(result.cut) +
                      " cut, " + std::to_string(result.replaced) + " replaced\n";
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        for (int f = 0; f < kRecordFieldCount; ++f) {
            if (f) out += '^';
            out += RecordField(r, f);
        }
        out += '\n';
    }
    return out;
}

void GroupsName(GroupNameTable& groups, std::initializer_list<const char*> names) {
    memset(groups, 0, sizeof groups);
    int g = 0;
    for (const char* name : names) snprintf(groups[g++], sizeof groups[0], "%s", name);
}

// Every byte of all 22 fields of each record, trailing spaces too, in list order: equal texts
// mean equal records in equal order.
std::string Fields(InventoryRecord* anchor) {
    std::string out;
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next)
        for (int f = 0; f < kRecordFieldCount; ++f) {
            out += RecordField(r, f);
            out += '\0';
        }
    return out;
}

// What the export of the document's records in its viewed group writes.
std::string Export(const Document& doc, const GroupNameTable& groups) {
    TempDir dir("tavimo-sheet");
    const std::string path = dir.path() + "/out.csv";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_TRUE(SpreadsheetWrite(fd, doc.anchor, doc.settings.ViewFlags, groups));
    close(fd);
    return ReadFile(path);
}

class SpreadsheetTest : public ::testing::Test {
  protected:
    void Add(InventoryRecord* r) {
        t.doc.anchor = ListInsert(t.doc.anchor, r, t.doc.settings.SortKeys);
    }
    TestDocument t;
    GroupNameTable groups{};
};

TEST_F(SpreadsheetTest, FilesAsSpreadsheetsWriteThemGiveTheirRecordsByteForByte) {
    const struct {
        const char* input;
        const char* expected;
        std::initializer_list<const char*> groups;
    } cases[] = {
        // Byte-order mark, CR LF, quoted commas and quotes, a CR LF inside a Description,
        // columns in another order, names in other case and with spaces, an unknown column,
        // empty cells, "€" that code page 437 lacks.
        {"bom-comma-crlf.csv", "bom-comma-crlf.expected", {}},
        // Semicolons, LF, the dialogs' labels, a quoted semicolon, a short row, an LF inside
        // quotes, a last line without its line end.
        {"semicolon-lf.csv", "semicolon-lf.expected", {}},
        // Windows-1252 (not UTF-8), tabs, CR LF, columns named after the groups, a quoted tab,
        // an Item longer than its field, a caret, a no-break space, "€".
        {"tab-win1252-crlf.txt", "tab-win1252-crlf.expected", {"Kitchen", "Garage"}},
        // Every cell quoted, LF, an empty line, a row longer than the header, the graphic
        // characters of bytes 27 and 127, a character of byte 1 (not storable), a Day "05".
        {"quoted-all-lf.csv", "quoted-all-lf.expected", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        GroupsName(groups, c.groups);
        const std::string input = Fixture(c.input);
        SpreadsheetResult result;
        InventoryRecord* first =
            SpreadsheetParse(t.doc, input.data(), input.size(), groups, result);
        EXPECT_EQ(result.status, SpreadsheetResult::Status::Ok);
        EXPECT_EQ(Dump(first, result), Fixture(c.expected));
        ListFreeAll(first);
    }
}

// Records that use every byte a field can hold (27 to 255 but the caret), full-width fields,
// leading and trailing spaces, quotes, commas, empty fields and all five groups.
std::vector<InventoryRecord*> HardRecords() {
    std::string bytes;
    for (int b = 27; b < 256; ++b)
        if (b != '^') bytes += static_cast<char>(b);
    std::vector<InventoryRecord*> out;
    // Every field filled from the byte list, each starting further in, so that each byte
    // lands in every field somewhere.
    for (size_t start = 0; start < bytes.size(); start += 7) {
        InventoryRecord* r = MakeRecord({});
        for (int f = 0; f < kRecordFieldCount; ++f) {
            const size_t room = static_cast<size_t>(RecordFieldWidth(f) - 1);
            std::string text;
            for (size_t k = 0; text.size() < room; ++k)
                text += bytes[(start + k * 13 + static_cast<size_t>(f)) % bytes.size()];
            RecordFieldSet(r, f, text.c_str());
        }
        out.push_back(r);
    }
    out.push_back(MakeRecord({}));
    out.push_back(MakeRecord({{0, "  Sofa, \"big\"  "},
                              {1, ","},
                              {2, "\""},
                              {3, "\"\""},
                              {15, " , \" ,, \"\" "},
                              {17, "1"},
                              {18, "0"},
                              {21, "1"}}));
    out.push_back(MakeRecord({{0, "\xff"}, {15, "\x1b\x1c\x1d\x1e\x1f\x7f"}, {16, "/p/a b.jpg"}}));
    return out;
}

TEST_F(SpreadsheetTest, ARoundTripGivesBackEveryFieldOfEveryRecord) {
    // Group names that need quoting, that match a field's name or each other, and none.
    GroupsName(groups, {"Kitchen, \"upstairs\"", "Value (today)", "Misc", "", "Misc"});
    for (InventoryRecord* r : HardRecords()) Add(r);
    const std::string file = Export(t.doc, groups);
    SpreadsheetResult result;
    InventoryRecord* back = SpreadsheetParse(t.doc, file.data(), file.size(), groups, result);
    EXPECT_EQ(result.records, static_cast<size_t>(ListCount(t.doc.anchor)));
    EXPECT_EQ(result.cut, 0u);
    EXPECT_EQ(result.replaced, 0u);
    EXPECT_EQ(Fields(back), Fields(t.doc.anchor));
    ListFreeAll(back);
    ListFreeAll(t.doc.anchor);
}

TEST_F(SpreadsheetTest, EachGroupColumnReadsBackToItsOwnGroup) {
    const struct {
        std::initializer_list<const char*> groups; // code page 437
        std::vector<std::string> headers;          // of the five group columns, UTF-8
    } cases[] = {
        {{"", "Group 1", "", "", ""},
         {"Group 1", "Group 2 (Group 1)", "Group 3", "Group 4", "Group 5"}},
        {{"Group 2", "Group 1", "Group 3", "", ""},
         {"Group 1 (Group 2)", "Group 2 (Group 1)", "Group 3", "Group 4", "Group 5"}},
        {{"Misc", " misc ", "MISC", "Item", "Value (today)"},
         {"Misc", "Group 2 (misc)", "Group 3 (MISC)", "Group 4 (Item)", "Group 5 (Value (today))"}},
        {{"K\x81"
          "che",
          "K\x9a"
          "CHE",
          "group 5", "", "Kitchen, \"up\""},
         {"K\xc3\xbc"
          "che",
          "Group 2 (K\xc3\x9c"
          "CHE)",
          "Group 3 (group 5)", "Group 4", "Kitchen, \"up\""}},
        {{"Group 1", "", "", "", "Group 2 (x)"},
         {"Group 1", "Group 2", "Group 3", "Group 4", "Group 2 (x)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers[1]);
        GroupsName(groups, c.groups);
        std::vector<std::string> headers;
        for (int g = 0; g < kGroupCount; ++g)
            headers.push_back(SpreadsheetColumnName(kFieldGroup1 + g, groups));
        EXPECT_EQ(headers, c.headers);
        // One record in each group, one in each pair of neighbouring groups, one in none.
        for (int g = 0; g < kGroupCount; ++g) {
            Add(MakeRecord({{0, ("one " + std::to_string(g)).c_str()}, {kFieldGroup1 + g, "1"}}));
            Add(MakeRecord({{0, ("two " + std::to_string(g)).c_str()},
                            {kFieldGroup1 + g, "1"},
                            {kFieldGroup1 + (g + 1) % kGroupCount, "1"}}));
        }
        Add(MakeRecord({{0, "none"}}));
        const std::string file = Export(t.doc, groups);
        SpreadsheetResult result;
        InventoryRecord* back = SpreadsheetParse(t.doc, file.data(), file.size(), groups, result);
        EXPECT_EQ(Fields(back), Fields(t.doc.anchor));
        ListFreeAll(back);
        ListFreeAll(t.doc.anchor);
        t.doc.anchor = nullptr;
    }
}

TEST_F(SpreadsheetTest, ExportWritesTheViewedGroupInListOrderAsUtf8) {
    GroupsName(groups, {"Kitchen", "Garage, \"back\"", "", "", ""});
    Add(MakeRecord({{0, "B\x81rste"}, {17, "1"}}));
    Add(MakeRecord({{0, "Out"}, {17, "0"}}));
    Add(MakeRecord({{0, "A, \"1\""},
                    {4, "5"},
                    {15, "\x1b\x7f\xff\xe1"},
                    {16, "a.jpg"},
                    {17, "1"},
                    {21, "1"}}));
    t.doc.settings.ViewFlags[0] = 0;
    t.doc.settings.ViewFlags[1] = 1;
    EXPECT_EQ(Export(t.doc, groups), Fixture("export.csv"));
    // A viewed group without members gives the header alone.
    t.doc.settings.ViewFlags[1] = 0;
    t.doc.settings.ViewFlags[4] = 1;
    const std::string header = Export(t.doc, groups);
    EXPECT_EQ(header, Fixture("export.csv").substr(0, header.size()));
    EXPECT_EQ(header.substr(header.size() - 2), "\r\n");
    EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 1);
    ListFreeAll(t.doc.anchor);
}

TEST_F(SpreadsheetTest, HeaderRowsAndSeparators) {
    GroupsName(groups, {"Kitchen", "", "", "", ""});
    const struct {
        const char* text;
        const char* dump; // null: refused for want of a header
    } cases[] = {
        {"", nullptr},
        {"\xef\xbb\xbf", nullptr},
        {"\r\n\n", nullptr},
        {"Camera,X1,125.00\n", nullptr},
        {"Name,Serial,Price\nCamera,X1,125\n", nullptr},
        // The separator that names the most columns wins.
        {"Item;Serial #,x;Cost (new)\na,b;c,d;e\n", "a,b^^e"},
        {"Item,Serial #;Cost (new),Year\na;b,c;d,e\n", "a;b^^^^^^e"},
        {"Item\tYear\ta,b\nc;d\t1999\t\n", "c;d^^^^^^1999"},
        // A tie goes to the first of comma, semicolon and tab.
        {"Item,Year\tCost (new)\na,1999\tb\n", "a"},
        {"Item;Year\tCost (new)\na;1999\tb\n", "a"},
        {"Item,Year;Cost (new)\na,1999;b\n", "a"},
        // Blank lines before the header, quoted names, a name twice (the second ignored), a
        // group by its name and by its number, case and spaces ignored.
        {"\r\n\"ITEM\",\" kitchen \",Item,\"GROUP 2\"\nx,1,y,1\n", "x^^^^^^^^^^^^^^^^^1^1"},
        // Only a header: no records.
        {"Item\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SpreadsheetResult result;
        InventoryRecord* first = SpreadsheetParse(t.doc, c.text, strlen(c.text), groups, result);
        if (!c.dump) {
            EXPECT_EQ(result.status, SpreadsheetResult::Status::NoHeader);
            EXPECT_EQ(first, nullptr);
            continue;
        }
        EXPECT_EQ(result.status, SpreadsheetResult::Status::Ok);
        std::string dump = Dump(first, result);
        dump = dump.substr(dump.find('\n') + 1);
        // Compare the fields given; the rest of each line must be empty fields.
        std::string expected = c.dump;
        if (!expected.empty()) {
            expected +=
                std::string(static_cast<size_t>(kRecordFieldCount - 1 -
                                                std::count(expected.begin(), expected.end(), '^')),
                            '^');
            expected += '\n';
        }
        EXPECT_EQ(dump, expected);
        ListFreeAll(first);
    }
}

TEST_F(SpreadsheetTest, TheFileIsUtf8OnlyWhenAllOfItIs) {
    const struct {
        std::string text;
        const char* item;
    } cases[] = {
        {"Item\nM\xc3\xbcller \xe2\x82\xac\n", "M\x81ller ?"},
        {"Item\nM\xfcller \x80\n", "M\x81ller ?"}, // Windows-1252
        // Overlong, surrogate and cut-off sequences are not UTF-8.
        {"Item\n\xe0\x80\x80\n", "\x85??"},
        {"Item\n\xed\xa0\x80\n", "\xa1\xff?"},
        {"Item\n\xc3\xa9\xc3", "???"},
        // A file that begins with the byte-order mark stays UTF-8 while it has as many
        // well-formed characters as bad bytes: its bad bytes become "?".
        {"\xef\xbb\xbfItem\n\xfc\xc3\xa9\n", "?\x82"},
        {"\xef\xbb\xbfItem\n\xc3\xa9\xfc\xe2\x82\xac\xed\n", "\x82???"},
        // With more bad bytes than characters the mark is wrong: Windows-1252.
        {"\xef\xbb\xbfItem\nM\xfcller \x80\n", "M\x81ller ?"},
        {"\xef\xbb\xbfItem\n\xe9t\xe9 M\xc3\xbc\n", "\x82t\x82 M?\xac"},
        {"\xef\xbb\xbfItem\nM\xfc\xc3", "M\x81?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        for (size_t piece : {c.text.size(), size_t{1}}) {
            SpreadsheetReader reader(groups, t.doc.settings.SortKeys);
            for (size_t at = 0; at < c.text.size(); at += piece)
                reader.Feed(c.text.data() + at, std::min(piece, c.text.size() - at));
            SpreadsheetResult result;
            InventoryRecord* first = reader.Finish(result);
            ASSERT_NE(first, nullptr);
            EXPECT_STREQ(RecordField(first, FieldId::Item), c.item);
            ListFreeAll(first);
        }
    }
}

TEST_F(SpreadsheetTest, ControlCharactersBecomeSpacesAndAreCounted) {
    const struct {
        std::string text;
        const char* item;
        size_t replaced;
    } cases[] = {
        {"Item\nA\x7f"
         "B\n",
         "A B", 1},
        {"Item\n\x7f\x7f\n", "  ", 2},
        {"Item\nM\xfc\x7f\n", "M\x81 ", 1},                     // Windows-1252
        {"\xef\xbb\xbfItem\nA\x7f\xe2\x8c\x82\n", "A \x7f", 1}, // DEL, then the graphic of 127
        {"Item\nA\x01\x1a^B\n", "A   B", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SpreadsheetResult result;
        InventoryRecord* first =
            SpreadsheetParse(t.doc, c.text.data(), c.text.size(), groups, result);
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(RecordField(first, FieldId::Item), c.item);
        EXPECT_EQ(result.replaced, c.replaced);
        ListFreeAll(first);
    }
}

TEST_F(SpreadsheetTest, HeaderNamesMatchWhateverTheCaseOfTheirAccentedLetters) {
    // Groups named "Küche", "Éé", "Çà", "{|}~" in code page 437.
    GroupsName(groups, {"K\x81"
                        "che",
                        "\x90\x82", "\x80\x85", "{|}~", "\xe1"});
    const struct {
        std::string header;
        int group; // 0..4, or -1 for no header
    } cases[] = {
        {"K\xc3\x9c"
         "CHE",
         0}, // KÜCHE
        {"k\xc3\xbc"
         "che",
         0}, // küche
        {"K\xdc"
         "CHE",
         0},                      // KÜCHE in Windows-1252
        {"\xc3\x89\xc3\x89", 1},  // ÉÉ
        {"\xc3\xa9\xc3\xa9", 1},  // éé
        {"\xc3\x87\xc3\xa0", 2},  // Çà
        {"\xc3\xa7\xc3\xa0", 2},  // çà
        {"\xc3\x87\xc3\x80", -1}, // ÇÀ: code page 437 has no À
        {"KUCHE", -1},
        {"[\\]^", -1},
        {"{|}~", 3},
        {"\xc3\x9f", 4}, // ß
        {"SS", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string text = c.header + "\n1\n";
        SpreadsheetResult result;
        InventoryRecord* first = SpreadsheetParse(t.doc, text.data(), text.size(), groups, result);
        if (c.group < 0) {
            EXPECT_EQ(result.status, SpreadsheetResult::Status::NoHeader);
            EXPECT_EQ(first, nullptr);
            continue;
        }
        ASSERT_NE(first, nullptr);
        for (int g = 0; g < kGroupCount; ++g)
            EXPECT_STREQ(RecordField(first, kFieldGroup1 + g), g == c.group ? "1" : "") << g;
        ListFreeAll(first);
    }
}

TEST_F(SpreadsheetTest, AFileWithoutAHeaderIsReadNoFurtherThanItsStart) {
    constexpr size_t kStart = 1024 * 1024;
    std::string junk;
    for (size_t i = 0; junk.size() < 4 * kStart; ++i) junk += static_cast<char>(i * 7919 % 251);
    std::string rows;
    while (rows.size() < 4 * kStart) rows += "Lamp,X" + std::to_string(rows.size()) + "\r\n";
    const struct {
        std::string text;
        bool whole; // read to its end, with a header
    } cases[] = {
        {junk, false},
        {std::string(4 * kStart, '\n'), false},
        {"Camera,X1,125.00\n" + junk, false},
        {"Item,Serial #\r\n" + rows, true},
        {"\xef\xbb\xbfK\x81"
         "che\r\n" +
             junk,
         true},                       // a group named in Windows-1252
        {"Make,Name\n" + rows, true}, // columns the import can guess
    };
    GroupsName(groups, {"K\x81"
                        "che"});
    TempDir dir("tavimo-sheet");
    const std::string path = dir.path() + "/big.csv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        WriteFile(path, c.text);
        const int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        SpreadsheetReader reader(groups, t.doc.settings.SortKeys);
        EXPECT_TRUE(SpreadsheetFeed(fd, reader));
        const off_t read = lseek(fd, 0, SEEK_CUR);
        close(fd);
        EXPECT_EQ(reader.Sheet().header, c.whole);
        if (c.whole) {
            EXPECT_EQ(read, static_cast<off_t>(c.text.size()));
            continue;
        }
        EXPECT_LE(read, static_cast<off_t>(kStart + 64 * 1024));
        SpreadsheetResult result;
        EXPECT_EQ(reader.Finish(result), nullptr);
        EXPECT_EQ(result.status, SpreadsheetResult::Status::NoHeader);
    }
}

TEST_F(SpreadsheetTest, PiecesOfAnySizeReadAsTheWhole) {
    // Multi-byte characters, the byte-order mark and a CR LF are split at every place.
    const std::string texts[] = {Fixture("bom-comma-crlf.csv"), Fixture("tab-win1252-crlf.txt")};
    GroupsName(groups, {"Kitchen", "Garage"});
    for (const std::string& text : texts) {
        SpreadsheetResult whole;
        InventoryRecord* first = SpreadsheetParse(t.doc, text.data(), text.size(), groups, whole);
        const std::string expected = Dump(first, whole);
        ListFreeAll(first);
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{5}}) {
            SpreadsheetReader reader(groups, t.doc.settings.SortKeys);
            for (size_t at = 0; at < text.size(); at += piece)
                reader.Feed(text.data() + at, std::min(piece, text.size() - at));
            SpreadsheetResult result;
            InventoryRecord* pieces = reader.Finish(result);
            EXPECT_EQ(Dump(pieces, result), expected) << piece;
            ListFreeAll(pieces);
        }
    }
}

// The reader keeps a window of the file at a time: rows, quoted cells with line breaks and
// doubled quotes, cells longer than a field and rows longer than the window itself read the
// same whatever the window.
TEST_F(SpreadsheetTest, WindowsOfAnySizeReadAsTheWhole) {
    const std::string long_(20000, 'x');
    const std::string texts[] = {
        Fixture("bom-comma-crlf.csv"), Fixture("tab-win1252-crlf.txt"),
        "Item,Serial #,Description\r\nA,\"1\r\n2\",\"say \"\"hi\"\"\"x\r\n\r\nB,2," + long_ + "\n" +
            long_ + "," + long_ + ",z\n\"C\nD\"\rE,,\n\"open",
        "Item\n\xc3\xa9" + long_ + "\xff\n", // UTF-8 until its last row
    };
    GroupsName(groups, {"Kitchen", "Garage"});
    for (const std::string& text : texts) {
        SpreadsheetResult whole;
        InventoryRecord* first = SpreadsheetParse(t.doc, text.data(), text.size(), groups, whole);
        const std::string expected = Dump(first, whole);
        ListFreeAll(first);
        for (size_t window : {size_t{16}, size_t{17}, size_t{31}, size_t{100}, size_t{4096}}) {
            SpreadsheetResult result;
            InventoryRecord* windowed = SpreadsheetParse(text.data(), text.size(), groups,
                                                         t.doc.settings.SortKeys, result, window);
            EXPECT_EQ(Dump(windowed, result), expected) << window;
            ListFreeAll(windowed);
        }
    }
}

TEST_F(SpreadsheetTest, TheSummarySaysWhatWasChanged) {
    const struct {
        SpreadsheetResult result;
        const char* text;
    } cases[] = {
        {{SpreadsheetResult::Status::Ok, 0, 0, 0}, "0 records were read."},
        {{SpreadsheetResult::Status::Ok, 1, 0, 0}, "1 record was read."},
        {{SpreadsheetResult::Status::Ok, 2, 1, 0},
         "2 records were read. 1 value was longer than its field and was cut."},
        {{SpreadsheetResult::Status::Ok, 3, 2, 1},
         "3 records were read. 2 values were longer than their fields and were cut. 1 character "
         "could not be kept and became \"?\" or a space."},
        {{SpreadsheetResult::Status::Ok, 3, 0, 4},
         "3 records were read. 4 characters could not be kept and became \"?\" or a space."},
        {{SpreadsheetResult::Status::Ok, 2, 0, 0, 0, 1},
         "2 records were read. 1 amount was rewritten as a plain number with a decimal point."},
        {{SpreadsheetResult::Status::Ok, 4, 1, 2, 0, 3},
         "4 records were read. 1 value was longer than its field and was cut. 2 characters "
         "could not be kept and became \"?\" or a space. 3 amounts were rewritten as plain "
         "numbers with a decimal point."},
    };
    for (const auto& c : cases) EXPECT_EQ(SpreadsheetImportSummary(c.result), c.text);
}

TEST_F(SpreadsheetTest, AmountsInTheSheetsOwnFormAreStoredAsPlainNumbers) {
    const struct {
        const char* cell;
        char separator;
        const char* stored; // null: kept as it is
    } cases[] = {
        // Plain numbers, as the Add dialog stores them typed.
        {"649", ',', nullptr},
        {"12.5", ';', nullptr},
        {"-0.25", '\t', nullptr},
        {"1.299", ',', nullptr}, // "." is the decimal point here
        // Decimal commas.
        {"129,99", ';', "129.99"},
        {"12,5", ',', "12.50"},
        {"1,299", ';', "1.299"},
        {"0,125", ',', "0.125"},
        {"-3,5", ';', "-3.50"},
        // Thousands separators.
        {"1,299.00", ',', "1299.00"},
        {"1.299,00", ';', "1299.00"},
        {"1.299,00", ',', "1299.00"},
        {"1 299,00", ';', "1299.00"},
        {"1\u00a0299,00", ';', "1299.00"},
        {"1\u202f299,50", '\t', "1299.50"},
        {"1'299.00", ',', "1299.00"},
        {"12,345,678.91", ',', "12345678.91"},
        {"1,299", ',', "1299.00"},
        {"1.299", ';', "1299.00"},
        {"1.234.567", ',', "1234567.00"},
        // Currency signs and codes, before or after, with or without a space.
        {"\u20ac 129,99", ';', "129.99"},
        {"$1,200", ',', "1200.00"},
        {"129.99 EUR", ',', "129.99"},
        {"EUR 649", ';', "649.00"},
        {"649 \u20ac", ';', "649.00"},
        {"\u00a3-5.5", ',', "-5.50"},
        {"-$5", ',', "-5.00"},
        {" 12,50 ", ';', "12.50"},
        // No amount: kept as it is.
        {"", ';', nullptr},
        {"abc", ',', nullptr},
        {"n/a", ',', nullptr},
        {"12,5,0", ';', nullptr},
        {"1,2345,00", ';', nullptr},
        {"1.234.56", ',', nullptr},
        {"1,234.567.8", ',', nullptr},
        {"1234,567.00", ',', nullptr},
        {"12,,5", ',', nullptr},
        {"12,", ',', nullptr},
        {",50", ',', nullptr},
        {"EUR", ',', nullptr},
        {"\u20ac", ',', nullptr},
        {"2 pcs", ',', nullptr},
        {"EURO 5", ',', nullptr},
        {"5 \u20ac \u20ac", ',', nullptr},
        {"1.5.2020", ',', nullptr},
        {"12 50", ';', nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " with " + c.separator);
        const std::optional<std::string> stored = SpreadsheetAmount(c.cell, c.separator);
        if (c.stored)
            EXPECT_EQ(stored, std::optional<std::string>(c.stored));
        else
            EXPECT_EQ(stored, std::nullopt);
    }
}

TEST_F(SpreadsheetTest, TheExportsOwnFileKeepsTheAmountsAsTheRecordsHeldThem) {
    Add(MakeRecord({{0, "Chair"}, {2, "1,200.00"}, {3, "12,50"}}));
    Add(MakeRecord({{0, "Desk"}, {2, "$ 90"}, {3, "649"}}));
    const std::string file = Export(t.doc, groups);
    const struct {
        std::string text;
        const char* amounts; // Cost and Value of both records
        size_t rewritten;
    } cases[] = {
        {file, "1,200.00 12,50 $ 90 649 ", 0},
        // Without the byte-order mark, or with a name written otherwise, it is any sheet.
        {file.substr(3), "1200.00 12.50 90.00 649 ", 3},
        {"\xef\xbb\xbfITEM" + file.substr(7), "1200.00 12.50 90.00 649 ", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        SpreadsheetResult result;
        InventoryRecord* back =
            SpreadsheetParse(t.doc, c.text.data(), c.text.size(), groups, result);
        std::string amounts;
        for (InventoryRecord* r = ListFirst(back); r; r = r->next)
            amounts += std::string(RecordField(r, FieldId::Cost)) + " " +
                       RecordField(r, FieldId::Value) + " ";
        EXPECT_EQ(amounts, c.amounts);
        EXPECT_EQ(result.amounts, c.rewritten);
        ListFreeAll(back);
    }
    ListFreeAll(t.doc.anchor);
}

// The commands, through the scripted window system.
class SpreadsheetCommandTest : public SpreadsheetTest {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(chdir(tmp.path().c_str()), 0); // "tav.cnf" would land here
        Add(MakeItem("Old"));
        t.doc.currentFileName = Path("house.tav");
    }
    void TearDown() override { ASSERT_EQ(chdir(oldCwd.c_str()), 0); }
    std::string Path(const std::string& name) const { return tmp.path() + "/" + name; }

    TempDir tmp{"tavimo-sheet-cmd"};
    std::string oldCwd;
    ScriptedWindowSystem& ws = t.ws;
};

TEST_F(SpreadsheetCommandTest, ImportReplacesTheRecordsAndSaysWhatItRead) {
    WriteFile(Path("in.csv"), "Item,Serial #\nB,2\nA,1234567890123456789012345678901234\n€,3\n");
    ws.FileNext(Path("in.csv"));
    SpreadsheetImportCommand(t.ctx);
    ASSERT_EQ(ws.Of("open").size(), 1u);
    EXPECT_EQ(ws.Of("open")[0].text, "Import");
    EXPECT_EQ(ws.Of("open")[0].detail, "*.csv");
    EXPECT_EQ(Items(t.doc.anchor), (std::vector<std::string>{"?", "A", "B"}));
    EXPECT_EQ(t.doc.currentFileName, Path("in.csv"));
    EXPECT_EQ(ws.title, "Tavimo/2 - " + Path("in.csv"));
    EXPECT_EQ(ws.refills, 1);
    EXPECT_TRUE(t.doc.importedUnsaved);
    EXPECT_EQ(ws.Messages(),
              std::vector<std::string>{
                  "3 records were read. 1 value was longer than its field and was "
                  "cut. 1 character could not be kept and became \"?\" or a space."});
    EXPECT_FALSE(Exists(Path("in.cnf")));
}

TEST_F(SpreadsheetCommandTest, ImportStoresTheSheetsAmountsAsPlainNumbers) {
    // A sheet with decimal commas, as a spreadsheet program writes it under a German or
    // French desktop, in Windows-1252; the Item and the Description are not amounts.
    WriteFile(Path("in.csv"), "Item;Cost (new);Value (today);Description\r\n"
                              "Sofa;1.299,00;\x80 649;12,50\r\n"
                              "Lamp;12,5;19.90;n/a\r\n"
                              "Desk;n/a;1 200;\r\n");
    ws.FileNext(Path("in.csv"));
    SpreadsheetImportCommand(t.ctx);
    std::vector<std::string> rows;
    for (InventoryRecord* r = ListFirst(t.doc.anchor); r; r = r->next)
        rows.push_back(std::string(RecordField(r, FieldId::Item)) + "^" +
                       RecordField(r, FieldId::Cost) + "^" + RecordField(r, FieldId::Value) + "^" +
                       RecordField(r, FieldId::Description));
    EXPECT_EQ(rows, (std::vector<std::string>{"Desk^n/a^1200.00^", "Lamp^12.50^19.90^n/a",
                                              "Sofa^1299.00^649.00^12,50"}));
    EXPECT_EQ(ws.Messages(),
              std::vector<std::string>{"3 records were read. 4 amounts were rewritten as plain "
                                       "numbers with a decimal point."});
}

TEST_F(SpreadsheetCommandTest, ImportWithoutAHeaderOrAFileChangesNothing) {
    WriteFile(Path("plain.csv"), "Camera,X1,125.00\n");
    ws.FileNext(Path("plain.csv"));
    SpreadsheetImportCommand(t.ctx);
    ws.FileNext(Path("missing.csv"));
    SpreadsheetImportCommand(t.ctx);
    ws.FileNext(tmp.path());
    SpreadsheetImportCommand(t.ctx);
    SpreadsheetImportCommand(t.ctx); // cancelled
    EXPECT_EQ(ws.Messages(), (std::vector<std::string>{SpreadsheetNoHeaderMessage(),
                                                       "Could not open file for Import",
                                                       "Could not open file for Import"}));
    EXPECT_NE(SpreadsheetNoHeaderMessage().find("Item, Serial #, Cost (new)"), std::string::npos);
    EXPECT_EQ(Items(t.doc.anchor), std::vector<std::string>{"Old"});
    EXPECT_EQ(t.doc.currentFileName, Path("house.tav"));
    EXPECT_EQ(ws.refills, 0);
    EXPECT_FALSE(t.doc.importedUnsaved);
}

TEST_F(SpreadsheetCommandTest, UnsavedChangesAreOfferedFirstAndAFailedSaveStopsTheImport) {
    WriteFile(Path("in.csv"), "Item\nNew\n");
    t.doc.modified = true;
    t.doc.currentFileName.clear();
    ws.AnswerNext(Answer::Enter); // save; the Save As dialog is then cancelled
    SpreadsheetImportCommand(t.ctx);
    EXPECT_EQ(ws.Of("question").size(), 1u);
    EXPECT_TRUE(ws.Of("open").empty());
    EXPECT_EQ(Items(t.doc.anchor), std::vector<std::string>{"Old"});

    ws.AnswerNext(Answer::Cancel); // do not save: the import goes on
    ws.FileNext(Path("in.csv"));
    SpreadsheetImportCommand(t.ctx);
    EXPECT_EQ(Items(t.doc.anchor), std::vector<std::string>{"New"});
    // The first Save goes through Save As, never over the imported file.
    ws.FileNext(std::nullopt);
    FileSaveCommand(t.ctx);
    EXPECT_EQ(ws.Of("save").size(), 2u);
    EXPECT_EQ(ReadFile(Path("in.csv")), "Item\nNew\n");
}

// Only the file name's dots count; a name without one gets ".csv", so that the import
// dialog's "*.csv" lists the file.
TEST(SpreadsheetFileNamedTest, ANameWithoutAnExtensionGetsCsv) {
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/home/ann/inventory", "/home/ann/inventory.csv"},
        {"/home/ann.lee/inv.d/inventory", "/home/ann.lee/inv.d/inventory.csv"},
        {"/home/ann/.inventory", "/home/ann/.inventory.csv"},
        {"inventory", "inventory.csv"},
        {"/home/ann/inventory.csv", "/home/ann/inventory.csv"},
        {"/home/ann/inventory.txt", "/home/ann/inventory.txt"},
        {"/home/ann/inventory.", "/home/ann/inventory."},
    };
    for (const auto& c : cases) EXPECT_EQ(SpreadsheetFileNamed(c.chosen), c.written) << c.chosen;
}

TEST_F(SpreadsheetCommandTest, ExportAddsCsvToANameWithoutAnExtension) {
    ws.FileNext(Path("out"));
    SpreadsheetExportCommand(t.ctx);
    EXPECT_EQ(ReadFile(Path("out.csv")).substr(0, 8), "\xef\xbb\xbfItem,");
    EXPECT_FALSE(Exists(Path("out")));
    EXPECT_TRUE(ws.Messages().empty());
}

TEST_F(SpreadsheetCommandTest, ExportIsWrittenWholeOrNotAtAll) {
    ws.FileNext(Path("out.csv"));
    SpreadsheetExportCommand(t.ctx);
    EXPECT_EQ(ws.Of("open")[0].text, "Export");
    EXPECT_EQ(ws.Of("open")[0].detail, "*.csv");
    const std::string written = ReadFile(Path("out.csv"));
    EXPECT_EQ(written.substr(0, 8), "\xef\xbb\xbfItem,");
    const std::string row = "\r\nOld" + std::string(21, ',') + "\r\n";
    EXPECT_EQ(written.substr(written.size() - row.size()), row);
    EXPECT_TRUE(ws.Messages().empty());

    // A write that fails leaves the file of before and is reported.
    FileFaultHookSet([](FileCall call) { return call == FileCall::Write ? ENOSPC : 0; });
    ws.FileNext(Path("out.csv"));
    SpreadsheetExportCommand(t.ctx);
    FileFaultHookSet(nullptr);
    EXPECT_EQ(ReadFile(Path("out.csv")), written);
    EXPECT_EQ(ws.Messages(),
              std::vector<std::string>{"Could not write file for Export; nothing was exported"});
}

} // namespace
