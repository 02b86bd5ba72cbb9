// One open inventory and everything the commands keep about it while the program runs: the
// records, the current record, the file name and its flags, the settings and their file, the
// sidecar, the search, the import and export layout, the spreadsheet columns chosen, the value
// lists, the rows the table shows and the undo history. The main window owns one; a test makes
// its own.
#pragma once

#include "db/DiskState.h"
#include "db/InventoryRecord.h"
#include "doc/UndoStack.h"
#include "exchange/FieldLayout.h"
#include "exchange/SpreadsheetColumns.h"
#include "settings/Settings.h"
#include "settings/Sidecar.h"
#include "views/SearchState.h"
#include "views/TableRows.h"
#include "views/ValueLists.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

struct Document {
    Document();
    // Releases the records.
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    InventoryRecord* anchor = nullptr; // the record list; also the current record
    bool modified = false;             // records changed since the last save
    std::string currentFileName;       // database in use; empty means untitled
    int currentRow = 0;                // row the next table fill highlights
    bool importedUnsaved = false;      // from an import or a foreign file, not yet saved

    Settings settings{};      // all zeros until the start-up loads or defaults them
    std::string settingsPath; // the settings file of the database; empty while untitled
    // The sidecar beside the database (owner, policies, report choices, others' keys), the
    // file it was read from or last written to (empty: none yet), whether it changed since,
    // and whether that file could not be read (it is replaced only after asking).
    Sidecar sidecar;
    std::string sidecarPath;
    bool sidecarChanged = false;
    bool sidecarDamaged = false;
    // The database file as it was when last read or written, to see at Save whether
    // someone else changed it since; empty while nothing is known.
    DiskState disk;
    // The database whose lock file this copy wrote; empty: it holds none. The destructor
    // removes that lock.
    std::string lockedDatabase;
    SearchState search;
    FieldLayout layout{};
    ValueLists lists;
    TableShown shown; // the rows of the table's last fill
    // The start-up loading flag while the start-up load may run (the splash screen polls
    // it); the table fills hidden while it is set, and the splash screen shows the window.
    const std::atomic<bool>* startupLoading = nullptr;
    // Where the user sent the columns of each spreadsheet imported, by its header texts: the
    // next import of a sheet with the same header starts from that choice.
    std::map<std::vector<std::string>, SpreadsheetMapping> sheetColumns;
    // The undo history. Destroyed after the destructor has freed the list: its steps release
    // only what they hold out of the list, never a record of it.
    UndoStack undo;
};
