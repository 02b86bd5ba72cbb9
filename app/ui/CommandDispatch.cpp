#include "app/ui/CommandDispatch.h"

#include "app/AppState.h"
#include "app/ui/ShellCommandTable.h"
#include "commands/CommandContext.h"
#include "exchange/ui/ExchangeCommandTable.h"
#include "print/ui/PrintCommandTable.h"
#include "settings/ui/SettingsCommandTable.h"
#include "uikit/DialogOwner.h"
#include "views/SearchState.h"
#include "views/ui/ViewsCommandTable.h"

#include <algorithm>

namespace {

CommandRunner& Runner() {
    static CommandRunner runner;
    return runner;
}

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
    std::stable_sort(rows.begin(), rows.end(), [](const CommandSpec* a, const CommandSpec* b) {
        return a->place < b->place;
    });
    return rows;
}

std::vector<MenuNode> MenuItems(int menu) {
    std::vector<MenuNode> items;
    for (const CommandSpec* c : RowsIn(menu)) {
        if (c->ruleBefore) items.push_back(MenuNode{});
        items.push_back({c->id, c->text, c->run ? std::vector<MenuNode>{} : MenuItems(c->id)});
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
    if (id == 0) return nullptr;
    for (const CommandSpec& c : CommandTable())
        if (c.run && (c.id == id || c.tool == id)) return &c;
    return nullptr;
}

std::vector<int> CommandNumbers() {
    std::vector<int> numbers;
    for (const CommandSpec& c : CommandTable()) {
        if (!c.run) continue;
        if (c.menu != kNotInMenu) numbers.push_back(c.id);
        if (c.tool != 0) numbers.push_back(c.tool);
    }
    return numbers;
}

void CommandHandlerInstall(CommandRunner handler) {
    Runner() = std::move(handler);
}

void CommandRun(int command) {
    if (const CommandSpec* c = CommandLookup(command)) {
        CommandContext ctx{App(), WS(), TableViewInstalled()};
        c->run(ctx, DialogOwner());
    }
}

void CommandRunDirect(int command) {
    if (Runner()) Runner()(command);
}

void CommandDispatch(int id) {
    const CommandSpec* c = CommandLookup(id);
    if (!c) return;
    if (c->needsRecords && App().anchor == nullptr) return;
    CommandRunDirect(c->id);
}

std::vector<int> MenuStateItems(int submenuId) {
    std::vector<int> items;
    for (const CommandSpec* c : RowsIn(submenuId))
        if (c->greying != Greying::Never) items.push_back(c->id);
    return items;
}

bool MenuItemEnabled(int itemId) {
    const CommandSpec* c = itemId != 0 ? RowOf(itemId) : nullptr;
    switch (c ? c->greying : Greying::Never) {
    case Greying::NoRecords:
        return App().anchor != nullptr;
    case Greying::NoSearchText:
        return !Search().text.empty();
    case Greying::Never:
        break;
    }
    return true;
}

const std::vector<MenuNode>& MenuBarLayout() {
    static const std::vector<MenuNode> bar = MenuItems(kMenuBar);
    return bar;
}

std::vector<const CommandSpec*> ToolBarButtons() {
    std::vector<const CommandSpec*> buttons;
    for (const CommandSpec& c : CommandTable())
        if (c.tool != 0) buttons.push_back(&c);
    std::sort(buttons.begin(), buttons.end(),
              [](const CommandSpec* a, const CommandSpec* b) { return a->tool < b->tool; });
    return buttons;
}
