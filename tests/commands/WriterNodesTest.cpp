// Every writer replaces only a regular file or makes a new one: a device, FIFO, socket or
// folder at the chosen name (or at what a link there names) is left as it is, and the
// warning says which.
#include "commands/ExchangeCommands.h"
#include "commands/FileCommands.h"
#include "commands/SetupCommands.h"
#include "db/FileReplace.h"
#include "db/TestRecords.h"
#include "settings/Settings.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the writer table. The test passes run a document holding one record and a path where
// a node already stands; run tries to write there and may check the outcome itself, while the node
// and the warnings are checked by the loop for every row alike.
struct Writer {
    const char* what;
    const char* extension;
    std::function<void(TestDocument& t, const std::string& path)> run;
    // The warning for a folder at the name, as it was before the other kinds had their own.
    std::function<std::string(const std::string& path)> folderWarning;
};

// Settings take the path as an argument and Save finds it in the document; the other writers get
// it through ws.FileNext, since their commands are given no path.
const Writer kWriters[] = {
    {"Save", ".tav",
     [](TestDocument& t, const std::string& path) {
         t.doc.currentFileName = path;
         // Set beforehand so that a failed save which cleared the flag would be noticed.
         t.doc.modified = true;
         EXPECT_FALSE(FileSaveCommand(t.ctx));
         EXPECT_TRUE(t.doc.modified);
     },
     [](const std::string&) { return std::string("Can't open output file in FileSave"); }},
    {"Save As", ".tav",
     [](TestDocument& t, const std::string& path) {
         // Starts empty so that a failed Save As which took over the chosen name would show.
         t.doc.currentFileName = "";
         t.ws.FileNext(path);
         EXPECT_FALSE(FileSaveAsCommand(t.ctx));
         EXPECT_EQ(t.doc.currentFileName, "");
         EXPECT_TRUE(t.ws.Of("question").empty());
     },
     [](const std::string&) { return std::string("Can't open output file in FileSaveAs"); }},
    {"settings", ".cnf",
     [](TestDocument& t, const std::string& path) {
         EXPECT_FALSE(SettingsSaveCurrent(t.ctx, path));
     },
     SettingsWriteFailedText},
    {"comma export", ".csv",
     [](TestDocument& t, const std::string& path) {
         t.ws.FileNext(path);
         ExportCommand(t.ctx, LayoutKind::Comma);
     },
     [](const std::string&) { return std::string("Could not open file for Export"); }},
    {"columnar export", ".txt",
     [](TestDocument& t, const std::string& path) {
         t.ws.FileNext(path);
         ExportCommand(t.ctx, LayoutKind::Columns);
     },
     [](const std::string&) { return std::string("Could not open file for Export"); }},
    {"spreadsheet export", ".csv",
     [](TestDocument& t, const std::string& path) {
         t.ws.FileNext(path);
         SpreadsheetExportCommand(t.ctx);
     },
     [](const std::string&) { return std::string("Could not open file for Export"); }},
};

TEST(WriterNodes, EveryWriterLeavesANodeThatIsNotARegularFileAndNamesIt) {
    for (const Writer& w : kWriters) {
        for (const NodeCase& c : kNotRegularNodes) {
            SCOPED_TRACE(std::string(w.what) + " onto " + c.what);
            // A new folder and document for each pair, so that neither a node nor a warning from
            // one pair reaches the next.
            TempDir tmp("tavimo-nodes");
            TestDocument t;
            t.doc.anchor = ListInsert(t.doc.anchor, MakeItem("Camera"), t.doc.settings.SortKeys);
            const std::string path = tmp.path() + "/node" + w.extension;
            // Without the node the writer would simply make a new file, so a failure here ends the
            // whole test.
            ASSERT_TRUE(NodeMake(c.kind, path));
            w.run(t, path);
            EXPECT_TRUE(NodeIs(c.kind, path));
            std::vector<std::string> warnings;
            for (const auto& e : t.ws.Of("warning")) warnings.push_back(e.text);
            // Only a folder has a text that differs by writer; the other kinds share one that
            // depends on the path.
            const std::string expected =
                c.kind == NodeKind::Folder ? w.folderWarning(path) : NotRegularFileText(path);
            // Comparing the whole list also fails on a second warning or on none.
            EXPECT_EQ(warnings, std::vector<std::string>{expected});
        }
    }
}

} // namespace
