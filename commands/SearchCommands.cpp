#include "commands/SearchCommands.h"

#include "base/UserMessage.h"
#include "commands/TableCommands.h"
#include "db/RecordList.h"
#include "views/Search.h"
#include "views/TableFill.h"

namespace {

const GroupView& Viewed(CommandContext& ctx) {
    return ctx.doc.settings.ViewFlags;
}

// The rows of the table's last fill while they hold the list's rows, else null.
const TableShown* RowsNow(CommandContext& ctx) {
    return TableShownCurrent(ctx.doc.shown, ctx.doc.anchor, Viewed(ctx));
}

// The record after the highlighted one and its row; null when the highlighted record is the
// last of the viewed group, or the table shows no row.
InventoryRecord* RecordAfterHighlighted(CommandContext& ctx, int& row) {
    InventoryRecord* selected = TableSelectedRecord(ctx);
    if (!selected) return nullptr;
    InventoryRecord* next = ViewNext(selected, Viewed(ctx));
    if (next == selected) return nullptr;
    row = TableSelectedRow(ctx) + 1;
    return next;
}

InventoryRecord* RecordBeforeHighlighted(CommandContext& ctx) {
    InventoryRecord* selected = TableSelectedRecord(ctx);
    if (!selected) return nullptr;
    InventoryRecord* prev = ViewPrev(selected, Viewed(ctx));
    return prev == selected ? nullptr : prev;
}

// Where the search ended becomes the anchor; a found record's row is the current row and is
// highlighted.
void Outcome(CommandContext& ctx, const SearchResult& result) {
    if (result.found) ctx.doc.currentRow = result.row;
    if (result.record) ctx.doc.anchor = result.record;
    if (result.found) TableHighlight(ctx, result.record);
    MessagesShow(ctx.ws, result.messages);
}

void Forward(CommandContext& ctx, InventoryRecord* start, int row, const std::string& notFound) {
    Outcome(ctx, SearchForward(start, row, ctx.doc.search, Viewed(ctx), RowsNow(ctx), notFound));
}

void Backward(CommandContext& ctx, InventoryRecord* start, int row) {
    Outcome(ctx, SearchBackward(start, row, ctx.doc.search, Viewed(ctx), RowsNow(ctx)));
}

} // namespace

void FindDialogAccept(CommandContext& ctx, const std::string& text, bool caseSensitive) {
    SearchState& s = ctx.doc.search;
    s.text = text.substr(0, kSearchStringMax);
    s.caseSensitive = caseSensitive;
    int row = 0;
    InventoryRecord* start = RecordAfterHighlighted(ctx, row);
    Forward(ctx, start, row, SearchNotBeyondText(s.text));
}

void FindNextCommand(CommandContext& ctx) {
    int row = 0;
    InventoryRecord* start = RecordAfterHighlighted(ctx, row);
    Forward(ctx, start, row, SearchNotFollowingText(ctx.doc.search.text));
}

void FindPrevCommand(CommandContext& ctx) {
    Backward(ctx, RecordBeforeHighlighted(ctx), TableSelectedRow(ctx) - 1);
}

void FindFirstCommand(CommandContext& ctx) {
    InventoryRecord* anchor = ctx.doc.anchor;
    Forward(ctx, ViewHasRecord(anchor, Viewed(ctx)) ? ViewFirst(anchor, Viewed(ctx)) : nullptr, 0,
            SearchNotFollowingText(ctx.doc.search.text));
}

void FindLastCommand(CommandContext& ctx) {
    InventoryRecord* anchor = ctx.doc.anchor;
    const TableShown* shown = RowsNow(ctx);
    Backward(ctx, ViewHasRecord(anchor, Viewed(ctx)) ? ViewLast(anchor, Viewed(ctx)) : nullptr,
             shown ? static_cast<int>(shown->Count()) - 1 : -1);
}
