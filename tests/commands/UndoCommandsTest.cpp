// Undo and Redo of the record commands and the imports, as the user meets them: the records,
// the highlighted row, the modified flag and the unsaved-changes question after each step.
#include "commands/UndoCommands.h"

#include "commands/ExchangeCommands.h"
#include "commands/FileCommands.h"
#include "commands/RecordCommands.h"
#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/FakeTableView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Three records in a fake table, opened and unmodified.
struct Scene {
    // The records go in through RecordAdd, which leaves three undo steps and a set flag behind.
    // Both are reset afterwards, so the first undo in a test takes back the test's own command and
    // not part of this setup.
    Scene() : tmp("tavimo-undo") {
        t.ctx.table = &view;
        for (const char* item : {"Bicycle", "Lamp", "Radio"}) Add(item);
        // Opened and unmodified: the state the history starts from.
        t.doc.modified = false;
        t.doc.undo.Clear();
        Show(0);
    }
    void Add(const char* item) { RecordAdd(t.ctx, MakeItem(item)); }
    void Show(int row) {
        t.doc.currentRow = row;
        TableUpdate(t.ctx);
    }
    // Gives the first record with this Item in list order, or null when there is none.
    InventoryRecord* Record(const std::string& item) {
        for (InventoryRecord* r = ListFirst(t.doc.anchor); r; r = r->next)
            if (item == RecordField(r, FieldId::Item)) return r;
        return nullptr;
    }
    void Change(const std::string& item, const char* serial) {
        InventoryRecord* r = Record(item);
        // With no such record this returns from the helper alone: the failure is recorded, nothing
        // is changed and the test goes on.
        ASSERT_TRUE(r);
        RecordDraft fields;
        DraftOf(r, &fields);
        DraftFieldSet(&fields, 1, serial);
        RecordChange(t.ctx, r, fields);
    }
    void Delete(int row) {
        // RecordDelete gets no record and works on the highlighted row, so that has to be set
        // first.
        Show(row);
        t.ws.AnswerNext(Answer::Yes);
        RecordDelete(t.ctx);
    }
    // An import replaces the whole inventory and does not add to it: after "Chair\nDesk\n" those
    // two are the only records.
    void Import(const std::string& text) {
        const std::string path = tmp.path() + "/in.csv";
        WriteFile(path, text);
        t.doc.layout.position[0] = 1; // Item
        t.ws.FileNext(path);
        ImportCommand(t.ctx, LayoutKind::Comma);
    }
    // The highlighted row's Item.
    std::string Highlighted() const {
        // With no selection, or one past the last row, there is no item to name. Otherwise the
        // Item is taken as the text up to the first space, so the items used here must be single
        // words.
        if (view.selection < 0 || view.selection >= static_cast<int>(view.rows.size())) return "";
        const std::string& row = view.rows[static_cast<size_t>(view.selection)];
        return row.substr(0, row.find(' '));
    }
    // In list order, the same as Items(), so the two lists can be read side by side.
    std::vector<std::string> Serials() {
        std::vector<std::string> out;
        for (InventoryRecord* r = ListFirst(t.doc.anchor); r; r = r->next)
            out.push_back(RecordField(r, FieldId::Serial));
        return out;
    }

    TestDocument t;
    FakeTableView view;
    TempDir tmp;
};

// GoogleTest builds a new fixture for each test, so each starts with its own three records and an
// empty history.
class UndoCommandsTest : public ::testing::Test, public Scene {};

using Strings = std::vector<std::string>;

TEST_F(UndoCommandsTest, EachCommandIsUndoneAndRedoneWithItsRecordHighlighted) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> run;
        Strings after;
        std::string highlightedAfterUndo; // the record, or the one now where it was
        std::string highlightedAfterRedo;
    };
    // Where the record itself is gone, the highlight stays on its row. Undoing the add of Camera,
    // row 1, leaves Lamp there; deleting Lamp again on redo leaves Radio there. After the last row
    // is deleted there is nothing below, so the highlight moves up to Lamp.
    const std::vector<Case> cases = {
        {"add",
         [](Scene& f) { f.Add("Camera"); },
         {"Bicycle", "Camera", "Lamp", "Radio"},
         "Lamp",
         "Camera"},
        {"change",
         [](Scene& f) { f.Change("Lamp", "L-1"); },
         {"Bicycle", "Lamp", "Radio"},
         "Lamp",
         "Lamp"},
        {"delete", [](Scene& f) { f.Delete(1); }, {"Bicycle", "Radio"}, "Lamp", "Radio"},
        {"delete the last", [](Scene& f) { f.Delete(2); }, {"Bicycle", "Lamp"}, "Radio", "Lamp"},
        {"import",
         [](Scene& f) { f.Import("Chair\nDesk\n"); },
         {"Chair", "Desk"},
         "Bicycle",
         "Chair"},
    };
    for (const Case& c : cases) {
        Scene f;
        const Strings before = Items(f.t.doc.anchor);
        // The items alone would not show the "change" case at all: its item names are the same
        // before and after, and only a serial differs.
        const Strings serialsBefore = f.Serials();
        const std::string title = f.t.ws.title;
        c.run(f);
        ASSERT_EQ(Items(f.t.doc.anchor), c.after) << c.name;
        const Strings serialsAfter = f.Serials();
        ASSERT_TRUE(f.t.doc.undo.CanUndo()) << c.name;

        UndoCommand(f.t.ctx);
        EXPECT_EQ(Items(f.t.doc.anchor), before) << c.name;
        EXPECT_EQ(f.Serials(), serialsBefore) << c.name;
        EXPECT_EQ(f.Highlighted(), c.highlightedAfterUndo) << c.name;
        EXPECT_FALSE(f.t.doc.modified) << c.name << ": back where it was opened";
        // Nothing may be left to undo, which shows that each command is one single step, even the
        // import that replaced three records with two.
        EXPECT_FALSE(f.t.doc.undo.CanUndo()) << c.name;

        RedoCommand(f.t.ctx);
        EXPECT_EQ(Items(f.t.doc.anchor), c.after) << c.name;
        EXPECT_EQ(f.Serials(), serialsAfter) << c.name;
        EXPECT_EQ(f.Highlighted(), c.highlightedAfterRedo) << c.name;
        EXPECT_TRUE(f.t.doc.modified) << c.name;
        EXPECT_FALSE(f.t.doc.undo.CanRedo()) << c.name;
    }
}

TEST_F(UndoCommandsTest, AnImportIsOneStepThatBringsBackTheNameAndTheSaveAsRule) {
    // Only the name matters here; the test neither writes nor reads a file of that name.
    t.doc.currentFileName = tmp.path() + "/house.tav";
    Import("Chair\nDesk\nStool\n");
    // The import gives the document the name of the text file, so undoing it must restore the name
    // and the title along with the records.
    EXPECT_EQ(t.doc.currentFileName, tmp.path() + "/in.csv");
    EXPECT_TRUE(t.doc.importedUnsaved);
    UndoCommand(t.ctx);
    EXPECT_EQ(Items(t.doc.anchor), (Strings{"Bicycle", "Lamp", "Radio"}));
    EXPECT_EQ(t.doc.currentFileName, tmp.path() + "/house.tav");
    EXPECT_FALSE(t.doc.importedUnsaved);
    EXPECT_EQ(t.ws.title, "Tavimo/2 - " + tmp.path() + "/house.tav");
    RedoCommand(t.ctx);
    EXPECT_EQ(Items(t.doc.anchor), (Strings{"Chair", "Desk", "Stool"}));
    EXPECT_TRUE(t.doc.importedUnsaved) << "the first Save still asks for a name";
    EXPECT_EQ(t.ws.title, "Tavimo/2 - " + tmp.path() + "/in.csv");
}

TEST_F(UndoCommandsTest, AChainUndoneToItsStartAndRedoneToItsEnd) {
    const Strings start = Items(t.doc.anchor);
    Add("Camera");
    Add("Television");
    Change("Camera", "C-9");
    Delete(0); // Bicycle
    Import("Desk\n");
    Add("Sofa");
    const Strings end = Items(t.doc.anchor);
    const Strings endSerials = Serials();
    // Six commands ran above, so six undos lead back to the start. The chain crosses the import,
    // which had thrown out all the earlier records, so these must come back complete for the older
    // steps to work on.
    for (int i = 0; i < 6; ++i) UndoCommand(t.ctx);
    EXPECT_EQ(Items(t.doc.anchor), start);
    EXPECT_EQ(Serials(), (Strings{"", "", ""}));
    EXPECT_FALSE(t.doc.modified);
    UndoCommand(t.ctx); // nothing left: nothing happens
    EXPECT_EQ(Items(t.doc.anchor), start);
    for (int i = 0; i < 6; ++i) RedoCommand(t.ctx);
    EXPECT_EQ(Items(t.doc.anchor), end);
    // At the end only Desk and Sofa are left, but the redo has to pass through each state between,
    // including the changed Camera and the deleted Bicycle.
    EXPECT_EQ(Serials(), endSerials);
    RedoCommand(t.ctx); // nothing left to redo
    EXPECT_EQ(Items(t.doc.anchor), end);
}

TEST_F(UndoCommandsTest, ANewChangeCutsOffWhatWasUndone) {
    Add("Camera");
    Add("Television");
    // Two undos leave Camera and Television waiting to be redone. The new add must drop both,
    // since they belong to a line of changes that no longer follows from the current records.
    UndoCommand(t.ctx);
    UndoCommand(t.ctx);
    Add("Sofa");
    EXPECT_FALSE(t.doc.undo.CanRedo());
    RedoCommand(t.ctx);
    EXPECT_EQ(Items(t.doc.anchor), (Strings{"Bicycle", "Lamp", "Radio", "Sofa"}));
    // Takes back Sofa alone and ends at the opening state, so no trace of the two dropped adds is
    // left in the history.
    UndoCommand(t.ctx);
    EXPECT_EQ(Items(t.doc.anchor), (Strings{"Bicycle", "Lamp", "Radio"}));
}

TEST_F(UndoCommandsTest, TheSavedStateDecidesTheModifiedFlagAndTheQuestion) {
    t.doc.currentFileName = tmp.path() + "/house.tav";
    Add("Camera");
    ASSERT_TRUE(FileSaveCommand(t.ctx));
    EXPECT_FALSE(t.doc.modified);
    // The file with Camera in it, kept for comparison with the last save of this test.
    const std::string saved = ReadFile(tmp.path() + "/house.tav");

    // The records are now older than the file: leaving the saved state backwards counts as a
    // change just as going forwards does.
    UndoCommand(t.ctx); // before the save: modified again
    EXPECT_TRUE(t.doc.modified);
    t.ws.AnswerNext(Answer::Cancel);
    // True means that the caller may go on, which holds for Cancel too. Nothing is saved by it, so
    // the saved state is still the one with Camera.
    EXPECT_TRUE(UnsavedChangesResolve(t.ctx));
    EXPECT_EQ(t.ws.Of("question").size(), 1u);

    RedoCommand(t.ctx); // back at the saved state: nothing to ask
    EXPECT_FALSE(t.doc.modified);
    EXPECT_TRUE(UnsavedChangesResolve(t.ctx));
    // Still one question in all: the second call had nothing to ask.
    EXPECT_EQ(t.ws.Of("question").size(), 1u);

    // Saved again after an undo: the state before the add is the saved one now, and the add
    // can still be redone, which makes the inventory modified.
    UndoCommand(t.ctx);
    ASSERT_TRUE(FileSaveCommand(t.ctx));
    EXPECT_FALSE(t.doc.modified);
    RedoCommand(t.ctx);
    EXPECT_TRUE(t.doc.modified);
    EXPECT_EQ(Items(t.doc.anchor), (Strings{"Bicycle", "Camera", "Lamp", "Radio"}));
    ASSERT_TRUE(FileSaveCommand(t.ctx));
    // The same records give the same bytes, so the undo and redo in between altered nothing that
    // is stored.
    EXPECT_EQ(ReadFile(tmp.path() + "/house.tav"), saved);
}

TEST_F(UndoCommandsTest, NewAndOpenStartANewHistoryAndAFailedImportAddsNoStep) {
    Add("Camera");
    t.ws.FileNext(tmp.path() + "/missing.csv");
    // There is no such file. If the failed import left a step behind, the undo below would use it
    // up and Camera would still be there.
    ImportCommand(t.ctx, LayoutKind::Comma);
    UndoCommand(t.ctx);
    EXPECT_EQ(Items(t.doc.anchor), (Strings{"Bicycle", "Lamp", "Radio"}))
        << "the failed import was no step: the undo took back the add";

    Add("Camera");
    t.ws.AnswerNext(Answer::Cancel); // do not save
    FileNewCommand(t.ctx);
    EXPECT_EQ(t.doc.anchor, nullptr);
    EXPECT_FALSE(t.doc.undo.CanUndo());
    EXPECT_FALSE(t.doc.undo.CanRedo());
    // With the history emptied, this must not bring the discarded records back into the new
    // database.
    UndoCommand(t.ctx);
    EXPECT_EQ(t.doc.anchor, nullptr);

    const std::string path = tmp.path() + "/other.tav";
    WriteFile(path, "Desk^^^^^^^^^^^^^^^^^^^^^\n");
    Add("Camera");
    // Cleared by hand so that Open has no unsaved changes to ask about; no answer is queued for
    // it. The add's undo step is still there, and the open has to drop it.
    t.doc.modified = false;
    t.ws.FileNext(path);
    FileOpenCommand(t.ctx);
    EXPECT_EQ(Items(t.doc.anchor), (Strings{"Desk"}));
    EXPECT_FALSE(t.doc.undo.CanUndo());
}

} // namespace
