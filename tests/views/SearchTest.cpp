#include "views/Search.h"

#include "commands/SearchCommands.h"
#include "commands/TableCommands.h"
#include "db/RecordPool.h"
#include "db/TestRecords.h"
#include "support/TestDocument.h"
#include "views/FakeTableView.h"
#include "views/SearchState.h"
#include "views/TableFill.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <set>

namespace {

using Strings = std::vector<std::string>;

class SearchTest : public ::testing::Test {
  protected:
    void SetUp() override { t.ctx.table = &view; }
    // Records in list order (the keys keep them so: "1 ..." before "2 ..."), each given by
    // its fields; the Serial # numbers them so that the Item may be anything.
    void Load(std::initializer_list<std::initializer_list<std::pair<int, const char*>>> records) {
        int n = 0;
        for (const auto& fields : records) {
            InventoryRecord* r = MakeRecord(fields);
            const std::string key = std::to_string(++n);
            RecordFieldSet(r, 1, key.c_str());
            doc.anchor = ListInsert(doc.anchor, r, doc.settings.SortKeys);
        }
        doc.settings.SortKeys[0] = 2; // Serial #
        doc.anchor = ListResort(doc.anchor, doc.settings.SortKeys);
    }
    void Highlight(int row) {
        doc.currentRow = row;
        TableUpdate(t.ctx);
    }
    // Runs a command; the highlighted row afterwards and the messages it showed.
    std::pair<int, Strings> Run(void (*command)(CommandContext&)) {
        ws.events.clear();
        command(t.ctx);
        return {view.selection, ws.Messages()};
    }
    void Dialog(const std::string& text, bool caseSensitive) {
        ws.events.clear();
        FindDialogAccept(t.ctx, text, caseSensitive);
    }
    TestDocument t;
    Document& doc = t.doc;
    CommandContext& ctx = t.ctx;
    ScriptedWindowSystem& ws = t.ws;
    FakeTableView view;
};

// A long table is searched a chunk at a time on several threads, after its first rows on
// one: whatever the chunks, each command stops at the match that a walk of the rows finds
// first, and finds nothing where the walk finds nothing.
TEST_F(SearchTest, ALongTableStopsWhereAWalkOfItsRowsStops) {
    const int n = 30000;
    // Matches at the edges of the first rows and of the chunks after them, and at both ends.
    const std::set<int> matches = {0, 4095, 4096, 4097, 12287, 12288, 20000, 29999};
    doc.settings.SortKeys[0] = 2; // Serial #, which numbers the rows
    doc.settings.SortKeys[1] = 0;
    doc.settings.SortKeys[2] = 0;
    std::vector<InventoryRecord*> records;
    for (int i = 0; i < n; ++i) {
        char serial[16];
        snprintf(serial, sizeof serial, "%06d", i);
        records.push_back(MakeRecord({{0, matches.count(i) ? "A NEEDLE" : "Item"}, {1, serial}}));
    }
    doc.anchor = ListBuild(records, doc.settings.SortKeys);
    doc.search.text = "needle";
    doc.search.caseSensitive = false;
    for (int start : {0, 1, 4094, 4095, 4096, 4100, 12287, 12289, 20000, 25000, 29998, 29999}) {
        SCOPED_TRACE(start);
        const auto after = matches.upper_bound(start);
        Highlight(start);
        const auto next = Run(FindNextCommand);
        EXPECT_EQ(next.first, after == matches.end() ? start : *after);
        EXPECT_EQ(next.second.empty(), after != matches.end());
        const auto before = matches.lower_bound(start);
        Highlight(start);
        const auto prev = Run(FindPrevCommand);
        EXPECT_EQ(prev.first, before == matches.begin() ? start : *std::prev(before));
        EXPECT_EQ(prev.second.empty(), before != matches.begin());
    }
    Highlight(15000);
    EXPECT_EQ(Run(FindFirstCommand).first, 0);
    EXPECT_EQ(Run(FindLastCommand).first, 29999);
    // A text no row holds: every row is read, the highlight stays.
    doc.search.text = "absent";
    Highlight(3);
    EXPECT_EQ(Run(FindNextCommand),
              (std::pair<int, Strings>{3, {SearchNotFollowingText("absent")}}));
    EXPECT_EQ(Run(FindLastCommand), (std::pair<int, Strings>{3, {SearchNotPriorText("absent")}}));
}

// The chunks after the first are searched while the nearest one is: a match that a farther
// chunk finds after the nearer chunk's never replaces it. The farther chunks' matches sit at
// the end of a stretch between two looks at what the others found, each run a stretch
// further in, so that some run has a farther chunk find its match just after the nearest
// chunk found its own; the runs go both ways.
TEST_F(SearchTest, ANearerChunksMatchIsKeptWhateverAFartherChunkFindsLater) {
    const int near = 4096, chunk = 8192, chunks = 8;
    const int n = near + chunks * chunk;
    doc.settings.SortKeys[0] = 2; // Serial #, which numbers the rows
    doc.settings.SortKeys[1] = 0;
    doc.settings.SortKeys[2] = 0;
    // The rows of the farther chunks are slow to read (long texts), so that a look at what
    // the others found is far apart in time from the next.
    const std::string slow(255, 'x');
    std::vector<InventoryRecord*> records;
    for (int i = 0; i < n; ++i) {
        char serial[16];
        snprintf(serial, sizeof serial, "%06d", i);
        const int k = std::min(i, n - 1 - i);
        records.push_back(
            MakeRecord({{0, "Item"}, {1, serial}, {15, k > near + chunk ? slow.c_str() : ""}}));
    }
    doc.anchor = ListBuild(records, doc.settings.SortKeys);
    doc.search.text = "needle";
    doc.search.caseSensitive = false;
    Highlight(0);
    for (const bool forward : {true, false}) {
        // Row `k` rows from where the search starts, in its direction.
        auto row = [&](int k) { return forward ? 1 + k : n - 2 - k; };
        auto mark = [&](int k, const char* item) {
            RecordFieldSet(records[static_cast<size_t>(row(k))], 0, item);
        };
        // The nearest chunk's match: its last row.
        const int nearest = near + chunk - 1;
        mark(nearest, "A NEEDLE");
        for (int stretch = chunk / 64 - 2; stretch >= 0; --stretch) {
            const int at = 64 * stretch + 63;
            for (int c = 1; c < chunks; ++c) mark(near + c * chunk + at, "A NEEDLE");
            // Only the highlight moves: the table keeps its rows.
            view.selection = doc.currentRow = forward ? 0 : n - 1;
            ASSERT_NE(TableShownCurrent(doc.shown, doc.anchor, doc.settings.ViewFlags), nullptr);
            const auto found = Run(forward ? FindNextCommand : FindPrevCommand);
            for (int c = 1; c < chunks; ++c) mark(near + c * chunk + at, "Item");
            ASSERT_EQ(found, (std::pair<int, Strings>{row(nearest), {}}))
                << (forward ? "forward" : "backward") << ", farther matches " << at
                << " rows into their chunks";
        }
        mark(nearest, "Item");
    }
}

TEST_F(SearchTest, FindNextAndPrevWithoutWrapping) {
    Load({{{0, "TV"}}, {{0, "Radio"}}, {{0, "TV set"}}});
    Highlight(0);
    Dialog("tv", false);
    EXPECT_EQ(view.selection, 2) << "the highlighted record itself is not examined";
    EXPECT_EQ(doc.currentRow, 2);
    EXPECT_EQ(view.top, 2) << "the found row is the first visible row";
    EXPECT_STREQ(RecordField(doc.anchor, FieldId::Item), "TV set");
    EXPECT_EQ(Run(FindNextCommand),
              (std::pair<int, Strings>{
                  2, {"There are no occurances of tv following this point in your Tavimo/2."}}));
    EXPECT_STREQ(RecordField(doc.anchor, FieldId::Item), "TV set")
        << "the anchor is left on the last record";
    EXPECT_EQ(Run(FindPrevCommand), (std::pair<int, Strings>{0, {}}));
    EXPECT_EQ(
        Run(FindPrevCommand),
        (std::pair<int, Strings>{0, {"There are no prior occurances of tv in your Tavimo/2."}}))
        << "Find Prev on the first row finds nothing, though that row matches";
    EXPECT_EQ(Run(FindLastCommand), (std::pair<int, Strings>{2, {}}))
        << "Find Last examines the last row itself";
    EXPECT_EQ(Run(FindFirstCommand), (std::pair<int, Strings>{0, {}}));
    EXPECT_EQ(view.fills, 1) << "the Find commands only move the highlight";
}

TEST_F(SearchTest, CaseSensitiveAndTheDialogsOwnMessage) {
    Load({{{0, "TV"}}, {{0, "Radio"}}, {{0, "TV set"}}});
    Highlight(0);
    Dialog("tv", true);
    EXPECT_EQ(
        ws.Messages(),
        Strings{"There are no occurances of tv beyond the highlighted record in your Tavimo/2."});
    EXPECT_EQ(view.selection, 0);
    EXPECT_EQ(doc.currentRow, 0);
    Dialog("TV", true);
    EXPECT_EQ(view.selection, 2);
    // The messages quote the string as typed.
    Dialog("Radio SET", false);
    EXPECT_EQ(ws.Messages(),
              Strings{"There are no occurances of Radio SET beyond the highlighted record in "
                      "your Tavimo/2."});
    EXPECT_EQ(doc.search.text, "Radio SET");
    EXPECT_FALSE(doc.search.caseSensitive);
}

TEST_F(SearchTest, WhatTheSearchTextHolds) {
    Load({{{0, "Camera"},
           {4, "5"},
           {5, "Mar"},
           {6, "1994"},
           {15, "Black"},
           {16, "camera.jpg"},
           {kFieldGroup1, "1"}},
          {{0, "Lamp"}, {9, "Springfield"}, {10, "2"}}});
    EXPECT_EQ(SearchTextBuild(ListFirst(doc.anchor)),
              "Camera 1   5 Mar 1994" + std::string(9, ' ') + "Black");
    struct Case {
        const char* text;
        int found; // row, or -1
    } cases[] = {
        {"5 Mar 1994", 0},
        {"5-Mar-1994", -1}, // how the table shows the date
        {"camera.jpg", -1}, // Photo is not searched
        {"jpg", -1},
        {"1994         Black", 0}, // across the eight empty fields between
        {"Springfield 2", 1},      // across a field boundary
        {"SPRINGFIELD", 1},
        {"Group 1", -1}, // nor the groups or their names
        {"", 0},         // everything matches
    };
    for (const Case& c : cases) {
        doc.search.text = c.text;
        doc.search.caseSensitive = false;
        Highlight(1);
        Run(FindFirstCommand);
        EXPECT_EQ(ws.Messages().empty() ? view.selection : -1, c.found) << c.text;
    }
}

TEST_F(SearchTest, FoldingIsForATozOnly) {
    // CP437: 0x81 is u with diaeresis, 0x9A is U with diaeresis.
    Load({{{0, "\x81"
               "ber"}},
          {{0, "\x9A"
               "BER"}},
          {{0, "uber"}}});
    doc.search.text = "\x81"
                      "BER";
    Highlight(2);
    Run(FindLastCommand);
    EXPECT_EQ(view.selection, 0) << "only a to z fold: \\x9A is not the upper case of \\x81";
    doc.search.text = "UBER";
    Run(FindFirstCommand);
    EXPECT_EQ(view.selection, 2);
    EXPECT_TRUE(SearchMatch(ListFirst(doc.anchor),
                            "\x81"
                            "bEr",
                            false));
    EXPECT_FALSE(SearchMatch(ListFirst(doc.anchor),
                             "\x81"
                             "bEr",
                             true));
    // The signs after Z and after z are no letters: [\]^ and {|}~ stay apart.
    const char* signs[][2] = {{"[", "{"}, {"\\", "|"}, {"]", "}"}, {"^", "~"}, {"@", "`"}};
    for (const auto& pair : signs) {
        for (int side = 0; side < 2; ++side) {
            InventoryRecord* r = MakeRecord({{0, pair[side]}});
            EXPECT_TRUE(SearchMatch(r, pair[side], false)) << pair[side];
            EXPECT_FALSE(SearchMatch(r, pair[1 - side], false)) << pair[side];
            RecordFree(r);
        }
    }
}

TEST_F(SearchTest, OnlyTheViewedGroupIsSearched) {
    Load({{{0, "TV"}, {kFieldGroup1, "1"}},
          {{0, "TV old"}},
          {{0, "Radio"}, {kFieldGroup1, "1"}},
          {{0, "TV set"}, {kFieldGroup1, "1"}}});
    doc.settings.ViewFlags[0] = 0;
    doc.settings.ViewFlags[1] = 1;
    Highlight(0); // rows: TV, Radio, TV set
    doc.search.text = "tv";
    EXPECT_EQ(Run(FindNextCommand), (std::pair<int, Strings>{2, {}}));
    EXPECT_STREQ(RecordField(doc.anchor, FieldId::Item), "TV set");
    EXPECT_EQ(Run(FindPrevCommand), (std::pair<int, Strings>{0, {}}))
        << "TV old, between them, is not in the group";
    doc.search.text = "old";
    EXPECT_EQ(Run(FindFirstCommand).second.size(), 1u);
    EXPECT_EQ(Run(FindLastCommand).second.size(), 1u);
}

// When the table's rows are not the list's any more (a record came in since they were
// filled), the search walks the list, still only through the viewed group.
TEST_F(SearchTest, OnlyTheViewedGroupIsSearchedWhenTheRowsAreStale) {
    // A match outside the group lies between each start and the match in the group.
    Load({{{0, "TV"}, {kFieldGroup1, "1"}},
          {{0, "Radio"}, {kFieldGroup1, "1"}},
          {{0, "TV old"}},
          {{0, "Lamp"}, {kFieldGroup1, "1"}},
          {{0, "TV set"}, {kFieldGroup1, "1"}},
          {{0, "Clock"}, {kFieldGroup1, "1"}}});
    doc.settings.ViewFlags[0] = 0;
    doc.settings.ViewFlags[1] = 1;
    doc.search.text = "tv";
    struct Case {
        const char* name;
        void (*command)(CommandContext&);
        int from;
        std::pair<int, Strings> expected;
    } cases[] = {
        {"Find Next", FindNextCommand, 0, {3, {}}},
        {"Find Prev", FindPrevCommand, 3, {0, {}}},
        {"Find Next after the last match", FindNextCommand, 3, {3, {SearchNotFollowingText("tv")}}},
    };
    for (const Case& c : cases) {
        Highlight(c.from); // rows: TV, Radio, Lamp, TV set, Clock
        // A record outside the group after the rows were filled: they are stale.
        InventoryRecord* late = MakeRecord({{0, "TV late"}, {1, "9"}});
        doc.anchor = ListInsert(doc.anchor, late, doc.settings.SortKeys);
        ASSERT_EQ(TableShownCurrent(doc.shown, doc.anchor, doc.settings.ViewFlags), nullptr);
        EXPECT_EQ(Run(c.command), c.expected) << c.name;
        EXPECT_STRNE(RecordField(doc.anchor, FieldId::Item), "TV old") << c.name;
        EXPECT_STRNE(RecordField(doc.anchor, FieldId::Item), "TV late") << c.name;
        doc.anchor = ListRemove(late, doc.settings.ViewFlags);
    }
}

TEST_F(SearchTest, AnEmptyTableFindsNothing) {
    Load({{{0, "TV"}}, {{0, "Radio"}}});
    doc.settings.ViewFlags[0] = 0;
    doc.settings.ViewFlags[3] = 1; // group 3 has no record
    Highlight(0);
    const Strings following = {
        "There are no occurances of  following this point in your Tavimo/2."};
    const Strings prior = {"There are no prior occurances of  in your Tavimo/2."};
    EXPECT_EQ(Run(FindFirstCommand).second, following);
    EXPECT_EQ(Run(FindNextCommand).second, following);
    EXPECT_EQ(Run(FindLastCommand).second, prior);
    EXPECT_EQ(Run(FindPrevCommand).second, prior);
    EXPECT_EQ(view.shows, 0);
}

TEST_F(SearchTest, FindNextWithAnEmptyStringMovesToTheNextRow) {
    Load({{{0, "A"}}, {{0, "B"}}, {{0, "C"}}});
    Highlight(0);
    // The empty text matches the first row examined. Find Next examines the row after the
    // highlight first, so it advances one row at a time.
    EXPECT_EQ(Run(FindNextCommand), (std::pair<int, Strings>{1, {}}));
    EXPECT_EQ(Run(FindNextCommand), (std::pair<int, Strings>{2, {}}));
}

TEST_F(SearchTest, TheStoredStringIsCutTo32Characters) {
    Load({{{0, "A"}}});
    Dialog(std::string(40, 'a'), false);
    EXPECT_EQ(doc.search.text, std::string(32, 'a'));
}

TEST_F(SearchTest, EachCommandStartsWhereItShouldGoesItsWayAndNeverWraps) {
    // Rows 0 to 5; "tv" matches rows 1 and 4 in any case, row 2 only ignoring case, and row 5's
    // CP437 e-acute never matches an E-acute search however case is taken.
    Load({{{0, "Radio"}},
          {{0, "tv"}},
          {{0, "TV"}},
          {{0, "Lamp"}, {15, "near the tv"}},
          {{0, "old tv set"}},
          {{0, "caf\x82"}}});
    struct Command {
        const char* name;
        std::function<void(CommandContext&)> run;
        bool forward;
        int startOffset; // from the highlighted row: +1 after it, 0 itself, -1 before it
        bool fromEnd;    // First and Last ignore the highlight
        const char* notFound;
    };
    const Command commands[] = {
        {"Find dialog",
         [](CommandContext& ctx) {
             FindDialogAccept(ctx, ctx.doc.search.text, ctx.doc.search.caseSensitive);
         },
         true, 1, false,
         "There are no occurances of %s beyond the highlighted record in your Tavimo/2."},
        {"Find Next", FindNextCommand, true, 1, false,
         "There are no occurances of %s following this point in your Tavimo/2."},
        {"Find Prev", FindPrevCommand, false, -1, false,
         "There are no prior occurances of %s in your Tavimo/2."},
        {"Find First", FindFirstCommand, true, 0, true,
         "There are no occurances of %s following this point in your Tavimo/2."},
        {"Find Last", FindLastCommand, false, 0, true,
         "There are no prior occurances of %s in your Tavimo/2."},
    };
    const int rows = 6;
    struct Text {
        std::string text;
        bool caseSensitive;
        std::vector<bool> matches;
    };
    const Text texts[] = {
        {"tv", true, {false, true, false, true, true, false}},
        {"tv", false, {false, true, true, true, true, false}},
        {"TV", true, {false, false, true, false, false, false}},
        {"CAF\x90", false, {false, false, false, false, false, false}},
        {"CAF\x82", false, {false, false, false, false, false, true}},
    };
    for (const Text& t : texts) {
        for (const Command& c : commands) {
            for (int start = 0; start < rows; ++start) {
                SCOPED_TRACE(std::string(c.name) + " of '" + t.text + "'" +
                             (t.caseSensitive ? " case-sensitive" : "") + " from row " +
                             std::to_string(start));
                doc.search.text = t.text;
                doc.search.caseSensitive = t.caseSensitive;
                Highlight(start);
                // Where a plain walk of the list stops: the first match on its way, or nothing.
                int expected = -1;
                const int from = c.fromEnd ? (c.forward ? 0 : rows - 1) : start + c.startOffset;
                for (int r = from; r >= 0 && r < rows; r += c.forward ? 1 : -1) {
                    if (t.matches[static_cast<size_t>(r)]) {
                        expected = r;
                        break;
                    }
                }
                ws.events.clear();
                c.run(ctx);
                if (expected >= 0) {
                    EXPECT_EQ(view.selection, expected);
                    EXPECT_EQ(doc.currentRow, expected);
                    EXPECT_TRUE(ws.Messages().empty());
                } else {
                    EXPECT_EQ(view.selection, start) << "the highlight stays";
                    EXPECT_EQ(doc.currentRow, start);
                    char text[200];
                    snprintf(text, sizeof text, c.notFound, t.text.c_str());
                    EXPECT_EQ(ws.Messages(), Strings{text});
                }
            }
        }
    }
}

} // namespace
