/*
 * Undoes and redoes edits by exchanging what the document holds with what a step holds, so that
 * one function serves both directions. A step owns what is out of the document at the moment: a
 * removed record, a changed record's other block, or the whole list on the other side of an
 * import. Its destructor releases just that, and KeptBytes counts it.
 */
#include "doc/RecordUndo.h"

#include "db/RecordPool.h"
#include "doc/Document.h"

#include <cstring>
#include <utility>

UndoTouched RecordTakeOut(Document& doc, InventoryRecord* r, ListPlace& at) {
    at = ListUnlink(r, at.index);
    // The next record, or the previous one when the last was removed; null when the list is now
    // empty.
    InventoryRecord* const near = at.next ? at.next : at.prev;
    doc.anchor = ViewFirst(near, doc.settings.ViewFlags);
    return {r, false, near};
}

UndoTouched RecordPutBack(Document& doc, InventoryRecord* r, const ListPlace& at) {
    // The old neighbours may have been parted since, by a new sort order for instance; the sort
    // keys then decide the place.
    if (!ListRelink(doc.anchor, r, at)) ListInsert(doc.anchor, r, doc.settings.SortKeys);
    doc.anchor = r;
    return {r, true, nullptr};
}

RecordMoveStep::~RecordMoveStep() {
    if (!in_) RecordFree(r_);
}

UndoTouched RecordMoveStep::Move(Document& doc) {
    // Flipped first, so that in_ already names the state being moved to.
    in_ = !in_;
    return in_ ? RecordPutBack(doc, r_, at_) : RecordTakeOut(doc, r_, at_);
}

size_t RecordMoveStep::KeptBytes() const {
    return sizeof *this + (in_ ? 0 : sizeof(InventoryRecord) + RecordBlockBytes(r_->text));
}

ChangeStep::~ChangeStep() {
    RecordBlockRelease(other_);
}

UndoTouched ChangeStep::Swap(Document& doc) {
    other_ = RecordTextSwap(r_, other_);
    doc.anchor = r_;
    return {r_, true, nullptr};
}

UndoTouched ChangeStep::Undo(Document& doc) {
    return Swap(doc);
}
UndoTouched ChangeStep::Redo(Document& doc) {
    return Swap(doc);
}

size_t ChangeStep::KeptBytes() const {
    return sizeof *this + RecordBlockBytes(other_);
}

ImportStep::ImportStep(InventoryRecord* previousAnchor, std::string previousFileName,
                       bool previousImportedUnsaved, std::string previousSettingsPath)
    : anchor_(previousAnchor), fileName_(std::move(previousFileName)),
      importedUnsaved_(previousImportedUnsaved), settingsPath_(std::move(previousSettingsPath)) {}

ImportStep::~ImportStep() {
    ListFreeAll(anchor_);
}

UndoTouched ImportStep::Swap(Document& doc) {
    // After an undo anchor_ holds the imported list, after a redo the earlier one.
    ListSwap(doc.anchor, anchor_);
    std::swap(doc.currentFileName, fileName_);
    std::swap(doc.importedUnsaved, importedUnsaved_);
    std::swap(doc.settingsPath, settingsPath_);
    return {};
}

UndoTouched ImportStep::Undo(Document& doc) {
    return Swap(doc);
}
UndoTouched ImportStep::Redo(Document& doc) {
    return Swap(doc);
}

size_t ImportStep::KeptBytes() const {
    size_t bytes = sizeof *this + fileName_.capacity() + settingsPath_.capacity();
    ListForEach(anchor_, [&bytes](const InventoryRecord* r) {
        // The extra pointer is the record's entry in the list's stored order.
        bytes += sizeof(InventoryRecord) + sizeof(InventoryRecord*) + RecordBlockBytes(r->text);
    });
    return bytes;
}
