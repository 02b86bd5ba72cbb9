// Process-wide state of the program that every subsystem shares.
#pragma once

#include <atomic>
#include <string>

struct InventoryRecord;

struct AppState {
    InventoryRecord* anchor = nullptr; // the record list; also the current record
    bool modified = false;             // records changed since the last save
    std::string currentFileName;       // database in use; empty means untitled
    int currentRow = 0;                // row the next table fill highlights
    bool importedUnsaved = false;      // from an import or a foreign file, not yet saved
};

AppState& App();

// True from start until the start-up load has ended; the splash thread polls it.
std::atomic<bool>& StartupLoading();
