// A test's own document with default settings, a scripted window system and a command
// context over both. The document is also installed for the code that still reaches the
// installed one, and uninstalled at the end.
#pragma once

#include "app/AppState.h"
#include "commands/CommandContext.h"
#include "settings/Settings.h"
#include "support/ScriptedWindowSystem.h"

struct TestDocument {
    Document doc;
    ScriptedWindowSystem ws;
    CommandContext ctx{doc, ws, nullptr};

    explicit TestDocument(bool defaults = true) {
        if (defaults) SettingsSetDefaults(doc.settings);
        DocumentInstall(&doc);
    }
    ~TestDocument() { DocumentInstall(nullptr); }
    TestDocument(const TestDocument&) = delete;
    TestDocument& operator=(const TestDocument&) = delete;
};
