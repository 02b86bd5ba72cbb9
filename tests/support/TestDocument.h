// A test's own document with default settings, a scripted window system and a command
// context over both.
#pragma once

#include "commands/CommandContext.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "support/ScriptedWindowSystem.h"

struct TestDocument {
    Document doc;
    ScriptedWindowSystem ws;
    CommandContext ctx{doc, ws, nullptr};

    explicit TestDocument(bool defaults = true) {
        if (defaults) SettingsSetDefaults(doc.settings);
    }

    // Empties the records and clears the file name, its flags and the current row; the
    // settings stay.
    void RecordsClear() {
        ListFreeAll(doc.anchor);
        doc.modified = false;
        doc.currentFileName.clear();
        doc.currentRow = 0;
        doc.importedUnsaved = false;
    }
    // As a new TestDocument: RecordsClear, and the settings back to the defaults (LastDatabase
    // and the placement empty) without a file of their own.
    void Fresh() {
        RecordsClear();
        doc.settings = Settings{};
        SettingsSetDefaults(doc.settings);
        doc.settingsPath.clear();
    }
    TestDocument(const TestDocument&) = delete;
    TestDocument& operator=(const TestDocument&) = delete;
};
