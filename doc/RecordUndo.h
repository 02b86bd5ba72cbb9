// The undoable steps on a document's record list: an added, a changed and a deleted record,
// and an import that replaced the whole list.
//
// A step remembers where a record it takes out of the list was (its neighbours and its place
// in the list's stored order) and puts it back exactly there. That holds while every change
// of the list is a step on the document's stack: the steps above are undone first, so the
// neighbours are neighbours again. A command that changes the list any other way (a re-sort,
// New, Open) clears the stack. When the neighbours have moved apart all the same, the record
// goes back into its place under the document's sort keys.
//
// Who owns a record: one in the list belongs to the list (the document frees it); one that a
// step holds out of the list belongs to the step, which releases it to the pool when it is
// destroyed. An added record is the step's only while the add is undone, a deleted one only
// while the delete is done. An import's step owns the list it holds (the previous one while
// the import is done, the imported one while it is undone).
#pragma once

#include "db/InventoryRecord.h"
#include "db/RecordList.h"
#include "doc/UndoStack.h"

#include <cstddef>
#include <string>

struct Document;

// Unlinks `r` from the document's list without releasing it, records where it was in `at`,
// and moves the current record as a delete does: to the first record of the viewed group
// from where it was.
UndoTouched RecordTakeOut(Document& doc, InventoryRecord* r, ListPlace& at);
// Links `r` back at `at` (or into its place under the sort keys when the neighbours have
// moved apart) and makes it the current record.
UndoTouched RecordPutBack(Document& doc, InventoryRecord* r, const ListPlace& at);

// A record that a step moves into or out of the list, each undo and redo the other way. The
// record is the step's while it is out.
class RecordMoveStep : public UndoStep {
  public:
    ~RecordMoveStep() override;
    RecordMoveStep(const RecordMoveStep&) = delete;
    RecordMoveStep& operator=(const RecordMoveStep&) = delete;
    UndoTouched Undo(Document& doc) override { return Move(doc); }
    UndoTouched Redo(Document& doc) override { return Move(doc); }
    size_t KeptBytes() const override;

  protected:
    // `inList`: where the command has left the record; `at` where it was, when it is out.
    RecordMoveStep(InventoryRecord* r, const ListPlace& at, bool inList)
        : r_(r), at_(at), in_(inList) {}

  private:
    UndoTouched Move(Document& doc);
    InventoryRecord* r_;
    ListPlace at_;
    bool in_;
};

// A record the command has linked into the list. Undo takes it out, redo puts it back.
class AddStep : public RecordMoveStep {
  public:
    explicit AddStep(InventoryRecord* r) : RecordMoveStep(r, {}, true) {}
};

// A record whose fields the command has changed in place; `before` is the block of fields it
// had (as InventoryRecord::text holds it), which the step now keeps. Undo gives it back and
// redo the new one, in place: the record stays where it is in the list, as a change leaves it.
class ChangeStep : public UndoStep {
  public:
    ChangeStep(InventoryRecord* r, uintptr_t before) : r_(r), other_(before) {}
    ~ChangeStep() override;
    ChangeStep(const ChangeStep&) = delete;
    ChangeStep& operator=(const ChangeStep&) = delete;
    UndoTouched Undo(Document& doc) override;
    UndoTouched Redo(Document& doc) override;
    size_t KeptBytes() const override;

  private:
    UndoTouched Swap(Document& doc);
    InventoryRecord* r_;
    uintptr_t other_; // the fields the record does not have now
};

// A record the command has taken out of the list with RecordTakeOut (or ListUnlink), `at`
// being where it was. Undo puts it back, redo takes it out again.
class DeleteStep : public RecordMoveStep {
  public:
    DeleteStep(InventoryRecord* r, const ListPlace& at) : RecordMoveStep(r, at, false) {}
};

// An import that has installed a new list in the document; the step gets the list and the
// file fields the document had before, and owns that list. Undo and redo swap the
// document's list, file name, imported flag and settings file with the ones it holds.
class ImportStep : public UndoStep {
  public:
    ImportStep(InventoryRecord* previousAnchor, std::string previousFileName,
               bool previousImportedUnsaved, std::string previousSettingsPath);
    ~ImportStep() override;
    ImportStep(const ImportStep&) = delete;
    ImportStep& operator=(const ImportStep&) = delete;
    UndoTouched Undo(Document& doc) override;
    UndoTouched Redo(Document& doc) override;
    size_t KeptBytes() const override;

  private:
    UndoTouched Swap(Document& doc);
    InventoryRecord* anchor_;
    std::string fileName_;
    bool importedUnsaved_;
    std::string settingsPath_;
};
