#include "commands/TableCommands.h"

#include "views/Selection.h"
#include "views/TableFill.h"

void TableUpdate(CommandContext& ctx) {
    TableFill(ctx.doc.anchor);
}

void TableReload(CommandContext& ctx) {
    TableRefill(ctx.doc.anchor);
}

void TableUpdateAt(CommandContext& ctx, InventoryRecord* current) {
    TableFillAt(ctx.doc.anchor, current);
}

void TableHighlight(CommandContext&, InventoryRecord* r) {
    TableShowRecord(r);
}

InventoryRecord* TableSelectedRecord(CommandContext&) {
    return SelectedShownRecord();
}
