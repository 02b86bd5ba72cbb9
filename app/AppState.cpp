#include "app/AppState.h"

#include "base/WindowSystem.h"
#include "commands/CommandContext.h"
#include "commands/TableCommands.h"
#include "exchange/FieldLayout.h"
#include "settings/Settings.h"
#include "views/SearchState.h"
#include "views/ValueLists.h"

namespace {

Document*& Installed() {
    // Never destroyed: the records it may hold outlive the pool's own statics otherwise.
    static Document* fallback = new Document;
    static Document* doc = fallback;
    return doc;
}

TableView*& InstalledTable() {
    static TableView* view = nullptr;
    return view;
}

CommandContext InstalledContext() {
    return CommandContext{App(), WS(), InstalledTable()};
}

} // namespace

Document& App() {
    return *Installed();
}

void DocumentInstall(Document* doc) {
    static Document* fallback = Installed();
    Installed() = doc ? doc : fallback;
}

Settings& CurrentSettings() {
    return App().settings;
}

std::string& DatabaseSettingsPath() {
    return App().settingsPath;
}

void SettingsReset() {
    CurrentSettings() = Settings{};
    DatabaseSettingsPath().clear();
}

SearchState& Search() {
    return App().search;
}

FieldLayout& CurrentFieldLayout() {
    return App().layout;
}

ValueLists& ValueListsCurrent() {
    return App().lists;
}

ValueList& ValueListOf(ValueListId id) {
    return ValueListOf(App().lists, id);
}

std::atomic<bool>& StartupLoading() {
    static std::atomic<bool> loading{true};
    return loading;
}

void TableViewInstall(TableView* view) {
    InstalledTable() = view;
}

TableView* TableViewInstalled() {
    return InstalledTable();
}

void TableFill(InventoryRecord*) {
    CommandContext ctx = InstalledContext();
    TableUpdate(ctx);
}

int SelectedRow() {
    CommandContext ctx = InstalledContext();
    return TableSelectedRow(ctx);
}

InventoryRecord* SelectedShownRecord() {
    CommandContext ctx = InstalledContext();
    return TableSelectedRecord(ctx);
}

void SearchStateReset() {
    App().search = SearchState{};
}

void ValueListsReset() {
    App().lists = ValueLists{};
}
