// The modified flag after each command: only a change of the records or an import sets it;
// New, Open and the start-up load leave it clear, and what only reads the records (printing,
// finding, copying, exporting, the setup dialogs, the photo viewer) never touches it.
#include "commands/ExchangeCommands.h"
#include "commands/FileCommands.h"
#include "commands/MediaCommands.h"
#include "commands/PrintCommands.h"
#include "commands/RecordCommands.h"
#include "commands/SearchCommands.h"
#include "commands/SetupCommands.h"
#include "commands/Startup.h"
#include "commands/TableCommands.h"
#include "commands/UndoCommands.h"
#include "db/DatabaseFile.h"
#include "db/TestRecords.h"
#include "settings/Settings.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/FakeTableView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// One record to a line: the text before the first caret is the Item and the other fields are
// empty. Two lines, so the table must show two rows.
const char kDatabase[] = "Bicycle^^^^^^^^^^^^^^^^^^^^^\nLamp^^^^^^^^^^^^^^^^^^^^^\n";

// A database of two records on disk, opened and shown in a fake table, in a folder of its
// own that is also the current folder ("tav.cnf" lives there).
struct Scene {
    // Order matters: the folder is entered before the first command, because "tav.cnf" is found
    // through the current folder, and the table is attached before the open. FileNext queues the
    // choice that FileOpenCommand then takes. The checks are EXPECT because GoogleTest's ASSERT
    // macros return from the function, which a constructor does not allow.
    Scene() : tmp("tavimo-modified") {
        char cwd[4096];
        EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        EXPECT_EQ(chdir(tmp.path().c_str()), 0);
        WriteFile(Path("house.tav"), kDatabase);
        WriteFile(Path("in.csv"), "Radio\n");
        t.ctx.table = &view;
        t.ws.FileNext(Path("house.tav"));
        FileOpenCommand(t.ctx);
        Show(0);
    }
    // Steps out of the temporary folder before removing it, so the process is not left standing in
    // a folder that is gone and the next Scene has a valid folder to remember.
    ~Scene() {
        EXPECT_EQ(chdir(oldCwd.c_str()), 0);
        EXPECT_TRUE(tmp.Remove());
    }
    std::string Path(const std::string& name) const { return tmp.path() + "/" + name; }
    // The row is set first, because TableUpdate gets only the context and has to find the row in
    // the document.
    void Show(int row) {
        t.doc.currentRow = row;
        TableUpdate(t.ctx);
    }
    InventoryRecord* First() { return ListFirst(t.doc.anchor); }

    TestDocument t;
    FakeTableView view;
    TempDir tmp;
    std::string oldCwd;
};

TEST(ModifiedFlagTest, OnlyAChangeOfTheRecordsOrAnImportSetsIt) {
    // Where a command has to change the flag, `before` is the opposite of `after`, so a command
    // that leaves the flag alone fails its case. Where both are the same, the case shows that the
    // flag is left as it was or comes back to it.
    struct Case {
        const char* name;
        bool before; // the flag when the command starts
        std::function<void(Scene&)> run;
        bool after;
    };
    const Case cases[] = {
        {"Add", false, [](Scene& s) { RecordAdd(s.t.ctx, MakeItem("Radio")); }, true},
        {"Change", false,
         [](Scene& s) {
             // The draft starts as a copy of the record and gets one new value, so the change
             // differs from the record in a single field.
             RecordDraft fields;
             DraftOf(s.First(), &fields);
             DraftFieldSet(&fields, 1, "S-1");
             RecordChange(s.t.ctx, s.First(), fields);
         },
         true},
        {"Delete, Yes", false,
         [](Scene& s) {
             // Answers are queued before the command runs, since the question comes up in the
             // middle of it.
             s.t.ws.AnswerNext(Answer::Yes);
             RecordDelete(s.t.ctx);
         },
         true},
        {"Delete, No", false,
         [](Scene& s) {
             s.t.ws.AnswerNext(Answer::No);
             RecordDelete(s.t.ctx);
         },
         false},
        {"Import", false,
         [](Scene& s) {
             s.t.doc.layout.position[0] = 1; // Item
             s.t.ws.FileNext(s.Path("in.csv"));
             ImportCommand(s.t.ctx, LayoutKind::Comma);
         },
         true},
        {"Undo of an add", false,
         [](Scene& s) {
             // The add sets the flag and the undo has to clear it again, as the records are back
             // to what was opened.
             RecordAdd(s.t.ctx, MakeItem("Radio"));
             UndoCommand(s.t.ctx);
         },
         false},
        {"Redo of an add", false,
         [](Scene& s) {
             // The flag goes up with the add, down with the undo and up again with the redo; a
             // redo that only restored the record would end with it clear.
             RecordAdd(s.t.ctx, MakeItem("Radio"));
             UndoCommand(s.t.ctx);
             RedoCommand(s.t.ctx);
         },
         true},
        {"Save", true, [](Scene& s) { FileSaveCommand(s.t.ctx); }, false},
        {"New after a discard", true,
         [](Scene& s) {
             // The flag was forced on, so New asks about unsaved changes. Cancel is the answer
             // that goes on without saving, while Enter in the next case saves first; both must
             // end with a clear flag.
             s.t.ws.AnswerNext(Answer::Cancel);
             FileNewCommand(s.t.ctx);
         },
         false},
        {"New after a save", true,
         [](Scene& s) {
             s.t.ws.AnswerNext(Answer::Enter);
             FileNewCommand(s.t.ctx);
         },
         false},
        {"Open after a discard", true,
         [](Scene& s) {
             s.t.ws.AnswerNext(Answer::Cancel);
             s.t.ws.FileNext(s.Path("house.tav"));
             FileOpenCommand(s.t.ctx);
         },
         false},
        {"Open of a file that cannot be read keeps the records", true,
         [](Scene& s) {
             // Cancel gets past the unsaved-changes question, and only then does the open fail on
             // the missing file. The old records are still the ones in memory, so their unsaved
             // state must survive with them.
             s.t.ws.AnswerNext(Answer::Cancel);
             s.t.ws.FileNext(s.Path("missing.tav"));
             FileOpenCommand(s.t.ctx);
         },
         true},
        {"Start-up load", true,
         [](Scene& s) {
             // The start-up load takes no path: the name goes into the settings, the settings go
             // to disk, and the load finds the database through them. The records from the Scene's
             // own open are freed first, so those present afterwards come from the load.
             std::strcpy(s.t.doc.settings.LastDatabase, s.Path("house.tav").c_str());
             SettingsSaveCurrent(s.t.ctx, kGlobalSettingsFile);
             ListFreeAll(s.t.doc.anchor);
             std::atomic<bool> loading{true};
             StartupLoad(s.t.ctx, loading);
         },
         false},
        {"Print All to the clipboard", false, [](Scene& s) { PrintAllToClipboardCommand(s.t.ctx); },
         false},
        {"Print Record to the clipboard", false,
         [](Scene& s) { PrintRecordToClipboardCommand(s.t.ctx); }, false},
        {"Print All to the desktop's printer", false,
         [](Scene& s) {
             s.t.doc.settings.PrinterPort = 8;
             s.t.ws.PrintChoiceNext(PrintChoice{"Office", false, 0, 0});
             PrintAllCommand(s.t.ctx);
         },
         false},
        {"Find, Next, First, Last", false,
         [](Scene& s) {
             // The dialog goes first because the four commands after it are given no search text
             // of their own.
             FindDialogAccept(s.t.ctx, "Lamp", false);
             FindNextCommand(s.t.ctx);
             FindFirstCommand(s.t.ctx);
             FindLastCommand(s.t.ctx);
             FindPrevCommand(s.t.ctx);
         },
         false},
        {"Export", false,
         [](Scene& s) {
             s.t.doc.layout.position[0] = 1;
             s.t.ws.FileNext(s.Path("out.csv"));
             ExportCommand(s.t.ctx, LayoutKind::Comma);
         },
         false},
        {"Display, Sort Order, Print and Photo Viewing setup", false,
         [](Scene& s) {
             // Each dialog is accepted with exactly the values it was opened with. Accepting still
             // stores settings, and that must not count as a change of the records.
             DisplaySetupAccept(s.t.ctx, DisplaySetupOpen(s.t.ctx));
             SortOrderSetupAccept(s.t.ctx, SortOrderSetupOpen(s.t.ctx));
             PrintSetupAccept(s.t.ctx, PrintSetupOpen(s.t.ctx));
             MediaSetupAccept(s.t.ctx, MediaSetupLoad(s.t.ctx));
         },
         false},
        {"View photo", false, [](Scene& s) { PhotoViewCommand(s.t.ctx); }, false},
    };
    // A new Scene for each case keeps the records, the queued answers and the files of one command
    // from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        // Checked before the flag is forced, so this also proves in every round that an ordinary
        // open leaves it clear. A failure here ends the whole test, not just this case.
        ASSERT_FALSE(s.t.doc.modified) << "a database just opened";
        ASSERT_EQ(s.view.RowCount(), 2);
        // Set by hand, without touching the records: the "Save" case, for example, starts as
        // modified although memory and file hold the same two records.
        s.t.doc.modified = c.before;
        c.run(s);
        EXPECT_EQ(s.t.doc.modified, c.after);
    }
}

} // namespace
