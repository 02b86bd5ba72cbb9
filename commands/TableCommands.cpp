#include "commands/TableCommands.h"

#include "base/UserMessage.h"
#include "views/Selection.h"
#include "views/TableFill.h"
#include "views/ValueLists.h"

namespace {

// Fills the table (there is one) with the wait pointer up, then shows what the fill reports.
void Fill(CommandContext& ctx, const InventoryRecord* current, bool lists) {
    Document& doc = ctx.doc;
    ctx.ws.WaitPointer(true);
    TableFillOptions options;
    options.current = current;
    options.lists = lists ? &doc.lists : nullptr;
    // While the start-up load runs, the splash screen shows the table when it ends.
    options.show = !(doc.startupLoading && doc.startupLoading->load());
    const UserMessages messages =
        TableFill(*ctx.table, doc.anchor, doc.settings, doc.shown, doc.currentRow, options);
    ctx.ws.WaitPointer(false);
    MessagesShow(ctx.ws, messages);
}

} // namespace

void TableUpdate(CommandContext& ctx) {
    if (ctx.table) Fill(ctx, nullptr, false);
}

void TableReload(CommandContext& ctx) {
    if (ctx.table)
        Fill(ctx, nullptr, true);
    else
        ValueListsRefill(ctx.doc.lists, ctx.doc.anchor);
}

void TableUpdateAt(CommandContext& ctx, InventoryRecord* current) {
    Document& doc = ctx.doc;
    if (ctx.table)
        Fill(ctx, current, false);
    else
        doc.currentRow = ViewRowOf(doc.shown, doc.anchor, doc.settings.ViewFlags, current);
}

void TableHighlight(CommandContext& ctx, InventoryRecord* r) {
    if (ctx.table) TableShowRecord(*ctx.table, ctx.doc.shown, ctx.doc.settings.ViewFlags, r);
}

InventoryRecord* TableSelectedRecord(CommandContext& ctx) {
    return SelectedShownRecord(ctx.table, ctx.doc.anchor, ctx.doc.settings.ViewFlags,
                               ctx.doc.shown);
}

int TableSelectedRow(CommandContext& ctx) {
    return SelectedRow(ctx.table);
}
