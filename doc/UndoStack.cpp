/*
 * Runs one document's undo history: steps below index_ are done, those from it up are undone, so
 * an undo or redo shifts that place and calls the step it crosses.
 */
#include "doc/UndoStack.h"

#include <new>
#include <utility>

UndoStep::~UndoStep() = default;

size_t UndoStep::KeptBytes() const {
    return 0;
}

UndoStack::UndoStack() = default;

UndoStack::~UndoStack() {
    DropFrom(0);
}

void UndoStack::DropFrom(size_t from) {
    while (steps_.size() > from) steps_.pop_back();
}

bool UndoStack::Push(std::unique_ptr<UndoStep> step) {
    DropFrom(static_cast<size_t>(index_));
    // With five steps, three done and clean_ at 4, the push drops the top two and leaves place 4
    // unreachable.
    if (clean_ > index_) clean_ = -1;
    try {
        steps_.push_back(std::move(step));
    } catch (const std::bad_alloc&) {
        // A failed push_back has not taken the step, so it is released here, before the older
        // ones.
        step.reset();
        Clear();
        clean_ = -1;
        return false;
    }
    ++index_;
    return true;
}

UndoTouched UndoStack::Undo(Document& doc) {
    if (!CanUndo()) return {};
    --index_;
    return steps_[static_cast<size_t>(index_)]->Undo(doc);
}

UndoTouched UndoStack::Redo(Document& doc) {
    if (!CanRedo()) return {};
    const size_t at = static_cast<size_t>(index_++);
    return steps_[at]->Redo(doc);
}

void UndoStack::Clear() {
    DropFrom(0);
    index_ = 0;
    clean_ = 0;
}

size_t UndoStack::KeptBytes() const {
    size_t bytes = steps_.capacity() * sizeof(std::unique_ptr<UndoStep>);
    for (const std::unique_ptr<UndoStep>& step : steps_) bytes += step->KeptBytes();
    return bytes;
}
