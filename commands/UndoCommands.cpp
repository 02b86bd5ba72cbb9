#include "commands/UndoCommands.h"

#include "commands/FileCommands.h"
#include "commands/TableCommands.h"
#include "doc/UndoStack.h"

namespace {

// After a step: the modified flag follows the saved state, and the table shows what the
// step touched. A step that touched no record replaced the whole list (an import): the
// title names the file again and the table starts at its first row.
void Shown(CommandContext& ctx, const UndoTouched& touched) {
    Document& doc = ctx.doc;
    doc.modified = !doc.undo.IsClean();
    if (!touched.record) {
        doc.currentRow = 0;
        TitleUpdate(ctx);
        TableReload(ctx);
        return;
    }
    if (touched.inList) {
        TableUpdateAt(ctx, touched.record);
    } else if (touched.near) {
        TableUpdateAt(ctx, touched.near);
    } else {
        doc.currentRow = 0;
        TableUpdate(ctx);
    }
}

} // namespace

void UndoCommand(CommandContext& ctx) {
    if (!ctx.doc.undo.CanUndo()) return;
    Shown(ctx, ctx.doc.undo.Undo(ctx.doc));
}

void RedoCommand(CommandContext& ctx) {
    if (!ctx.doc.undo.CanRedo()) return;
    Shown(ctx, ctx.doc.undo.Redo(ctx.doc));
}
