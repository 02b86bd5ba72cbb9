/*
 * Joins the subsystems' command rows into one table and answers questions about menus, buttons and
 * commands by scanning it. A number from a bar goes through CommandDispatched, which turns it into
 * a row id or 0, and then to CommandRun, which calls the handler. The joined table is built on
 * first use and stays unchanged, so the row pointers handed out remain valid. A row without a
 * handler is a submenu, and its id is the menu value of the rows inside it.
 */
#include "app/ui/CommandDispatch.h"

#include "app/ui/ShellCommandTable.h"
#include "commands/CommandContext.h"
#include "doc/Document.h"
#include "exchange/ui/ExchangeCommandTable.h"
#include "print/ui/PrintCommandTable.h"
#include "settings/ui/SettingsCommandTable.h"
#include "views/ui/ViewsCommandTable.h"

#include <algorithm>

namespace {

// Matches row ids only and finds submenus too, unlike CommandLookup, which also accepts button
// numbers but skips rows without a handler.
const CommandSpec* RowOf(int id) {
    for (const CommandSpec& c : CommandTable())
        if (c.id == id) return &c;
    return nullptr;
}

// The rows that sit in `menu`, in menu order.
std::vector<const CommandSpec*> RowsIn(int menu) {
    std::vector<const CommandSpec*> rows;
    for (const CommandSpec& c : CommandTable())
        if (c.menu == menu) rows.push_back(&c);
    // A stable sort keeps rows with equal places in table order.
    std::stable_sort(rows.begin(), rows.end(), [](const CommandSpec* a, const CommandSpec* b) {
        return a->place < b->place;
    });
    return rows;
}

std::vector<MenuNode> MenuItems(int menu) {
    std::vector<MenuNode> items;
    for (const CommandSpec* c : RowsIn(menu)) {
        if (c->ruleBefore) items.push_back(MenuNode{});
        // Recurses for a row without a handler, so the menu values must not form a loop, or this
        // would not end.
        items.push_back(
            {c->id, c->text, c->keys, c->run ? std::vector<MenuNode>{} : MenuItems(c->id)});
    }
    return items;
}

} // namespace

const std::vector<CommandSpec>& CommandTable() {
    static const std::vector<CommandSpec> table = [] {
        std::vector<CommandSpec> all;
        for (const std::vector<CommandSpec>* part :
             {&ShellCommandTable(), &ExchangeCommandTable(), &ViewsCommandTable(),
              &SettingsCommandTable(), &PrintCommandTable()})
            all.insert(all.end(), part->begin(), part->end());
        return all;
    }();
    return table;
}

const CommandSpec* CommandLookup(int id) {
    // A tool value of 0 means no button, so without this test 0 would match the first command that
    // has none.
    if (id == 0) return nullptr;
    for (const CommandSpec& c : CommandTable())
        if (c.run && (c.id == id || c.tool == id)) return &c;
    return nullptr;
}

std::vector<int> CommandNumbers() {
    std::vector<int> numbers;
    for (const CommandSpec& c : CommandTable()) {
        if (!c.run) continue;
        // A command with both a menu item and a button adds two numbers, which CommandLookup leads
        // to the same row.
        if (c.menu != kNotInMenu) numbers.push_back(c.id);
        if (c.tool != 0) numbers.push_back(c.tool);
    }
    return numbers;
}

// Does not check for records; that test is in CommandDispatched, so a direct caller runs the
// handler even on an empty list.
void CommandRun(CommandContext& ctx, QWidget* owner, int command) {
    if (const CommandSpec* c = CommandLookup(command)) c->run(ctx, owner);
}

int CommandDispatched(const Document& doc, int id) {
    const CommandSpec* c = CommandLookup(id);
    if (!c) return 0;
    if (c->needsRecords && doc.anchor == nullptr) return 0;
    // Returns the row's id even when a button number came in, so callers handle one number per
    // command.
    return c->id;
}

void CommandDispatch(CommandContext& ctx, QWidget* owner, int id) {
    if (const int command = CommandDispatched(ctx.doc, id)) CommandRun(ctx, owner, command);
}

std::vector<int> MenuStateItems(int submenuId) {
    std::vector<int> items;
    for (const CommandSpec* c : RowsIn(submenuId))
        if (c->greying != Greying::Never) items.push_back(c->id);
    return items;
}

bool MenuItemEnabled(const Document& doc, int itemId) {
    const CommandSpec* c = itemId != 0 ? RowOf(itemId) : nullptr;
    // An unknown id or a separator's 0 counts as Never and so ends up enabled.
    switch (c ? c->greying : Greying::Never) {
    case Greying::NoRecords:
        return doc.anchor != nullptr;
    case Greying::NoSearchText:
        return !doc.search.text.empty();
    case Greying::NoUndo:
        return doc.undo.CanUndo();
    case Greying::NoRedo:
        return doc.undo.CanRedo();
    case Greying::Never:
        break;
    }
    return true;
}

int CommandHelpPanel(int id) {
    const CommandSpec* c = id != 0 ? RowOf(id) : nullptr;
    return c ? c->help : 0;
}

const std::vector<MenuNode>& MenuBarLayout() {
    static const std::vector<MenuNode> bar = MenuItems(kMenuBar);
    return bar;
}

std::vector<const CommandSpec*> ToolBarButtons() {
    std::vector<const CommandSpec*> buttons;
    for (const CommandSpec& c : CommandTable())
        if (c.tool != 0) buttons.push_back(&c);
    // This sort leaves the order of equal button numbers open, so a fixed order needs distinct
    // ones.
    std::sort(buttons.begin(), buttons.end(),
              [](const CommandSpec* a, const CommandSpec* b) { return a->tool < b->tool; });
    return buttons;
}
