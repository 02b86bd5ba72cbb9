#include "db/DatabaseFile.h"

#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/FakeTableView.h"
#include "views/TableFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file text of a list, as written.
std::string Written(InventoryRecord* anchor) {
    std::string out;
    char line[1024];
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next)
        out.append(line, DatabaseLineBuild(r, line));
    return out;
}

std::string Parsed(const std::string& text) {
    InventoryRecord* first = DatabaseParse(text.data(), text.size(), DefaultSettings().SortKeys);
    std::string out = Written(first);
    ListFreeAll(first);
    return out;
}

class DatabaseFileTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ListFreeAll(anchor);
        ASSERT_TRUE(tmp.Remove());
    }
    TempDir tmp{"tavimo-db"};
    const std::string dir = tmp.path();
    InventoryRecord* anchor = nullptr;
};

const char kCamera[] = "Camera^X1^125.00^90^5^Mar^1994^Shop^^^1^1 year^^^^^^1^0^0^0^0\n";

TEST_F(DatabaseFileTest, CameraLineIsExact) {
    InventoryRecord* r = MakeRecord({{0, "Camera"},
                                     {1, "X1"},
                                     {2, "125.00"},
                                     {3, "90"},
                                     {4, "5"},
                                     {5, "Mar"},
                                     {6, "1994"},
                                     {7, "Shop"},
                                     {10, "1"},
                                     {11, "1 year"},
                                     {17, "1"},
                                     {18, "0"},
                                     {19, "0"},
                                     {20, "0"},
                                     {21, "0"}});
    char line[1024];
    size_t n = DatabaseLineBuild(r, line);
    EXPECT_EQ(n, 62u);
    EXPECT_EQ(std::string(line, n), kCamera);
    // And it reads back to the same fields.
    InventoryRecord* back = DatabaseParse(kCamera, strlen(kCamera), DefaultSettings().SortKeys);
    ASSERT_NE(back, nullptr);
    for (int f = 0; f < kRecordFieldCount; ++f)
        EXPECT_STREQ(RecordField(back, f), RecordField(r, f));
    RecordFree(r);
    ListFreeAll(back);
}

TEST_F(DatabaseFileTest, FieldsAreTrimmedOnWriting) {
    InventoryRecord* r = MakeRecord({{0, "  Lamp  "}, {1, "    "}, {15, "old  brass "}});
    char line[1024];
    std::string text(line, DatabaseLineBuild(r, line));
    EXPECT_EQ(text, "  Lamp^^^^^^^^^^^^^^^old  brass^^^^^^\n");
    EXPECT_EQ(Parsed(text), text); // leading spaces survive a read
    RecordFree(r);
}

TEST_F(DatabaseFileTest, ReadingForeignText) {
    const std::string full = "A^B^C^D^E^F^G^H^I^J^K^L^M^N^O^P^Q^1^0^1^0^1";
    const std::string empty21(21, '^');
    struct Case {
        const char* name;
        std::string input;
        std::string expected; // as written back
    };
    const Case cases[] = {
        {"empty file", "", ""},
        {"carriage return before line feed", "Lamp^X^1\r\n",
         "Lamp^X^1" + std::string(19, '^') + "\n"},
        {"five fields", "a^b^c^d^e\n", "a^b^c^d^e" + std::string(17, '^') + "\n"},
        {"25 fields", full + "^x^y^z\n", full + "\n"},
        {"empty line", "\n", empty21 + "\n"},
        {"text after the last line feed", "a\nb", "a" + empty21 + "\n"},
        {"0x1A at a line start ends the data",
         "a\n\x1a"
         "b\nc\n",
         "a" + empty21 + "\n"},
        {"0x1A inside a line ends a field",
         "a\x1a"
         "b\n",
         "a^b" + std::string(20, '^') + "\n"},
        {"control bytes end fields", std::string("a\tb\0c\n", 6),
         "a^b^c" + std::string(19, '^') + "\n"},
        {"over-long fields are cut",
         std::string(40, 'x') + "^123456789^" + std::string(300, 'd') + "\n",
         std::string(32, 'x') + "^123456789^" + std::string(32, 'd') + std::string(19, '^') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parsed(c.input), c.expected);
    }
}

// The file line of a record, one byte at a time: what DatabaseLineBuild must give.
std::string LineByBytes(const InventoryRecord* r) {
    std::string line;
    for (int f = 0; f < kRecordFieldCount; ++f) {
        const auto* text = reinterpret_cast<const unsigned char*>(RecordField(r, f));
        std::string field;
        for (int i = 0; i + 1 < RecordFieldWidth(f) && text[i] > 26; ++i)
            field += text[i] == '^' ? ' ' : static_cast<char>(text[i]);
        while (!field.empty() && field.back() == ' ') field.pop_back();
        line += field + (f + 1 < kRecordFieldCount ? "^" : "\n");
    }
    return line;
}

TEST_F(DatabaseFileTest, LinesMatchAByteByByteWalkOfTheFields) {
    // Field bytes as no input path leaves them: carets, control bytes and high bytes at every
    // place, drafts filled to their whole width without a terminator.
    const unsigned char alphabet[] = {'a', 'Z', ' ', '^', 0, 1, '\t', 26, 27, 127, 128, 200, 255};
    std::mt19937 random(17);
    InventoryRecord* r = MakeRecord({});
    RecordDraft d;
    for (int round = 0; round < 3000; ++round) {
        for (int f = 0; f < kRecordFieldCount; ++f) {
            auto* text = reinterpret_cast<unsigned char*>(DraftField(&d, f));
            const int width = RecordFieldWidth(f);
            // Mostly plain text, then one odd byte at a random place, or none at all.
            for (int i = 0; i < width; ++i) text[i] = random() % 4 ? 'a' + random() % 26 : ' ';
            if (random() % 3) text[random() % width] = alphabet[random() % sizeof alphabet];
            if (random() % 2) text[random() % width] = alphabet[random() % sizeof alphabet];
            if (random() % 4 == 0) text[random() % width] = 0;
        }
        ASSERT_TRUE(RecordAssign(r, d));
        char line[1024];
        const std::string built(line, DatabaseLineBuild(r, line));
        ASSERT_EQ(built, LineByBytes(r)) << "round " << round;
    }
    RecordFree(r);
}

TEST_F(DatabaseFileTest, OverLongDayAndDescriptionAreCutToTheirWidths) {
    std::string line = "Item^^^^12345^Sept^19945^^^^12345678^^^^^" + std::string(300, 'd') + "^\n";
    InventoryRecord* r = DatabaseParse(line.data(), line.size(), DefaultSettings().SortKeys);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(RecordField(r, FieldId::Day), "12");
    EXPECT_STREQ(RecordField(r, FieldId::Month), "Sep");
    EXPECT_STREQ(RecordField(r, FieldId::Year), "1994");
    EXPECT_STREQ(RecordField(r, FieldId::Quantity), "123456");
    EXPECT_EQ(strlen(RecordField(r, FieldId::Description)), 256u);
    ListFreeAll(r);
}

TEST_F(DatabaseFileTest, EqualKeysAreHeldACBAndWrittenSo) {
    // Item, Serial # and Cost are the keys; Photo tells the records apart.
    std::string text;
    for (const char* photo : {"a", "b", "c"})
        text += "Same" + std::string(16, '^') + photo + "^^^^^\n";
    InventoryRecord* first = DatabaseParse(text.data(), text.size(), DefaultSettings().SortKeys);
    std::string order;
    for (InventoryRecord* r = first; r; r = r->next) order += RecordField(r, kFieldPhoto);
    EXPECT_EQ(order, "acb");
    ListFreeAll(first);
}

TEST_F(DatabaseFileTest, ReadsWholeFilesAcrossBlockBoundaries) {
    // Lines of 100 bytes, so lines cross every 1024-byte boundary; and files whose size is
    // an exact multiple of 1024.
    for (size_t size : {1024u, 3072u, 5000u}) {
        SCOPED_TRACE(size);
        std::string text;
        int n = 0;
        while (text.size() < size) {
            char item[40];
            snprintf(item, sizeof item, "Item %05d", n++);
            std::string line = std::string(item) + "^" + std::string(100, 's');
            text += line.substr(0, std::min(line.size(), size - text.size() - 1)) + "\n";
        }
        ASSERT_EQ(text.size(), size);
        std::string path = dir + "/blocks.tav";
        WriteFile(path, text);
        ScriptedWindowSystem ws;
        int fd = open(path.c_str(), O_RDONLY);
        DatabaseReadResult read = DatabaseRead(fd, DefaultSettings().SortKeys);
        close(fd);
        EXPECT_EQ(ListCount(read.first), n);
        EXPECT_TRUE(read.complete);
        EXPECT_FALSE(read.foreign);
        EXPECT_TRUE(ws.events.empty()) << "the read itself shows nothing";
        ListFreeAll(read.first);
    }
}

// Database text of every awkward kind: long and short lines, carriage returns, control and
// high bytes, over-long fields, empty lines; about `size` bytes, ended by a line feed.
std::string AwkwardText(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](unsigned n) { return rng() % n; };
    std::string text;
    int n = 0;
    while (text.size() < size) {
        std::string line = "Item " + std::to_string(n++);
        const unsigned fields = pick(30);
        for (unsigned f = 0; f < fields; ++f) {
            line += f % 7 == 3 ? '\t' : '^';
            const unsigned len = pick(5) == 0 ? pick(400) : pick(12);
            for (unsigned i = 0; i < len; ++i) line += static_cast<char>(" aZ9\x82\xe1."[pick(7)]);
        }
        if (pick(6) == 0) line += '\r';
        text += line + "\n";
        if (pick(50) == 0) text += "\n";
    }
    return text;
}

TEST_F(DatabaseFileTest, ReadingInPiecesOfAnySizeGivesTheSameRecords) {
    // Larger than the reader's own 64 KiB block, so DatabaseRead too reads it in pieces.
    const std::string text = AwkwardText(200 * 1024, 3);
    const std::string whole = Parsed(text);
    ASSERT_GT(std::count(whole.begin(), whole.end(), '\n'), 250);
    std::mt19937 rng(11);
    const size_t sizes[] = {1, 2, 1023, 1024, 1025, 65535, 65536, 0 /* random */};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        DatabaseReader reader(DefaultSettings().SortKeys);
        for (size_t at = 0; at < text.size();) {
            size_t n = size ? size : 1 + rng() % 3000;
            n = std::min(n, text.size() - at);
            reader.Feed(text.data() + at, n);
            at += n;
        }
        InventoryRecord* first = reader.Finish();
        EXPECT_TRUE(reader.complete());
        EXPECT_EQ(Written(first), whole);
        ListFreeAll(first);
    }
    // A field that straddles two pieces, cut to its width only once it is whole.
    const std::string line = "Lamp^" + std::string(40, 's') + "^x\n";
    for (size_t split = 1; split < line.size(); ++split) {
        DatabaseReader reader(DefaultSettings().SortKeys);
        reader.Feed(line.data(), split);
        reader.Feed(line.data() + split, line.size() - split);
        InventoryRecord* first = reader.Finish();
        ASSERT_EQ(Written(first), Parsed(line)) << "split at " << split;
        ListFreeAll(first);
    }
    // The whole file through DatabaseRead.
    const std::string path = dir + "/big.tav";
    WriteFile(path, text);
    const int fd = DatabaseOpen(path);
    ASSERT_GE(fd, 0);
    InventoryRecord* first = DatabaseRead(fd, DefaultSettings().SortKeys).first;
    close(fd);
    EXPECT_EQ(Written(first), whole);
    ListFreeAll(first);
}

TEST_F(DatabaseFileTest, EveryRecordIsWrittenWhateverTheViewedGroup) {
    // Only B is in group 3; A (first) and C (last) are outside it.
    Settings s = DefaultSettings();
    for (const char* item : {"A", "B", "C"})
        anchor = ListInsert(anchor,
                            MakeRecord({{0, item}, {kFieldGroup1 + 2, item[0] == 'B' ? "1" : "0"}}),
                            s.SortKeys);
    s.ViewFlags[0] = 0;
    s.ViewFlags[3] = 1;
    ASSERT_STREQ(RecordField(ViewFirst(anchor, s.ViewFlags), FieldId::Item), "B");
    const std::string expected =
        "A^^^^^^^^^^^^^^^^^^^0^^\nB^^^^^^^^^^^^^^^^^^^1^^\nC^^^^^^^^^^^^^^^^^^^0^^\n";
    const std::string path = dir + "/house.tav";
    WriteFile(path, "");
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_TRUE(DatabaseWrite(fd, ViewFirst(anchor, s.ViewFlags))); // given any record of the list
    close(fd);
    EXPECT_EQ(ReadFile(path), expected);
    unlink(path.c_str());
    EXPECT_EQ(DatabaseSave(path, anchor), SaveResult::Ok);
    EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(DatabaseFileTest, WriteSetsTheSizeAndSaveReplacesWhole) {
    anchor = ListInsert(anchor, MakeItem("Lamp"), DefaultSettings().SortKeys);
    std::string path = dir + "/house.tav";
    WriteFile(path, std::string(5000, 'z'));
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_TRUE(DatabaseWrite(fd, anchor));
    close(fd);
    EXPECT_EQ(ReadFile(path), "Lamp" + std::string(21, '^') + "\n");

    WriteFile(path, std::string(5000, 'z'));
    chmod(path.c_str(), 0640);
    ListFreeAll(anchor);
    EXPECT_EQ(DatabaseSave(path, anchor), SaveResult::Ok);
    EXPECT_EQ(ReadFile(path), ""); // an empty list leaves a file of length 0
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the replaced file keeps its permissions
}

TEST_F(DatabaseFileTest, WritingInChunksGivesTheLinesInListOrder) {
    // Records of varied length, given in an order that the list does not keep.
    for (int i = 0; i < 300; ++i) {
        const std::string item = std::to_string((i * 7919) % 300);
        const std::string description(static_cast<size_t>(i * 37 % 257), 'd');
        anchor = ListInsert(anchor, MakeRecord({{0, item.c_str()}, {15, description.c_str()}}),
                            DefaultSettings().SortKeys);
    }
    const std::string expected = Written(anchor);
    const std::string path = dir + "/house.tav";
    // Chunks of one record, of a few, of the whole list but one, of all and of more.
    for (size_t chunk : {1, 2, 7, 64, 299, 300, 301}) {
        SCOPED_TRACE(chunk);
        WriteFile(path, std::string(200000, 'z'));
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_TRUE(DatabaseWrite(fd, anchor, chunk));
        close(fd);
        EXPECT_EQ(ReadFile(path), expected);
        // A device that fills up stops the write, whatever the chunks.
        const int full = open("/dev/full", O_WRONLY);
        if (full >= 0) {
            EXPECT_FALSE(DatabaseWrite(full, anchor, chunk));
            close(full);
        }
    }
    // A list linked by hand is written by its links.
    InventoryRecord* a = MakeItem("Zed");
    InventoryRecord* b = MakeItem("Ann");
    a->next = b;
    b->prev = a;
    WriteFile(path, "");
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_TRUE(DatabaseWrite(fd, a, 1));
    close(fd);
    EXPECT_EQ(ReadFile(path), Written(a));
    a->next = b->prev = nullptr;
    RecordFree(a);
    RecordFree(b);
}

TEST_F(DatabaseFileTest, FailedSavesLeaveTheOldFileAsItWas) {
    std::string path = dir + "/house.tav";
    WriteFile(path, kCamera);
    anchor = ListInsert(anchor, MakeItem("Lamp"), DefaultSettings().SortKeys);
    // A write that fails half way (a full disk).
    EXPECT_EQ(FileReplace(path, [](int fd) { return write(fd, "partial", 7) == 7 && false; }),
              SaveResult::WriteFailed);
    EXPECT_EQ(ReadFile(path), kCamera);
    // A folder in which no file can be created.
    EXPECT_EQ(DatabaseSave(dir + "/no-such-folder/house.tav", anchor), SaveResult::OpenFailed);
    // A device that is full.
    int full = open("/dev/full", O_WRONLY);
    if (full >= 0) {
        EXPECT_FALSE(DatabaseWrite(full, anchor));
        close(full);
    }
    // Nothing is left behind in the folder.
    std::string listing;
    FILE* ls = popen(("ls -A '" + dir + "'").c_str(), "r");
    char buf[256];
    while (fgets(buf, sizeof buf, ls)) listing += buf;
    pclose(ls);
    EXPECT_EQ(listing, "house.tav\n");
}

TEST_F(DatabaseFileTest, AReadOnlyFileIsNotReplaced) {
    // The folder is writable, so only the file's own permission can stop the rename. Root
    // ignores permissions, so the check runs in a child that gives them up.
    std::string path = dir + "/house.tav";
    WriteFile(path, kCamera);
    chmod(path.c_str(), 0444);
    chmod(dir.c_str(), 0777);
    const int child = RunUnprivileged(
        [&] { return FileReplace(path, std::string("new")) == SaveResult::OpenFailed ? 0 : 1; });
    EXPECT_EQ(child, 0);
    EXPECT_EQ(ReadFile(path), kCamera);
    // A folder where the file should be is not replaced either.
    EXPECT_EQ(FileReplace(dir, std::string("new")), SaveResult::OpenFailed);
}

TEST_F(DatabaseFileTest, MemoryThatCannotBeHadEndsTheReadWithTheWarning) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own allocator needs more address space than the limit leaves";
#endif
    // A file of only line feeds is one empty record per byte (its node, its place in the
    // list's order and its sort key, some 130 bytes while it is read): these 4,000,000 bytes
    // would need about 500 MB.
    constexpr int kLines = 4000000;
    const std::string path = dir + "/feeds.tav";
    WriteFile(path, std::string(kLines, '\n'));
    char line[1024];
    InventoryRecord* empty = MakeRecord({});
    const off_t emptyLine = static_cast<off_t>(DatabaseLineBuild(empty, line));
    RecordFree(empty);
    // Limits that leave room for many different amounts, so that the records, the keys of the
    // records read and the sort's own needs each run out first somewhere.
    for (long headroom = 4L << 20; headroom < 64L << 20; headroom += 1437L << 10) {
        SCOPED_TRACE(headroom);
        const int result = RunInChild([&] {
            TestDocument t;
            ScriptedWindowSystem& ws = t.ws;
            if (!AddressSpaceLimit(headroom)) return 100;
            const int fd = DatabaseOpen(path);
            DatabaseReadResult read = DatabaseRead(fd, DefaultSettings().SortKeys);
            InventoryRecord* first = read.first;
            close(fd);
            int f = 0;
            if (read.complete || !ws.Messages().empty()) f |= 1;
            // What was read is kept, as a whole list.
            int n = 0;
            for (InventoryRecord* r = first; r; r = r->next, ++n)
                if ((r->next && r->next->prev != r) || RecordField(r, FieldId::Item)[0] != '\0')
                    f |= 2;
            if (n == 0 || n >= kLines) f |= 4;
            if (first && first->prev) f |= 8;
            // The program goes on: the table shows what fits, and a save either writes every
            // record or fails, leaving no half-written file.
            FakeTableView view;
            t.ctx.table = &view;
            t.doc.anchor = first;
            TableUpdate(t.ctx);
            if (view.fills != 1 ||
                (view.RowCount() < n && ws.Messages().back() != kNotEveryRowShownText))
                f |= 16;
            // A file of its own for each limit: one that an earlier, successful save left
            // must not count against this one.
            const std::string saved = dir + "/saved-" + std::to_string(headroom) + ".tav";
            const SaveResult r = DatabaseSave(saved, first);
            struct stat st {};
            const bool exists = stat(saved.c_str(), &st) == 0;
            if (r == SaveResult::Ok && st.st_size != n * emptyLine) f |= 32;
            if (r != SaveResult::Ok && exists) f |= 64;
            return f;
        });
        EXPECT_EQ(result, 0);
    }
}

TEST_F(DatabaseFileTest, APartialReadIsReported) {
    ScriptedWindowSystem ws;
    // A read that fails (a folder cannot be read as a file).
    int fd = open(dir.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const DatabaseReadResult failed = DatabaseRead(fd, DefaultSettings().SortKeys);
    close(fd);
    EXPECT_EQ(failed.first, nullptr);
    EXPECT_FALSE(failed.complete);
    EXPECT_STREQ(kPartialReadText,
                 "Only part of the database could be read; saving it now would lose the rest.");

    // A whole file read without trouble is complete.
    std::string path = dir + "/house.tav";
    WriteFile(path, kCamera);
    fd = open(path.c_str(), O_RDONLY);
    DatabaseReadResult read = DatabaseRead(fd, DefaultSettings().SortKeys);
    close(fd);
    EXPECT_EQ(ListCount(read.first), 1);
    EXPECT_TRUE(read.complete);
    EXPECT_TRUE(ws.Messages().empty());
    ListFreeAll(read.first);
}

} // namespace

namespace {

// Whether the reader takes `text` for a foreign file, fed whole and fed byte by byte.
bool ForeignWhole(const std::string& text) {
    DatabaseReader reader(DefaultSettings().SortKeys);
    reader.Feed(text.data(), text.size());
    InventoryRecord* first = reader.Finish();
    ListFreeAll(first);
    return reader.foreign();
}
bool ForeignByteByByte(const std::string& text) {
    DatabaseReader reader(DefaultSettings().SortKeys);
    for (char c : text) reader.Feed(&c, 1);
    InventoryRecord* first = reader.Finish();
    ListFreeAll(first);
    return reader.foreign();
}

} // namespace

TEST_F(DatabaseFileTest, AFileThatIsNotADatabaseIsToldFromOneThatIs) {
    const std::string full = "A^B^C^D^E^F^G^H^I^J^K^L^M^N^O^P^Q^1^0^1^0^1";
    struct Case {
        const char* name;
        std::string text;
        bool foreign;
    };
    const Case cases[] = {
        {"empty file", "", false},
        {"empty lines", "\n\n", false},
        {"one record", kCamera, false},
        {"short line with a separator", "Lamp^X\r\n", false},
        {"25 fields", full + "^x^y^z\n", false},
        {"0x1A at a line start hides what follows", std::string(kCamera) + "\x1a,\0\n", false},
        {"a line without separator", std::string(kCamera) + "Lamp\n", true},
        {"a carriage return alone", "\r\n", true},
        {"text after the last line feed", std::string(kCamera) + "Lamp", true},
        {"spreadsheet text", "Item,Serial,Price\nCamera,X1,125.00\n", true},
        {"NUL in a field",
         std::string("Camera^X\0"
                     "1^^\n",
                     13),
         true},
        {"NUL after the 22nd field", full + std::string("^x\0y\n", 5), true},
        {"NUL after the last line feed", std::string(kCamera) + std::string("a^\0", 3), true},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
        {"a tab-separated line", "Camera\tX1\t125.00\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ForeignWhole(c.text), c.foreign);
        EXPECT_EQ(ForeignByteByByte(c.text), c.foreign);
    }
}

TEST_F(DatabaseFileTest, NoDatabaseThisProgramWritesLooksForeign) {
    // The hand-written database fixtures.
    for (const char* name :
         {"house.tav", "e2e/find-change-delete.tav", "e2e/find-change-delete-saved.tav"}) {
        SCOPED_TRACE(name);
        const std::string text = ReadFile(std::string(TAVIMO_TEST_DATA) + "/" + name);
        ASSERT_FALSE(text.empty());
        EXPECT_FALSE(ForeignWhole(text));
    }
    // Whatever the reader made of awkward text, written back and read again; and a record
    // with every field empty.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        const std::string written = Parsed(AwkwardText(20 * 1024, seed));
        ASSERT_FALSE(written.empty());
        EXPECT_FALSE(ForeignWhole(written)) << "seed " << seed;
        EXPECT_FALSE(ForeignByteByByte(written)) << "seed " << seed;
    }
    InventoryRecord* blank = RecordAlloc();
    RecordClear(blank);
    char line[1024];
    EXPECT_FALSE(ForeignWhole(std::string(line, DatabaseLineBuild(blank, line))));
    RecordFree(blank);
    // Through DatabaseSave and DatabaseRead.
    anchor = ListInsert(anchor, MakeItem("Camera", "X1"), DefaultSettings().SortKeys);
    anchor = ListInsert(anchor, MakeItem(""), DefaultSettings().SortKeys);
    const std::string path = dir + "/saved.tav";
    ASSERT_EQ(DatabaseSave(path, anchor), SaveResult::Ok);
    ScriptedWindowSystem ws;
    const int fd = DatabaseOpen(path);
    ASSERT_GE(fd, 0);
    DatabaseReadResult read = DatabaseRead(fd, DefaultSettings().SortKeys);
    ListFreeAll(read.first);
    close(fd);
    EXPECT_FALSE(read.foreign);
}
