#include "exchange/Import.h"
#include "commands/ExchangeCommands.h"
#include "views/ValueLists.h"

#include "commands/FileCommands.h"
#include "commands/SetupCommands.h"
#include "db/ReferenceList.h"
#include "db/TestRecords.h"
#include "exchange/ExchangeTestSupport.h"
#include "support/CurrentImport.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

using F = FieldId;

class ImportTest : public ::testing::Test {
  protected:
    // The text read with the document's layout and sort keys.
    InventoryRecord* Parse(const std::string& text, LayoutKind kind) {
        return ImportParse(t.doc, text.data(), text.size(), kind);
    }
    template <class Fields = std::initializer_list<std::tuple<FieldId, int, int>>>
    void LayoutSet(const Fields& fields) {
        ::LayoutSet(t.doc.layout, fields);
    }
    SortKeyOrder& Keys() { return t.doc.settings.SortKeys; }

    TestDocument t;
};

struct FixtureCase {
    const char* input;
    const char* expected;
    LayoutKind kind;
    std::initializer_list<std::tuple<FieldId, int, int>> layout;
};

TEST_F(ImportTest, FixturesImportByteForByte) {
    const FixtureCase cases[] = {
        // Quotes and spaces kept, Day cut to 2, a caret kept as a space, CR LF, an empty line,
        // a CR right after a line feed, a line of more than 1024 bytes, a TAB ending a field,
        // 0x1B an ordinary byte, a field number beyond the line, Ctrl-Z ending the data.
        {"comma-mixed.csv",
         "comma-mixed.expected",
         LayoutKind::Comma,
         {{F::Item, 1, 0},
          {F::Serial, 2, 0},
          {F::Cost, 4, 0},
          {F::Day, 5, 0},
          {F::Description, 6, 0},
          {F::Month, 30, 0}}},
        // Filler spaces kept, Day cut to 2, a caret ending a field, overlapping columns, width
        // 0, a start past the line's end, a line of more than 1024 bytes, Ctrl-Z.
        {"columns-crlf.txt",
         "columns-crlf.expected",
         LayoutKind::Columns,
         {{F::Item, 1, 10},
          {F::Cost, 11, 8},
          {F::Day, 19, 10},
          {F::Serial, 30, 5},
          {F::Description, 36, 255},
          {F::Month, 1, 0},
          {F::Year, 500, 4}, // inside the long line only
          {F::Quantity, 31, 3}}},
        // LF CR files, as the export writes them: the CR after each LF belongs to the line
        // end, so later lines are read like the first.
        {"columns-lfcr.txt",
         "columns-lfcr.expected",
         LayoutKind::Columns,
         {{F::Item, 1, 4}, {F::Serial, 5, 3}}},
        // ... and a last line without LF is not imported.
        {"comma-lfcr.csv",
         "comma-lfcr.expected",
         LayoutKind::Comma,
         {{F::Item, 1, 0}, {F::Serial, 2, 0}}},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.input);
        LayoutSet(c.layout);
        const std::string input = ExchangeFixture(c.input);
        ASSERT_FALSE(input.empty());
        InventoryRecord* first = Parse(input, c.kind);
        EXPECT_EQ(Dump(first), ExchangeFixture(c.expected));
        for (InventoryRecord* r = first; r; r = r->next) {
            EXPECT_STREQ(RecordField(r, kFieldPhoto), "");
            for (int g = 0; g < kGroupCount; ++g)
                EXPECT_STREQ(RecordField(r, kFieldGroup1 + g), "");
        }
        ListFreeAll(first);

        // Fed in pieces of every size up to 7 bytes, and block by block from a file, the
        // text gives the same records.
        for (size_t piece = 1; piece <= 7; ++piece) {
            ImportReader reader(t.doc.layout, c.kind, Keys());
            for (size_t at = 0; at < input.size(); at += piece)
                reader.Feed(input.data() + at, std::min(piece, input.size() - at));
            InventoryRecord* again = reader.Finish();
            EXPECT_EQ(Dump(again), ExchangeFixture(c.expected)) << "pieces of " << piece;
            ListFreeAll(again);
        }
    }
}

TEST_F(ImportTest, LinesOfTheWorkedExamples) {
    struct Case {
        const char* name;
        LayoutKind kind;
        std::initializer_list<std::tuple<FieldId, int, int>> layout;
        std::string text;
        std::string dump;
    };
    const Case cases[] = {
        {"unused value skipped",
         LayoutKind::Comma,
         {{F::Item, 1, 0}, {F::Serial, 2, 0}, {F::Cost, 4, 0}},
         "Lamp,A12,x,19.95\n",
         "Lamp^A12^19.95^^^^^^^^^^^^^\n"},
        {"two commas give an empty field",
         LayoutKind::Comma,
         {{F::Item, 1, 0}, {F::Cost, 3, 0}},
         "a,,c\n",
         "a^^c^^^^^^^^^^^^^\n"},
        {"CR LF as LF alone",
         LayoutKind::Comma,
         {{F::Item, 1, 0}, {F::Serial, 2, 0}},
         "a,b\r\n",
         "a^b^^^^^^^^^^^^^^\n"},
        {"columns from the line start",
         LayoutKind::Columns,
         {{F::Item, 1, 10}, {F::Cost, 11, 8}},
         "Lamp      19.95\n",
         "Lamp      ^^19.95^^^^^^^^^^^^^\n"},
        {"columnar Day cut to 2",
         LayoutKind::Columns,
         {{F::Day, 1, 10}},
         "12        x\n",
         "^^^^12^^^^^^^^^^^\n"},
        {"capacity keeps the first 32",
         LayoutKind::Comma,
         {{F::Item, 1, 0}},
         std::string(33, 'a') + "\n",
         std::string(32, 'a') + "^^^^^^^^^^^^^^^\n"},
        {"all positions 0",
         LayoutKind::Comma,
         {},
         "a,b\nc\n",
         "^^^^^^^^^^^^^^^\n^^^^^^^^^^^^^^^\n"},
        {"empty file", LayoutKind::Columns, {{F::Item, 1, 5}}, "", ""},
        {"Ctrl-Z first",
         LayoutKind::Comma,
         {{F::Item, 1, 0}},
         "\x1a"
         "a\nb\n",
         ""},
        {"NUL ends a field",
         LayoutKind::Comma,
         {{F::Item, 1, 0}, {F::Serial, 2, 0}},
         std::string("a\0b,c\n", 6),
         "a^c^^^^^^^^^^^^^^\n"},
        {"caret ends a column field",
         LayoutKind::Columns,
         {{F::Item, 1, 9}},
         "ab^cd\n",
         "ab^^^^^^^^^^^^^^^\n"},
        {"caret in a comma value",
         LayoutKind::Comma,
         {{F::Item, 1, 0}},
         "^ab^\n",
         " ab ^^^^^^^^^^^^^^^\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutSet(c.layout);
        InventoryRecord* first = Parse(c.text, c.kind);
        EXPECT_EQ(Dump(first), c.dump);
        ListFreeAll(first);
    }
}

TEST_F(ImportTest, OnlyTheStartOfAVeryLongLineIsLookedAt) {
    LayoutSet({{F::Item, 1, 0}, {F::Serial, 2, 0}});
    const std::string text = std::string(kImportLineMax - 2, 'a') + ",b,c\n" + "d,e\n";
    const std::string dump =
        std::string(32, 'a') + "^b" + std::string(14, '^') + "\nd^e" + std::string(14, '^') + "\n";
    InventoryRecord* whole = Parse(text, LayoutKind::Comma);
    EXPECT_EQ(Dump(whole), dump);
    ListFreeAll(whole);
    // One byte more and the Serial # lies beyond the part looked at, also when the line
    // arrives in pieces.
    const std::string longer = "x" + text;
    const std::string cut =
        "d^e" + std::string(14, '^') + "\nx" + std::string(31, 'a') + std::string(15, '^') + "\n";
    for (size_t piece : {longer.size(), size_t{4096}, size_t{1000}}) {
        ImportReader reader(t.doc.layout, LayoutKind::Comma, Keys());
        for (size_t at = 0; at < longer.size(); at += piece)
            reader.Feed(longer.data() + at, std::min(piece, longer.size() - at));
        InventoryRecord* first = reader.Finish();
        EXPECT_EQ(Dump(first), cut) << piece;
        ListFreeAll(first);
    }
}

// A byte that ends a field's text or changes it, at every place in and around the first
// sixteen-byte pieces of a long field: the Description takes the text before the first
// control byte (and in columns before a caret, in comma-delimited text before a comma), a
// caret of comma-delimited text becomes a space, and the next field is found all the same.
TEST_F(ImportTest, AByteThatEndsOrChangesTheTextIsFoundAtAnyPlace) {
    for (const char special : {'^', '\t', '\x1a', '\x1b', ',', '\x01', '\xff'}) {
        // (Ctrl-Z at a line's start ends the data instead.)
        for (size_t at = special == '\x1a' ? 1 : 0; at < 40; ++at) {
            SCOPED_TRACE(testing::Message()
                         << "byte " << int(static_cast<unsigned char>(special)) << " at " << at);
            std::string text(60, 'd');
            for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
            text[at] = special;
            // What the field holds: the bytes before the first that ends it, carets as spaces.
            auto held = [&](bool columns) {
                std::string out;
                for (char c : text) {
                    if (static_cast<unsigned char>(c) <= 0x1A) break;
                    if (c == (columns ? '^' : ',')) break;
                    out += !columns && c == '^' ? ' ' : c;
                }
                return out;
            };
            LayoutSet({{F::Description, 1, 0}, {F::Item, 2, 0}});
            InventoryRecord* r = Parse(text + ",Lamp\n", LayoutKind::Comma);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(RecordField(r, FieldId::Description), held(false));
            // A comma in the text starts the next field there.
            EXPECT_STREQ(RecordField(r, FieldId::Item),
                         special == ',' ? text.substr(at + 1, 32).c_str() : "Lamp");
            ListFreeAll(r);
            LayoutSet({{F::Description, 1, 60}, {F::Item, 61, 4}});
            r = Parse(text + "Lamp\n", LayoutKind::Columns);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(RecordField(r, FieldId::Description), held(true));
            EXPECT_STREQ(RecordField(r, FieldId::Item), "Lamp");
            ListFreeAll(r);
        }
    }
}

TEST_F(ImportTest, ParsersReportEndAndMoreAndMovePastTheLine) {
    LayoutSet({{F::Item, 1, 3}});
    InventoryRecord* r = RecordAlloc();
    const char text[] = "abcd\n\ref";
    for (auto parse : {ColumnsParse, CommaParse}) {
        RecordClear(r);
        size_t pos = 0;
        EXPECT_EQ(parse(t.doc.layout, r, text, 8, pos), ParseOutcome::Parsed);
        EXPECT_EQ(pos, 6u);
        EXPECT_STREQ(RecordField(r, FieldId::Item), parse == ColumnsParse ? "abc" : "abcd");
        EXPECT_EQ(parse(t.doc.layout, r, text, 8, pos), ParseOutcome::NeedMore);
        EXPECT_EQ(pos, 6u);
        size_t end = 0;
        EXPECT_EQ(parse(t.doc.layout, r, "\x1a\n", 2, end), ParseOutcome::Ended);
    }
    RecordFree(r);
}

TEST_F(ImportTest, EqualKeysTakeTheOrderOfOneByOneInsertion) {
    // Sort key Item only: three equal Items come out as the insertion walk leaves them.
    Keys()[1] = 0;
    Keys()[2] = 0;
    LayoutSet({{F::Item, 1, 0}, {F::Serial, 2, 0}});
    InventoryRecord* first = Parse("C,1\nA,1\nB,1\nA,2\nA,3\n", LayoutKind::Comma);
    std::vector<std::string> serials;
    for (InventoryRecord* r = first; r; r = r->next)
        serials.push_back(std::string(RecordField(r, FieldId::Item)) +
                          RecordField(r, FieldId::Serial));
    EXPECT_EQ(serials, (std::vector<std::string>{"A1", "A3", "A2", "B1", "C1"}));
    ListFreeAll(first);
}

// Keys are built as each record is read: the order must still be the one that inserting
// the records one by one, in file order, with the literal walk gives, ties and long shared
// beginnings included, however the text arrives.
TEST_F(ImportTest, TheOrderIsTheLiteralInsertionOrder) {
    struct Case {
        const char* name;
        int keys[kSortLevelCount];
        std::vector<std::string> items;
    };
    const std::string oak = "Living room furniture, oak #";
    const Case cases[] = {
        {"Item, Serial #, Cost", {1, 2, 3}, {"Lamp", "Lamp ", "", "Lamp\x82", "lamp", "L"}},
        {"Manufacturer, Date, Item", {9, 5, 1}, {"Sofa", "Sofa", "Chair", ""}},
        {"every key sharing 28 bytes", {1, 2, 0}, {oak + "1", oak + "2", oak + "10", oak}},
        {"Description alone, past 16 bytes", {12, 0, 0}, {"x"}},
    };
    LayoutSet({{F::Item, 1, 0},
               {F::Serial, 2, 0},
               {F::Cost, 3, 0},
               {F::Day, 4, 0},
               {F::Month, 5, 0},
               {F::Year, 6, 0},
               {F::Manufacturer, 7, 0},
               {F::Description, 8, 0},
               {F::Quantity, 9, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy(std::begin(c.keys), std::end(c.keys), Keys());
        // Few distinct values, so that most keys are equal to several others; Quantity tells
        // the lines apart.
        std::mt19937 rng(7);
        auto pick = [&](std::initializer_list<const char*> from) {
            return std::string(from.begin()[rng() % from.size()]);
        };
        std::string text;
        for (int line = 0; line < 300; ++line)
            text +=
                c.items[rng() % c.items.size()] + "," + pick({"", "1", "10", "2"}) + "," +
                pick({"5", "5.00", ""}) + "," + pick({"1", "12", ""}) + "," +
                pick({"Jan", "Dec", "May"}) + "," + pick({"1999", "2001"}) + "," +
                pick({"Acme", "", "Acme Corporation"}) + "," +
                pick({"", "Bought in the spring sale, with a receipt", "Bought in the spring"}) +
                "," + std::to_string(line) + "\n";

        std::vector<InventoryRecord*> lines;
        for (size_t pos = 0; pos < text.size();) {
            lines.push_back(RecordAlloc());
            RecordClear(lines.back());
            ASSERT_EQ(CommaParse(t.doc.layout, lines.back(), text.data(), text.size(), pos),
                      ParseOutcome::Parsed);
        }
        InventoryRecord* reference = ReferenceBuild(lines, Keys());
        const std::string expected = Dump(reference);
        ListFreeAll(reference);
        for (size_t piece : {text.size(), size_t{7}}) {
            ImportReader reader(t.doc.layout, LayoutKind::Comma, Keys());
            for (size_t at = 0; at < text.size(); at += piece)
                reader.Feed(text.data() + at, std::min(piece, text.size() - at));
            InventoryRecord* first = reader.Finish();
            EXPECT_EQ(Dump(first), expected) << "pieces of " << piece;
            ListFreeAll(first);
        }
    }
}

// A long text is read a chunk of lines at a time on several threads: the records, their
// order and where the data ends must be what reading it line by line in small pieces gives,
// wherever the chunks fall, read from memory or from a file in large pieces.
TEST_F(ImportTest, ALongTextReadsAsItDoesLineByLine) {
    struct Case {
        const char* name;
        LayoutKind kind;
        std::string text;
        size_t split; // where the text is cut in two pieces (0: the middle)
    };
    // Lines of varied length that tell the records apart, with few distinct sort keys.
    auto lines = [](size_t bytes, const char* end, unsigned seed) {
        std::mt19937 rng(seed);
        std::string text;
        for (int line = 0; text.size() < bytes; ++line)
            text += std::string(1 + rng() % 3, static_cast<char>('A' + rng() % 3)) + "," +
                    std::to_string(line) + "," + std::string(rng() % 90, 'x') + ",^5," + end;
        return text;
    };
    const std::string plain = lines(size_t{3} << 19, "\n", 1);
    const std::string lfcr = lines(size_t{3} << 19, "\n\r", 2) + "\n\n\r\r\n";
    const std::string mixed = lines(size_t{1} << 19, "\r\n", 3) + std::string(600 << 10, 'L') +
                              ",1\n" + lines(size_t{1} << 19, "\n\r", 4) + "Long," +
                              std::string(kImportLineMax + 9, 'M') + ",2\n" +
                              lines(size_t{1} << 19, "\n", 5);
    // A first piece that ends in a line longer than a chunk.
    const size_t inLong = mixed.find('M') + (700 << 10);
    const Case cases[] = {
        {"line feeds, an unfinished last line", LayoutKind::Comma, plain + "Z,unfinished", 0},
        {"LF CR ends, empty lines, CRs", LayoutKind::Comma, lfcr, 0},
        {"Ctrl-Z ends the data mid-text", LayoutKind::Comma,
         plain.substr(0, plain.find('\n', size_t{1} << 20) + 1) + "\x1a,9\n" + lfcr, 0},
        {"Ctrl-Z on the first line", LayoutKind::Comma, "\x1a" + plain, 0},
        {"lines longer than a chunk and than the part looked at", LayoutKind::Comma, mixed, inLong},
        {"columns", LayoutKind::Columns, mixed + "Z", inLong},
    };
    LayoutSet({{F::Item, 1, 3}, {F::Serial, 3, 5}, {F::Description, 8, 40}, {F::Cost, 4, 0}});
    Keys()[0] = 1;
    Keys()[1] = 0;
    Keys()[2] = 0;
    TempDir tmp{"tavimo-import-long"};
    auto inPieces = [this](const std::string& text, LayoutKind kind) {
        ImportReader reader(t.doc.layout, kind, Keys());
        for (size_t at = 0; at < text.size(); at += 4096)
            reader.Feed(text.data() + at, std::min<size_t>(4096, text.size() - at));
        InventoryRecord* first = reader.Finish();
        const std::string dump = Dump(first);
        ListFreeAll(first);
        return dump;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dump = inPieces(c.text, c.kind);
        EXPECT_EQ(dump.empty(), c.text[0] == '\x1a');
        InventoryRecord* whole = Parse(c.text, c.kind);
        EXPECT_EQ(Dump(whole), dump);
        ListFreeAll(whole);
        const size_t split = c.split ? c.split : c.text.size() / 2;
        ImportReader two(t.doc.layout, c.kind, Keys());
        two.Feed(c.text.data(), split);
        two.Feed(c.text.data() + split, c.text.size() - split);
        InventoryRecord* halves = two.Finish();
        EXPECT_EQ(Dump(halves), dump) << "cut at " << split;
        ListFreeAll(halves);

        // From a file, in large pieces: the lines that straddle them arrive line by line.
        std::string file;
        while (file.size() < (size_t{9} << 20)) file += c.text;
        const std::string path = tmp.path() + "/long.txt";
        WriteFile(path, file);
        const int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        bool complete = false;
        InventoryRecord* read = ImportRead(fd, t.doc.layout, c.kind, Keys(), &complete);
        close(fd);
        EXPECT_TRUE(complete);
        EXPECT_EQ(Dump(read), inPieces(file, c.kind));
        ListFreeAll(read);
    }
}

// A file is read to its end a piece at a time: reads that come back short go on where they
// stopped, and lines written to the file while it is read are read too.
TEST_F(ImportTest, AFileIsReadToItsEndWhateverItsReadsGive) {
    LayoutSet({{F::Item, 1, 0}, {F::Serial, 2, 0}});
    Keys()[0] = 2;
    Keys()[1] = 0;
    Keys()[2] = 0;
    std::string first, later;
    for (int i = 0; i < 300; ++i)
        first += "Item " + std::to_string(i) + "," + std::to_string(i) + "\n";
    for (int i = 300; i < 320; ++i)
        later += "Late " + std::to_string(i) + "," + std::to_string(i) + "\n";
    InventoryRecord* whole = Parse(first + later, LayoutKind::Comma);
    const std::string expected = Dump(whole);
    ListFreeAll(whole);
    const struct {
        const char* name;
        size_t most; // bytes a read may ask for, 0 for any
        int growAt;  // the read before which the later lines are written, -1 for none
    } cases[] = {
        {"short reads", 7, -1},
        {"lines written after the first read", 0, 1},
        {"short reads and lines written meanwhile", 1000, 2},
    };
    TempDir tmp{"tavimo-import-reads"};
    const std::string path = tmp.path() + "/grows.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.growAt < 0 ? first + later : first);
        int reads = 0;
        ImportReadHookSet([&](size_t wanted) {
            if (reads++ == c.growAt) {
                const int w = open(path.c_str(), O_WRONLY | O_APPEND);
                EXPECT_EQ(write(w, later.data(), later.size()), static_cast<ssize_t>(later.size()));
                close(w);
            }
            return c.most ? c.most : wanted;
        });
        const int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        bool complete = false;
        InventoryRecord* read = ImportRead(fd, t.doc.layout, LayoutKind::Comma, Keys(), &complete);
        close(fd);
        ImportReadHookSet(nullptr);
        EXPECT_TRUE(complete);
        EXPECT_EQ(Dump(read), expected);
        EXPECT_GT(reads, c.growAt);
        ListFreeAll(read);
    }
}

// The whole import command.
class ImportCommandTest : public ImportTest {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(chdir(tmp.path().c_str()), 0); // "tav.cnf" would land here
        t.doc.anchor = ListInsert(nullptr, MakeItem("Old"), Keys());
        t.doc.currentFileName = Path("house.tav");
        snprintf(t.doc.settings.LastDatabase, sizeof t.doc.settings.LastDatabase, "%s",
                 Path("house.tav").c_str());
        WriteFile(Path("house.tav"), "Old^^^^^^^^^^^^^^^^^^^^^\n");
        LayoutSet({{F::Item, 1, 0}, {F::Serial, 2, 0}});
    }
    void TearDown() override { ASSERT_EQ(chdir(oldCwd.c_str()), 0); }
    std::string Path(const std::string& name) const { return tmp.path() + "/" + name; }

    ValueList& List(ValueListId id) { return t.doc.lists.lists[static_cast<int>(id)]; }

    TempDir tmp{"tavimo-import"};
    std::string oldCwd;
    ScriptedWindowSystem& ws = t.ws;
};

TEST_F(ImportCommandTest, ReplacesTheRecordsAndNamesTheDatabaseAfterTheFile) {
    WriteFile(Path("in.csv"), "C,3\nA,1\nB,2\n");
    t.doc.settings.ViewFlags[0] = 0;
    t.doc.settings.ViewFlags[3] = 1; // Group 3 viewed
    ws.FileNext(Path("in.csv"));
    ImportCommand(t.ctx, LayoutKind::Comma);

    ASSERT_EQ(ws.Of("open").size(), 1u);
    EXPECT_EQ(ws.Of("open")[0].text, "Import");
    EXPECT_EQ(ws.Of("open")[0].detail, "*.*");
    EXPECT_EQ(ws.Of("open")[0].number, 4163);
    EXPECT_EQ(Items(t.doc.anchor), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(t.doc.currentFileName, Path("in.csv"));
    EXPECT_EQ(ws.title, "Tavimo/2 - " + Path("in.csv"));
    EXPECT_EQ(ws.refills, 1);
    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_TRUE(t.doc.modified) << "quitting without a save would lose the imported records";
    EXPECT_TRUE(t.doc.importedUnsaved);
    // No settings file was read or written, and the settings stayed as they were.
    EXPECT_FALSE(Exists(Path("tav.cnf")));
    EXPECT_FALSE(Exists(Path("in.cnf")));
    EXPECT_EQ(t.doc.settings.ViewFlags[3], 1);
    // None of the imported records is in the viewed group.
    for (InventoryRecord* r = t.doc.anchor; r; r = r->next)
        EXPECT_FALSE(InViewedGroup(r, t.doc.settings.ViewFlags));
}

TEST_F(ImportCommandTest, CancelAndFailuresChangeNothing) {
    ImportCommand(t.ctx, LayoutKind::Comma); // the file dialog is cancelled
    ws.FileNext(Path("missing.csv"));
    ImportCommand(t.ctx, LayoutKind::Comma);
    ws.FileNext(tmp.path()); // a folder
    ImportCommand(t.ctx, LayoutKind::Columns);
    EXPECT_EQ(ws.Messages(), (std::vector<std::string>{"Can't open input file in ImportOpen",
                                                       "Can't open input file in ImportOpen"}));
    EXPECT_EQ(Items(t.doc.anchor), std::vector<std::string>{"Old"});
    EXPECT_EQ(t.doc.currentFileName, Path("house.tav"));
    EXPECT_EQ(ws.refills, 0);
    EXPECT_FALSE(t.doc.importedUnsaved);
}

TEST_F(ImportCommandTest, AFileWithoutALineImportsNothingAndSaysSo) {
    const struct {
        const char* what;
        std::string text;
        LayoutKind kind;
    } cases[] = {
        {"an empty file, columns", "", LayoutKind::Columns},
        {"an empty file, commas", "", LayoutKind::Comma},
        {"NULs, columns", std::string(4096, '\0'), LayoutKind::Columns},
        {"NULs, commas", std::string(4096, '\0'), LayoutKind::Comma},
        {"Ctrl-Z first",
         "\x1a"
         "Lamp,1\n",
         LayoutKind::Comma},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.ws.events.clear();
        WriteFile(Path("nothing.txt"), c.text);
        ws.FileNext(Path("nothing.txt"));
        ImportCommand(t.ctx, c.kind);
        EXPECT_EQ(ws.Messages(),
                  std::vector<std::string>{
                      "Could not find a line in file for Import; nothing was imported"});
        EXPECT_EQ(Items(t.doc.anchor), std::vector<std::string>{"Old"});
        EXPECT_EQ(t.doc.currentFileName, Path("house.tav"));
        EXPECT_EQ(ws.title, "");
        EXPECT_EQ(ws.refills, 0);
        EXPECT_FALSE(t.doc.importedUnsaved);
        EXPECT_FALSE(t.doc.modified);
        EXPECT_FALSE(t.doc.undo.CanUndo());
    }
}

TEST_F(ImportCommandTest, UnsavedChangesAreOfferedAndAFailedSaveStopsTheImport) {
    WriteFile(Path("in.csv"), "New,1\n");
    t.doc.modified = true;
    t.doc.currentFileName.clear(); // untitled: the save goes through Save As

    ws.AnswerNext(Answer::Enter); // save; then the Save As dialog is cancelled
    ImportCommand(t.ctx, LayoutKind::Comma);
    ASSERT_EQ(ws.Of("question").size(), 1u);
    EXPECT_EQ(ws.Of("question")[0].text, kUnsavedChangesText);
    EXPECT_TRUE(ws.Of("open").empty()) << "the import stops before its file dialog";
    EXPECT_EQ(Items(t.doc.anchor), std::vector<std::string>{"Old"});

    // A save whose file cannot be written stops it too.
    t.doc.currentFileName = Path("missing/house.tav");
    ws.AnswerNext(Answer::Enter);
    ImportCommand(t.ctx, LayoutKind::Comma);
    EXPECT_EQ(ws.Of("question").size(), 2u);
    EXPECT_EQ(ws.Of("warning").size(), 1u);
    EXPECT_TRUE(ws.Of("open").empty()) << "the import stops before its file dialog";
    EXPECT_EQ(Items(t.doc.anchor), std::vector<std::string>{"Old"});
    EXPECT_TRUE(t.doc.modified);
    t.doc.currentFileName.clear();

    ws.AnswerNext(Answer::Cancel); // do not save: the import goes on, still modified
    ws.FileNext(Path("in.csv"));
    ImportCommand(t.ctx, LayoutKind::Comma);
    EXPECT_EQ(ws.Of("question").size(), 3u);
    EXPECT_EQ(Items(t.doc.anchor), std::vector<std::string>{"New"});
    EXPECT_TRUE(t.doc.modified);
}

TEST_F(ImportCommandTest, MemoryThatCannotBeHadFailsTheImportAndKeepsTheRecords) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own allocator needs more address space than the limit leaves";
#endif
    // 3,000,000 short lines, one record each (its node, block and place in the lists, some
    // 100 bytes): about 300 MB. Under limits of 4 to 64 MB more than the process has, the
    // records or the list of them run out first.
    std::string lines;
    for (int i = 0; i < 3000000; ++i) lines += "a\n";
    WriteFile(Path("big.csv"), lines);
    for (long headroom = 4L << 20; headroom < 64L << 20; headroom += 1437L << 10) {
        SCOPED_TRACE(headroom);
        const int result = RunInChild([&] {
            if (!AddressSpaceLimit(headroom)) return 100;
            ws.FileNext(Path("big.csv"));
            ImportCommand(t.ctx, LayoutKind::Comma);
            int f = 0;
            if (ws.Messages() != std::vector<std::string>{"Can't read input file in ImportOpen"})
                f |= 1;
            if (Items(t.doc.anchor) != std::vector<std::string>{"Old"}) f |= 2;
            if (t.doc.currentFileName != Path("house.tav")) f |= 4;
            return f;
        });
        EXPECT_EQ(result, 0);
    }
}

// The command collects the imported records' texts into the document's value lists, so that
// they are offered at once, before any refill (the scripted window system refills nothing);
// a long import collects them on a thread of its own beside the linking.
TEST_F(ImportCommandTest, TheImportedRecordsTextsJoinTheValueLists) {
    LayoutSet({{F::Item, 1, 0}, {F::Manufacturer, 2, 0}, {F::InsPolicy, 3, 0}});
    for (int n : {3, 30000}) {
        SCOPED_TRACE(n);
        t.doc.lists = ValueLists{};
        ValueListAdd(List(ValueListId::Manufacturer), "Acme"); // from before
        std::string text;
        std::set<std::string> policies;
        for (int i = 0; i < n; ++i) {
            const std::string policy = "P-" + std::to_string(i * 7 % 1000);
            text += "Item " + std::to_string(i) + "," + (i % 2 ? "Sony" : "") + "," + policy + "\n";
            policies.insert(policy);
        }
        WriteFile(Path("lists.csv"), text);
        ws.FileNext(Path("lists.csv"));
        ImportCommand(t.ctx, LayoutKind::Comma);
        ASSERT_EQ(ListCount(t.doc.anchor), n);
        EXPECT_EQ(ValueListTexts(List(ValueListId::Manufacturer)),
                  (std::vector<std::string>{"Acme", "Sony"}));
        EXPECT_EQ(ValueListTexts(List(ValueListId::InsPolicy)),
                  std::vector<std::string>(policies.begin(), policies.end()));
        EXPECT_TRUE(ValueListTexts(List(ValueListId::Warranty)).empty());
    }
}

// The collector fills the lists it was made for, and only once the records are in place; the
// document's lists are not touched.
TEST_F(ImportCommandTest, TheCollectorFillsTheListsItIsGiven) {
    LayoutSet({{F::Item, 1, 0}, {F::Warranty, 2, 0}});
    WriteFile(Path("lists.csv"), "Lamp,1 year\nDesk,\nChair,5 years\n");
    ValueLists mine;
    ValueListsBeside beside(mine);
    ImportFileResult read =
        ImportFileRead(Path("lists.csv"), t.doc.layout, LayoutKind::Comma, Keys(), &beside);
    ASSERT_TRUE(read.read);
    ASSERT_TRUE(read.taken);
    EXPECT_TRUE(read.messages.empty());
    EXPECT_TRUE(ValueListTexts(mine.lists[0]).empty()) << "nothing before the install";
    beside.Installed(read.first);
    EXPECT_EQ(ValueListTexts(mine.lists[0]), (std::vector<std::string>{"1 year", "5 years"}));
    EXPECT_TRUE(ValueListTexts(List(ValueListId::Warranty)).empty());
    EXPECT_EQ(Items(read.first), (std::vector<std::string>{"Chair", "Desk", "Lamp"}));
    ListFreeAll(read.first);
}

TEST_F(ImportCommandTest, TheFirstSaveGoesThroughSaveAsAndNeverOverTheSource) {
    const std::string source = "Lamp,1\nDesk,2\n";
    WriteFile(Path("in.csv"), source);
    ws.FileNext(Path("in.csv"));
    ImportCommand(t.ctx, LayoutKind::Comma);

    // Settings written now (a setup dialog, the exit) name the last real database.
    ASSERT_TRUE(SettingsSaveCurrent(t.ctx, kGlobalSettingsFile));
    const std::string cnf = ReadFile(Path("tav.cnf"));
    EXPECT_EQ(cnf.substr(0, cnf.find('\n')), Path("house.tav"));

    EXPECT_FALSE(FileSaveCommand(t.ctx)); // Save As, cancelled
    ASSERT_EQ(ws.Of("save").size(), 1u);
    EXPECT_EQ(ws.Of("save")[0].detail, Path("in.csv"));
    // The cancelled Save As leaves the last real database named, so the next start does
    // not open the import file as a database and save over it.
    ASSERT_TRUE(SettingsSaveCurrent(t.ctx, kGlobalSettingsFile));
    const std::string after = ReadFile(Path("tav.cnf"));
    EXPECT_EQ(after.substr(0, after.find('\n')), Path("house.tav"));
    ws.FileNext(Path("inv.tav"));
    EXPECT_TRUE(FileSaveCommand(t.ctx));
    EXPECT_EQ(ReadFile(Path("in.csv")), source);
    const std::string rest(20, '^');
    EXPECT_EQ(ReadFile(Path("inv.tav")), "Desk^2" + rest + "\nLamp^1" + rest + "\n");
}

} // namespace
