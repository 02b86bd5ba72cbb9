// The undo history of one document: the steps the commands have done, in order, with the
// place between the done and the undone ones, and the place that matches the saved file.
// A command does its change, then pushes a step that can undo and redo it; pushing does not
// redo. Undoing and redoing move the place; a push while steps are undone drops them first.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

struct Document;
struct InventoryRecord;

// What an undo or a redo did to the record list, so that the caller can highlight the
// record, or the row where it was.
struct UndoTouched {
    InventoryRecord* record = nullptr; // the record touched; null when none
    bool inList = false;               // whether `record` is in the list now
    // When `record` has just left the list: the record now in its place (its follower, or
    // its predecessor when it was the last; null when the list is empty).
    InventoryRecord* near = nullptr;
};

// One undoable change. A step is made after the command has done the change, so it starts
// done; Undo and Redo are called alternately, Undo first, each on the same document in the
// same state it left. A step owns what it keeps and releases it when destroyed.
class UndoStep {
  public:
    virtual ~UndoStep();
    virtual UndoTouched Undo(Document& doc) = 0;
    virtual UndoTouched Redo(Document& doc) = 0;
    // The memory this step alone keeps alive, in bytes.
    virtual size_t KeptBytes() const;
};

class UndoStack {
  public:
    UndoStack();
    ~UndoStack();
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    // Adds a step whose change is already done, after dropping the undone steps (a clean
    // place among them can no longer be reached). False when there is no memory for it: the
    // step and the whole history are dropped then, as the history no longer matches the
    // document.
    bool Push(std::unique_ptr<UndoStep> step);
    // Undoes the step below the place and moves the place down; nothing when none.
    UndoTouched Undo(Document& doc);
    // Redoes the step above the place and moves the place up; nothing when none.
    UndoTouched Redo(Document& doc);
    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < Count(); }
    // The number of steps, and the place: how many of them are done.
    int Count() const { return static_cast<int>(steps_.size()); }
    int Index() const { return index_; }

    // Marks the place as the one that matches the saved file.
    void SetClean() { clean_ = index_; }
    // No place matches the saved file any more.
    void ResetClean() { clean_ = -1; }
    bool IsClean() const { return clean_ == index_; }
    // The clean place; -1 when it can no longer be reached.
    int CleanIndex() const { return clean_; }
    // Drops every step; the empty history is clean.
    void Clear();

    // What all steps keep, in bytes.
    size_t KeptBytes() const;

  private:
    // Drops the steps from `from` up, the highest first.
    void DropFrom(size_t from);

    std::vector<std::unique_ptr<UndoStep>> steps_;
    int index_ = 0;
    int clean_ = 0;
};
