#include "app/AppState.h"

#include "exchange/FieldLayout.h"
#include "settings/Settings.h"
#include "views/SearchState.h"
#include "views/TableFill.h"
#include "views/ValueLists.h"

namespace {

Document*& Installed() {
    // Never destroyed: the records it may hold outlive the pool's own statics otherwise.
    static Document* fallback = new Document;
    static Document* doc = fallback;
    return doc;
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
    return App().lists.lists[static_cast<int>(id)];
}

TableShown& TableShownOfDocument() {
    return App().shown;
}

std::atomic<bool>& StartupLoading() {
    static std::atomic<bool> loading{true};
    return loading;
}
