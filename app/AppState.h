// TRANSITIONAL: the installed document, table and window system, for the main window, its
// command dispatch and start-up (app/ui) and their two tests, until the main window owns its
// document and passes its own context. Nothing below app/ui uses it.
#pragma once

#include "doc/Document.h"
#include "uikit/WindowSystemInstalled.h"

class TableView;

// The installed document; a default one until one is installed.
Document& App();
void DocumentInstall(Document* doc);

// The record table the main window shows; null while there is none.
void TableViewInstall(TableView* view);
TableView* TableViewInstalled();

// The installed document's search state.
SearchState& Search();
