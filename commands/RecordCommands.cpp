#include "commands/RecordCommands.h"

#include "base/Strings.h"
#include "commands/TableCommands.h"
#include "db/RecordList.h"
#include "doc/RecordUndo.h"
#include "views/RecordDelete.h"
#include "views/RecordEdit.h"
#include "views/ValueLists.h"

void RecordAdd(CommandContext& ctx, InventoryRecord* added) {
    Document& doc = ctx.doc;
    doc.modified = true;
    ValueListsCollect(doc.lists, added);
    doc.anchor = ListInsert(doc.anchor, added, doc.settings.SortKeys);
    doc.anchor = added;
    doc.undo.Push(std::make_unique<AddStep>(added));
    TableUpdateAt(ctx, added);
}

void RecordChange(CommandContext& ctx, InventoryRecord* r, const RecordDraft& fields) {
    Document& doc = ctx.doc;
    // The new fields in a block of their own; the record's old block goes to the undo step.
    InventoryRecord changed{};
    if (!RecordFieldsCopy(&changed, fields)) {
        ctx.ws.WarningMessage("Not enough memory");
        return;
    }
    changed.text = RecordTextSwap(r, changed.text);
    doc.undo.Push(std::make_unique<ChangeStep>(r, changed.text));
    doc.modified = true;
    ValueListsCollect(doc.lists, r);
    doc.anchor = r;
    TableUpdateAt(ctx, r);
}

void RecordDelete(CommandContext& ctx) {
    Document& doc = ctx.doc;
    const GroupView& view = doc.settings.ViewFlags;
    // A record outside the viewed group is never deleted.
    if (!ViewHasRecord(doc.anchor, view)) return;
    if (ctx.ws.Question(kStrProductName, kDeleteQuestion, QuestionButtons::YesNo) != Answer::Yes)
        return;
    const RecordDeletePlan plan = RecordDeletePlanOf(ctx.table, doc.anchor, view, doc.shown);
    doc.modified = true;
    doc.currentRow = plan.rowAfter;
    // The record leaves the list but is kept, so that Undo can put it back where it was.
    ListPlace at;
    RecordTakeOut(doc, plan.record, at);
    doc.undo.Push(std::make_unique<DeleteStep>(plan.record, at));
    TableUpdate(ctx);
}

InventoryRecord* RecordChangeBegin(CommandContext& ctx) {
    // With no record in the viewed group there is no row, and nothing to change.
    InventoryRecord* r = TableSelectedRecord(ctx);
    if (!r) return nullptr;
    ctx.doc.currentRow = TableSelectedRow(ctx);
    ctx.doc.anchor = r;
    return r;
}

InventoryRecord* RecordChangeStep(CommandContext& ctx, InventoryRecord* r, bool forward) {
    const GroupView& view = ctx.doc.settings.ViewFlags;
    InventoryRecord* to = forward ? ViewNext(r, view) : ViewPrev(r, view);
    if (to != r) {
        ctx.doc.anchor = to;
        ctx.doc.currentRow += forward ? 1 : -1;
    }
    return to;
}
