// Whatever path put a "^" or a control byte into a record, the file that Save writes holds
// 22 fields a line, each line ended by its line feed, and reads back to itself.
#include "db/DatabaseFile.h"

#include "db/TestRecords.h"
#include "exchange/FieldLayout.h"
#include "exchange/Import.h"
#include "exchange/Spreadsheet.h"
#include "support/CurrentImport.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/RecordDialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Text holding every byte value, "^" and the control bytes several times over.
std::string Hostile() {
    // Zero and the line feed are left out, the line feed because it would end a line. Three rounds
    // of 254 bytes and the six at the end make 768, long enough for the offsets the paths below
    // cut from.
    std::string s;
    for (int i = 0; i < 3; ++i)
        for (int b = 1; b < 256; ++b)
            if (b != '\n') s += static_cast<char>(b);
    return s + "^^\t\r\x1a^";
}

// Fails the test unless `file` is a sound database file: lines of exactly 21 separators,
// no byte below 27 but the line feed ending each line, and read back it is written the same.
void ExpectSound(const std::string& file, const std::string& path) {
    ASSERT_FALSE(file.empty()) << path;
    ASSERT_EQ(file.back(), '\n') << path;
    size_t start = 0;
    int line = 0;
    while (start < file.size()) {
        // The last byte was checked to be a line feed, so the search finds one for each start
        // inside the file and end is a real position.
        const size_t end = file.find('\n', start);
        const std::string text = file.substr(start, end - start);
        ++line;
        // 22 fields have 21 separators between them; a caret left inside a field would raise the
        // count.
        EXPECT_EQ(std::count(text.begin(), text.end(), '^'), 21) << path << " line " << line;
        // The unsigned type matters: as a signed char, bytes from 128 up would be negative and
        // fail the comparison.
        for (unsigned char c : text) EXPECT_GE(c, 27) << path << " line " << line;
        start = end + 1;
    }
    // The second half parses the bytes and builds each line again. Comparing whole files also
    // catches a changed order of records or a lost one, which the line checks above cannot see.
    InventoryRecord* back = DatabaseParse(file.data(), file.size(), DefaultSettings().SortKeys);
    std::string again;
    char buf[1024];
    for (InventoryRecord* r = ListFirst(back); r; r = r->next)
        again.append(buf, DatabaseLineBuild(r, buf));
    ListFreeAll(back);
    EXPECT_EQ(again, file) << path << ": does not read back to itself";
}

class SavedBytesTest : public ::testing::Test {
  protected:
    TestDocument t;
    TempDir tmp{"tavimo-saved-bytes"};
};

TEST_F(SavedBytesTest, NoCaretOrControlByteReachesTheFileByAnyPath) {
    const std::string hostile = Hostile();
    // Every path into the records, each given the hostile text in every field it can fill.
    const std::pair<const char*, std::function<InventoryRecord*()>> paths[] = {
        {"a foreign database file",
         [&] {
             // Each of the 22 pieces is followed by a caret. The caret in the text sits at offset
             // 92, so the pieces starting at 56 to 91 hold one more each, and the line comes to 28
             // separators instead of 21.
             std::string text;
             for (int f = 0; f < 22; ++f) text += hostile.substr(f * 7, 40) + "^";
             text += "\n" + hostile + "\n";
             return DatabaseParse(text.data(), text.size(), t.doc.settings.SortKeys);
         }},
        {"a comma import",
         [&] {
             FieldLayout& layout = t.doc.layout;
             for (int f = 0; f < kFieldIdCount; ++f) {
                 // Fields are numbered from 1 in file order. The columnar path below sets position
                 // and width again, so neither import depends on the other having run.
                 layout.position[f] = f + 1;
                 layout.width[f] = 0;
             }
             std::string text;
             for (int f = 0; f < kFieldIdCount; ++f)
                 text += "\"" + hostile.substr(static_cast<size_t>(f) * 9, 300) + "\",";
             text += "\n";
             return ImportParse(t.doc, text.data(), text.size(), LayoutKind::Comma);
         }},
        {"a columnar import",
         [&] {
             FieldLayout& layout = t.doc.layout;
             for (int f = 0; f < kFieldIdCount; ++f) {
                 // Starts of 1, 41, 81 with a width of 40 lay the fields end to end, so the text
                 // is cut without gaps and its separators fall inside fields.
                 layout.position[f] = 1 + 40 * f;
                 layout.width[f] = 40;
             }
             const std::string text = hostile + "\n";
             return ImportParse(t.doc, text.data(), text.size(), LayoutKind::Columns);
         }},
        {"a spreadsheet import",
         [&] {
             GroupNameTable groups{};
             std::string text = SpreadsheetHeader(groups) + "\r\n";
             for (int f = 0; f < 22; ++f) {
                 std::string field = hostile.substr(static_cast<size_t>(f) * 5, 20);
                 std::string quoted;
                 // A quote inside a quoted field is doubled, so the field does not end early. The
                 // comma import above leaves its quotes single.
                 for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                 text += (f ? ",\"" : "\"") + quoted + "\"";
             }
             text += "\r\n";
             SpreadsheetResult result;
             return SpreadsheetParse(t.doc, text.data(), text.size(), groups, result);
         }},
        {"the record dialogs",
         [&] {
             RecordDialogState s;
             RecordDialogClear(s, t.doc.settings);
             // Inside this loop t is one dialog text and hides the fixture's document; after the
             // loop t.doc is the document again.
             for (std::string& t : s.text) t = hostile.substr(0, 300);
             InventoryRecord* r = RecordAlloc();
             RecordClear(r);
             RecordDialogStore(s, r);
             return ListInsert(nullptr, r, t.doc.settings.SortKeys);
         }},
        {"a field set directly",
         [&] {
             InventoryRecord* r = RecordAlloc();
             RecordClear(r);
             for (int f = 0; f < kRecordFieldCount; ++f) RecordFieldSet(r, f, "a^b\x01^");
             return ListInsert(nullptr, r, t.doc.settings.SortKeys);
         }},
    };
    for (const auto& [what, make] : paths) {
        SCOPED_TRACE(what);
        // The paths run here, one by one, and the list each returns is released at the end of its
        // round.
        InventoryRecord* anchor = make();
        // An empty list would leave no line to check, so a path that loses its records stops the
        // test here.
        ASSERT_NE(ListFirst(anchor), nullptr);
        const std::string path = tmp.path() + "/saved.tav";
        ASSERT_EQ(DatabaseSave(path, anchor), SaveResult::Ok);
        ExpectSound(ReadFile(path), what);
        ListFreeAll(anchor);
    }
}

} // namespace
