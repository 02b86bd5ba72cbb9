// The document the program's commands work on, while they still reach it without a context.
#pragma once

#include "doc/Document.h"

#include <atomic>

class TableView;

using AppState = Document;

// The installed document; a default one until one is installed.
Document& App();
void DocumentInstall(Document* doc);

// True from start until the start-up load has ended; the splash thread polls it.
std::atomic<bool>& StartupLoading();

// For the code that does not get a command context yet; these go once every caller has one.
// The record table the main window shows (a test's fake table installs itself); null while
// there is none.
void TableViewInstall(TableView* view);
TableView* TableViewInstalled();
// The installed document's search state and value lists.
SearchState& Search();
ValueLists& ValueListsCurrent();
ValueList& ValueListOf(ValueListId id);
// The table commands (commands/TableCommands.h) over the installed document and table:
// TableUpdate (the document's anchor is `anchor`), the highlighted row and its record.
void TableFill(InventoryRecord* anchor);
int SelectedRow();
InventoryRecord* SelectedShownRecord();
// Back to the start-up search state and empty value lists; for tests.
void SearchStateReset();
void ValueListsReset();
