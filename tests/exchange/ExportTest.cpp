#include "exchange/Export.h"

#include "commands/ExchangeCommands.h"
#include "db/DatabaseFile.h"
#include "db/TestRecords.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/Import.h"
#include "support/CurrentImport.h"
#include "support/TestDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using F = FieldId;
constexpr int kItem = 0, kSerial = 1, kCost = 2, kDay = 4, kMonth = 5, kYear = 6, kPlace = 7,
              kQuantity = 10, kDescription = 15;

class ExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Bookcase, "Desk, oak" (a comma; a caret that only a record dialog could have left
        // in memory) and Lamp (member of group 2, no serial number).
        Add(MakeRecord({{kItem, "Desk, oak"},
                        {kSerial, "D1"},
                        {kCost, "250.00"},
                        {kDay, "5"},
                        {kMonth, "Mar"},
                        {kYear, "1994"},
                        {kPlace, "Shop"},
                        {kQuantity, "1"},
                        {kDescription, "Oak ^ top"}}));
        Add(MakeRecord({{kItem, "Lamp"},
                        {kCost, "19.95"},
                        {kQuantity, "2"},
                        {kDescription, "Brass"},
                        {kFieldGroup1 + 1, "1"}}));
        Add(MakeRecord(
            {{kItem, "Bookcase"}, {kSerial, "B7"}, {kCost, "129.00"}, {kQuantity, "2"}}));
    }
    void Add(InventoryRecord* r) {
        t.doc.anchor = ListInsert(t.doc.anchor, r, t.doc.settings.SortKeys);
    }
    template <class Fields = std::initializer_list<std::tuple<FieldId, int, int>>>
    void LayoutSet(const Fields& fields) {
        ::LayoutSet(t.doc.layout, fields);
    }
    GroupView& Viewed() { return t.doc.settings.ViewFlags; }

    // What a writer puts into a new file.
    std::string Written(LayoutKind kind, size_t chunkRecords = kExportChunk) {
        const std::string path = tmp.path() + "/out";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        InventoryRecord* anchor = t.doc.anchor;
        const GroupView& view = Viewed();
        EXPECT_TRUE(kind == LayoutKind::Columns
                        ? ColumnsWrite(fd, anchor, view, t.doc.layout, chunkRecords)
                        : CommaWrite(fd, anchor, view, t.doc.layout, chunkRecords));
        close(fd);
        return ReadFile(path);
    }
    TestDocument t;
    TempDir tmp{"tavimo-export"};
};

TEST_F(ExportTest, CommaDelimitedFixture) {
    // Serial # first, gaps closed up, a position above 16 not written; commas inside values
    // become semicolons, a caret a comma, an empty value an empty field.
    LayoutSet({{F::Serial, 1, 0},
               {F::Item, 3, 0},
               {F::Cost, 7, 0},
               {F::Description, 9, 0},
               {F::Quantity, 17, 0}});
    EXPECT_EQ(Written(LayoutKind::Comma), ExchangeFixture("export-comma.csv"));
}

TEST_F(ExportTest, ColumnarFixtureWithAutomaticWidths) {
    // Item cut at 6; Serial #, Day and Value (today) automatic (longest + 2; 2 when empty in
    // every record); Description cut at 5; Month above 16 not written.
    LayoutSet({{F::Item, 1, 6},
               {F::Serial, 2, 0},
               {F::Day, 3, 0},
               {F::Description, 4, 5},
               {F::Value, 5, 0},
               {F::Month, 20, 3}});
    EXPECT_EQ(Written(LayoutKind::Columns), ExchangeFixture("export-columns.txt"));
    // The automatic widths stay in the table; given widths are kept.
    const FieldLayout& l = t.doc.layout;
    EXPECT_EQ(l.width[kSerial], 4);
    EXPECT_EQ(l.width[kDay], 3);
    EXPECT_EQ(l.width[static_cast<int>(F::Value)], 2);
    EXPECT_EQ(l.width[kDescription], 5);
    EXPECT_EQ(l.width[kPlace], 6); // not written, measured all the same
    EXPECT_EQ(l.width[kItem], 6);
}

TEST_F(ExportTest, BookcaseExampleInBothLayouts) {
    ListFreeAll(t.doc.anchor);
    Add(MakeRecord({{kItem, "Bookcase"}, {kQuantity, "2"}, {kCost, "129.00"}}));
    LayoutSet({{F::Item, 1, 6}, {F::Quantity, 2, 3}, {F::Cost, 3, 8}});
    EXPECT_EQ(Written(LayoutKind::Columns), ExchangeFixture("bookcase.txt"));
    EXPECT_EQ(ExchangeFixture("bookcase.txt").size(), 17u + 2u);
    EXPECT_EQ(Written(LayoutKind::Comma), ExchangeFixture("bookcase.csv"));
}

TEST_F(ExportTest, OnlyTheViewedGroupAndEmptyLinesForNoPositions) {
    LayoutSet({});
    EXPECT_EQ(Written(LayoutKind::Comma), "\n\r\n\r\n\r");
    EXPECT_EQ(Written(LayoutKind::Columns), "\n\r\n\r\n\r");

    LayoutSet({{F::Item, 1, 0}});
    Viewed()[0] = 0;
    Viewed()[2] = 1; // Group 2: Lamp only
    EXPECT_EQ(Written(LayoutKind::Comma), "Lamp\n\r");
    EXPECT_EQ(Written(LayoutKind::Columns), "Lamp  \n\r");
    // With no record in the viewed group the walk starts at the list's first record, as the
    // table shows it.
    Viewed()[2] = 0;
    Viewed()[4] = 1;
    EXPECT_EQ(Written(LayoutKind::Comma), "Bookcase\n\r");
}

TEST_F(ExportTest, SeparatorsAndWidths) {
    char line[] = "a,b^c,,^";
    SeparatorsTranslate(line, sizeof line - 1);
    EXPECT_STREQ(line, "a;b,c;;,");
    int lengths[kFieldIdCount];
    WidthsMeasure(t.doc.anchor, Viewed(), lengths);
    EXPECT_EQ(lengths[kItem], 9);
    EXPECT_EQ(lengths[kSerial], 2);
    EXPECT_EQ(lengths[kDescription], 9);
    EXPECT_EQ(lengths[static_cast<int>(F::Warranty)], 0);
    WidthsMeasure(nullptr, Viewed(), lengths);
    EXPECT_EQ(std::count(lengths, lengths + kFieldIdCount, 0), kFieldIdCount);
}

// Lists for the export in chunks: `n` records with unique items, commas and carets in values,
// empty and full-width values, the longest of a field anywhere in the list, and groups whose
// members start, end or break off anywhere: group 1 every third record, group 2 the last
// record made, group 3 none, group 4 every fourth from the third.
enum class ListKind { Built, Changed, ByHand };

InventoryRecord* ChunkRecord(int i, int n) {
    const std::string item = i == n / 2   ? std::string(32, 'W')
                             : i % 4 == 1 ? "Desk, oak " + std::to_string(i)
                                          : "Item " + std::to_string(100 + i);
    const std::string serial = i % 3 == 0 ? "" : "S^" + std::to_string(i);
    const std::string description = std::string(static_cast<size_t>(i * 7 % 50), 'd') + ",^";
    return MakeRecord({{kItem, item.c_str()},
                       {kSerial, serial.c_str()},
                       {kCost, i % 2 ? "19.95" : "250.00"},
                       {kMonth, i % 5 ? "Mar" : ""},
                       {kQuantity, i == n - 1 ? "123456" : "2"},
                       {kDescription, description.c_str()},
                       {kFieldGroup1, i % 3 == 0 ? "1" : ""},
                       {kFieldGroup1 + 1, i == n - 1 ? "1" : ""},
                       {kFieldGroup1 + 3, i % 4 == 2 ? "1" : "0"}});
}

InventoryRecord* ChunkList(const Settings& settings, ListKind kind, int n) {
    std::vector<InventoryRecord*> records;
    for (int i = 0; i < n; ++i) records.push_back(ChunkRecord(i, n));
    if (kind == ListKind::ByHand) {
        // Linked in arrival order without the list functions: the list keeps no order.
        for (int i = 0; i < n; ++i) {
            records[i]->prev = i > 0 ? records[i - 1] : nullptr;
            records[i]->next = i + 1 < n ? records[i + 1] : nullptr;
        }
        return n > 0 ? records[0] : nullptr;
    }
    const SortKeyOrder& keys = settings.SortKeys;
    InventoryRecord* anchor = ListBuild(records, keys);
    if (kind == ListKind::Changed && n > 0) {
        // Added and deleted records: the kept order follows each change.
        anchor = ListInsert(anchor, MakeRecord({{kItem, "Aardvark"}, {kFieldGroup1, "1"}}), keys);
        anchor = ListInsert(anchor, MakeRecord({{kItem, "Zebra, ^ striped"}}), keys);
        anchor = ListRemove(ListFirst(anchor), settings.ViewFlags);
        InventoryRecord* middle = ListFirst(anchor);
        for (int i = 0; i < n / 2 && middle->next; ++i) middle = middle->next;
        anchor = ListRemove(middle, settings.ViewFlags);
    }
    return anchor;
}

struct ChunkLayout {
    const char* name;
    LayoutKind kind;
    std::vector<std::tuple<FieldId, int, int>> fields;
};

std::vector<std::tuple<FieldId, int, int>> EveryField(int width) {
    std::vector<std::tuple<FieldId, int, int>> fields;
    for (int f = 0; f < kFieldIdCount; ++f)
        fields.emplace_back(static_cast<FieldId>(f), f + 1, width);
    return fields;
}

// The same bytes, line order and widths in chunks as in one walk of the viewed group, for
// lists built, changed and linked by hand, views whose members start, end or break off
// inside chunks (and one with no member, where the walk takes the list's first record),
// and chunks of one record up to the whole list.
TEST_F(ExportTest, InChunksTheSameBytesAsInOneWalk) {
    ListFreeAll(t.doc.anchor);
    const std::vector<ChunkLayout> layouts = {
        {"comma, every field", LayoutKind::Comma, EveryField(0)},
        {"comma, some fields",
         LayoutKind::Comma,
         {{F::Serial, 1, 0}, {F::Item, 3, 0}, {F::Description, 9, 0}, {F::Quantity, 17, 0}}},
        {"comma, no field", LayoutKind::Comma, {}},
        {"columns, every field automatic", LayoutKind::Columns, EveryField(0)},
        {"columns, cut, padded and automatic",
         LayoutKind::Columns,
         {{F::Item, 1, 6},
          {F::Serial, 2, 0},
          {F::Description, 3, 5},
          {F::Month, 20, 3},
          {F::Quantity, 4, 0}}},
        {"columns, no field", LayoutKind::Columns, {}},
    };
    struct View {
        const char* name;
        std::vector<int> flags;
    };
    const std::vector<View> views = {{"all", {0}},
                                     {"group 1", {1}},
                                     {"group 2, the last record made", {2}},
                                     {"group 3, no member", {3}},
                                     {"groups 2 and 4", {2, 4}}};
    struct ListCase {
        ListKind kind;
        int n;
        std::vector<size_t> chunks;
    };
    const std::vector<ListCase> lists = {
        {ListKind::Built, 0, {1}},
        {ListKind::Built, 1, {1}},
        {ListKind::Built, 2, {1, 2}},
        {ListKind::Built, 10, {1, 3, 9}},
        {ListKind::Built, 33, {1, 2, 7, 32}},
        {ListKind::Changed, 33, {1, 4, 30}},
        {ListKind::ByHand, 10, {1, 3}},
        {ListKind::Built, static_cast<int>(kExportChunk) + 5, {kExportChunk, 1000}},
    };
    for (const ListCase& list : lists) {
        t.doc.anchor = ChunkList(t.doc.settings, list.kind, list.n);
        for (const View& view : views) {
            GroupView& flags = Viewed();
            std::fill(std::begin(flags), std::end(flags), 0);
            for (int g : view.flags) flags[g] = 1;
            int serialWidths[kFieldIdCount];
            WidthsMeasure(t.doc.anchor, flags, serialWidths, SIZE_MAX);
            for (const ChunkLayout& layout : layouts) {
                LayoutSet(layout.fields);
                const std::string serial = Written(layout.kind, SIZE_MAX);
                const FieldLayout serialLayout = t.doc.layout;
                if (list.n > 0 && !layout.fields.empty()) {
                    ASSERT_NE(serial, "") << "the walk writes something to compare";
                }
                for (size_t chunk : list.chunks) {
                    SCOPED_TRACE(::testing::Message()
                                 << "list kind " << static_cast<int>(list.kind) << " of " << list.n
                                 << ", view " << view.name << ", " << layout.name << ", chunks of "
                                 << chunk);
                    LayoutSet(layout.fields);
                    ASSERT_EQ(Written(layout.kind, chunk), serial);
                    for (int f = 0; f < kFieldIdCount; ++f)
                        ASSERT_EQ(t.doc.layout.width[f], serialLayout.width[f]) << f;
                    int widths[kFieldIdCount];
                    WidthsMeasure(t.doc.anchor, flags, widths, chunk);
                    ASSERT_TRUE(std::equal(widths, widths + kFieldIdCount, serialWidths));
                }
            }
        }
        ListFreeAll(t.doc.anchor);
    }
}

// In chunks as in one walk, a write that fails makes the writer's result false, and what was
// written before it is the beginning of the export.
TEST_F(ExportTest, InChunksAFailedWriteIsFalse) {
    ListFreeAll(t.doc.anchor);
    t.doc.anchor = ChunkList(t.doc.settings, ListKind::Built, 40);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    for (const LayoutKind kind : {LayoutKind::Comma, LayoutKind::Columns}) {
        LayoutSet(EveryField(0));
        const std::string whole = Written(kind);
        ASSERT_GT(whole.size(), 300u);
        for (size_t chunk : {size_t{1}, size_t{7}, SIZE_MAX}) {
            SCOPED_TRACE(::testing::Message() << (kind == LayoutKind::Comma ? "comma" : "columns")
                                              << ", chunks of " << chunk);
            const std::string path = tmp.path() + "/short";
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            struct rlimit small = old;
            small.rlim_cur = 300;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            LayoutSet(EveryField(0));
            const bool written = kind == LayoutKind::Columns
                                     ? ColumnsWrite(fd, t.doc.anchor, Viewed(), t.doc.layout, chunk)
                                     : CommaWrite(fd, t.doc.anchor, Viewed(), t.doc.layout, chunk);
            setrlimit(RLIMIT_FSIZE, &old);
            close(fd);
            EXPECT_FALSE(written);
            EXPECT_EQ(ReadFile(path), whole.substr(0, 300));
        }
    }
    signal(SIGXFSZ, oldHandler);
}

// The whole export command.
TEST_F(ExportTest, TheCommandWritesTheChosenFileAndReplacesAnOldOne) {
    ScriptedWindowSystem& ws = t.ws;
    const std::string path = tmp.path() + "/inv.csv";
    WriteFile(path, std::string(500, 'x')); // an older, longer file: replaced without asking
    LayoutSet({{F::Item, 1, 0}, {F::Quantity, 2, 0}, {F::Cost, 3, 0}});
    ws.FileNext(path);
    ExportCommand(t.ctx, LayoutKind::Comma);
    ASSERT_EQ(ws.Of("open").size(), 1u);
    EXPECT_EQ(ws.Of("open")[0].text, "Export");
    EXPECT_EQ(ws.Of("open")[0].detail, "*.*");
    EXPECT_EQ(ws.Of("open")[0].number, 4163);
    EXPECT_TRUE(ws.Of("question").empty());
    EXPECT_TRUE(ws.Messages().empty());
    EXPECT_EQ(ReadFile(path), "Bookcase,2,129.00\n\rDesk; oak,1,250.00\n\rLamp,2,19.95\n\r");
    // Nothing about the database changed.
    EXPECT_FALSE(t.doc.modified);
    EXPECT_EQ(t.doc.currentFileName, "");
    EXPECT_EQ(ws.refills, 0);

    ExportCommand(t.ctx, LayoutKind::Columns); // cancelled: no file touched
    EXPECT_EQ(ReadFile(path), "Bookcase,2,129.00\n\rDesk; oak,1,250.00\n\rLamp,2,19.95\n\r");
    ws.FileNext(tmp.path() + "/no/such/folder/x.txt");
    ExportCommand(t.ctx, LayoutKind::Columns);
    ws.FileNext(tmp.path()); // a folder
    ExportCommand(t.ctx, LayoutKind::Columns);
    EXPECT_EQ(ws.Messages(), (std::vector<std::string>{"Could not open file for Export",
                                                       "Could not open file for Export"}));
}

TEST_F(ExportTest, AFailedWriteIsReportedAndLeavesNoShortenedFile) {
    ScriptedWindowSystem& ws = t.ws;
    const std::string path = tmp.path() + "/inv.txt";
    WriteFile(path, "older export\n");
    // Files may grow to 40 bytes only: the export of three records is longer.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    LayoutSet({{F::Item, 1, 20}, {F::Cost, 2, 10}});
    ws.FileNext(path);
    ExportCommand(t.ctx, LayoutKind::Columns);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ws.Messages(),
              std::vector<std::string>{"Could not write file for Export; nothing was exported"});
    EXPECT_EQ(ReadFile(path), "older export\n");
    // Nothing else is left in the folder.
    std::vector<std::string> names;
    DIR* d = opendir(tmp.path().c_str());
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    EXPECT_EQ(names, std::vector<std::string>{"inv.txt"});
}

// Export of the whole inventory and import back with the matching layout.
class RoundTripTest : public ExportTest {
  protected:
    void SetUp() override {
        // Records as a database file holds them: every field used, at full width too, with
        // leading spaces, quotes, bytes above 127 and 0x1B..0x1F, commas, ties of sort keys.
        t.doc.anchor = DatabaseParse(kDatabase.data(), kDatabase.size(), t.doc.settings.SortKeys);
    }
    // The 16 exchanged fields of every record, one text per record, sorted (records with
    // equal keys may change places between an export and the next import).
    static std::vector<std::string> Records(InventoryRecord* anchor) {
        std::vector<std::string> out;
        std::string dump = Dump(anchor);
        for (size_t at = 0; at < dump.size();) {
            const size_t end = dump.find('\n', at);
            out.push_back(dump.substr(at, end - at));
            at = end + 1;
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string Line(std::initializer_list<std::string> fields) {
        std::string line;
        int n = 0;
        for (const std::string& f : fields) line += (n++ ? "^" : "") + f;
        for (; n < kRecordFieldCount; ++n) line += '^';
        return line + "\n";
    }
    // Imports the file the last export wrote; returns the new records and frees them.
    std::vector<std::string> Reimport(const std::string& path, LayoutKind kind) {
        const std::string text = ReadFile(path);
        InventoryRecord* first = ImportParse(t.doc, text.data(), text.size(), kind);
        std::vector<std::string> records = Records(first);
        ListFreeAll(first);
        return records;
    }

    const std::string kDatabase =
        Line({"Camera",     "X1",
              "125.00",     "90",
              "5",          "Mar",
              "1994",       "Shop",
              "1 Main St",  "Springfield, IL 62701",
              "1",          "1 year",
              "Acme",       "P-77",
              "Safe Ins",   "Black, with case",
              "camera.jpg", "1",
              "0",          "0",
              "0",          "0"}) +
        Line({std::string(32, 'W'), std::string(32, 'S'), std::string(32, '9'),
              std::string(32, '8'), "31", "Dec", "2001", std::string(32, 'P'), std::string(32, 'T'),
              std::string(32, 'C'), "999999", std::string(32, 'R'), std::string(32, 'M'),
              std::string(32, 'I'), std::string(32, 'N'), std::string(256, 'd')}) +
        Line({"  \"Chair\"", "", "", "", "", "03", "", "", "", "", "", "", "", "", "",
              "caf\x82 \x1b\x1f ok"}) +
        Line({"Lamp", "A"}) + Line({"Lamp", "A"}) + Line({"Lamp", "A", "", "x"}) + Line({});
};

TEST_F(RoundTripTest, CommaDelimitedChangesOnlyCommas) {
    const std::vector<std::string> before = Records(t.doc.anchor);
    int positions[kFieldIdCount];
    for (int f = 0; f < kFieldIdCount; ++f) positions[f] = f + 1;
    LayoutRead(t.doc.layout, positions, nullptr);
    ScriptedWindowSystem& ws = t.ws;
    const std::string path = tmp.path() + "/all.csv";
    ws.FileNext(path);
    ExportCommand(t.ctx, LayoutKind::Comma);
    // A comma inside a value cannot survive: it comes back as a semicolon. Nothing else
    // changes.
    std::vector<std::string> expected;
    for (std::string r : before) {
        std::replace(r.begin(), r.end(), ',', ';');
        expected.push_back(r);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Reimport(path, LayoutKind::Comma), expected);
    EXPECT_NE(expected, before) << "the inventory has commas to change";
}

TEST_F(RoundTripTest, ColumnarPadsToTheWidthAndCutsDescriptionsAt80) {
    const std::vector<std::string> before = Records(t.doc.anchor);
    // Export: every field in FieldId order at its full capacity (Description at its limit of
    // 80); the import takes the same columns.
    int positions[kFieldIdCount], widths[kFieldIdCount], columns[kFieldIdCount];
    int column = 1;
    for (int f = 0; f < kFieldIdCount; ++f) {
        positions[f] = f + 1;
        widths[f] = std::min(RecordFieldWidth(f) - 1, 80);
        columns[f] = column;
        column += widths[f];
    }
    ScriptedWindowSystem& ws = t.ws;
    ASSERT_TRUE(LayoutEnter(t.ctx, LayoutKind::Columns, positions, widths));
    const std::string path = tmp.path() + "/all.txt";
    ws.FileNext(path);
    ExportCommand(t.ctx, LayoutKind::Columns);
    ASSERT_TRUE(LayoutEnter(t.ctx, LayoutKind::Columns, columns, widths));
    // A value shorter than its width comes back padded with spaces to the width (a save
    // drops them again), and a Description longer than 80 comes back cut to 80. Nothing else
    // changes.
    std::vector<std::string> expected;
    for (const std::string& r : before) {
        std::string padded;
        size_t at = 0;
        for (int f = 0; f < kFieldIdCount; ++f) {
            const size_t end = std::min(r.find('^', at), r.size());
            std::string value = r.substr(at, end - at).substr(0, widths[f]);
            value.resize(widths[f], ' ');
            padded += (f ? "^" : "") + value;
            at = end + 1;
        }
        expected.push_back(padded);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Reimport(path, LayoutKind::Columns), expected);
}

} // namespace
