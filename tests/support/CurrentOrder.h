// TRANSITIONAL, for the main window's and the dispatch's tests alone, which still work on the
// installed document (app/AppState.h) and go with it: the record list's insert under that
// document's sort keys, its reset, and the table fill of its installed table. Every other test
// works on a document of its own.
#pragma once

#include "app/AppState.h"
#include "commands/TableCommands.h"
#include "db/RecordList.h"
#include "settings/Settings.h"

#include <atomic>

inline InventoryRecord* ListInsert(InventoryRecord* anchor, InventoryRecord* r) {
    return ListInsert(anchor, r, App().settings.SortKeys);
}

// The installed document's start-up loading flag: set until a test clears it.
inline std::atomic<bool>& StartupLoading() {
    static std::atomic<bool> loading{true};
    return loading;
}

// Empties the installed document's records and sets its start-up loading flag again.
inline void AppStateReset() {
    Document& a = App();
    ListFreeAll(a.anchor);
    a.modified = false;
    a.currentFileName.clear();
    a.currentRow = 0;
    a.importedUnsaved = false;
    a.startupLoading = &StartupLoading();
    StartupLoading() = true;
}

// AppStateReset, and default settings without a file of their own.
inline void FreshState() {
    AppStateReset();
    App().settings = Settings{};
    App().settingsPath.clear();
    SettingsSetDefaults(App().settings);
}

inline void SearchStateReset() {
    App().search = SearchState{};
}

// The table commands' fill of the installed table (the document's anchor is `anchor`).
inline void TableFill(InventoryRecord*) {
    CommandContext ctx{App(), WS(), TableViewInstalled()};
    TableUpdate(ctx);
}
