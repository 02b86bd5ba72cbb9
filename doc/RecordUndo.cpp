#include "doc/RecordUndo.h"

#include "db/RecordPool.h"
#include "doc/Document.h"

#include <cstring>
#include <utility>

UndoTouched RecordTakeOut(Document& doc, InventoryRecord* r, ListPlace& at) {
    at = ListUnlink(r, at.index);
    InventoryRecord* const near = at.next ? at.next : at.prev;
    doc.anchor = ViewFirst(near, doc.settings.ViewFlags);
    return {r, false, near};
}

UndoTouched RecordPutBack(Document& doc, InventoryRecord* r, const ListPlace& at) {
    if (!ListRelink(doc.anchor, r, at)) ListInsert(doc.anchor, r, doc.settings.SortKeys);
    doc.anchor = r;
    return {r, true, nullptr};
}

RecordMoveStep::~RecordMoveStep() {
    if (!in_) RecordFree(r_);
}

UndoTouched RecordMoveStep::Move(Document& doc) {
    in_ = !in_;
    return in_ ? RecordPutBack(doc, r_, at_) : RecordTakeOut(doc, r_, at_);
}

size_t RecordMoveStep::KeptBytes() const {
    return sizeof *this + (in_ ? 0 : sizeof(InventoryRecord));
}

ChangeStep::ChangeStep(InventoryRecord* r, const InventoryRecord& before) : r_(r) {
    std::memcpy(other_, reinterpret_cast<const char*>(&before) + kFieldsAt, kFieldBytes);
}

UndoTouched ChangeStep::Swap(Document& doc) {
    char now[kFieldBytes];
    char* const fields = reinterpret_cast<char*>(r_) + kFieldsAt;
    std::memcpy(now, fields, kFieldBytes);
    std::memcpy(fields, other_, kFieldBytes);
    std::memcpy(other_, now, kFieldBytes);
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
    return sizeof *this;
}

ImportStep::ImportStep(InventoryRecord* previousAnchor, std::string previousFileName,
                       bool previousImportedUnsaved, std::string previousSettingsPath)
    : anchor_(previousAnchor), fileName_(std::move(previousFileName)),
      importedUnsaved_(previousImportedUnsaved), settingsPath_(std::move(previousSettingsPath)) {}

ImportStep::~ImportStep() {
    ListFreeAll(anchor_);
}

UndoTouched ImportStep::Swap(Document& doc) {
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
    const size_t records = static_cast<size_t>(ListCount(anchor_));
    return sizeof *this + records * (sizeof(InventoryRecord) + sizeof(InventoryRecord*)) +
           fileName_.capacity() + settingsPath_.capacity();
}
