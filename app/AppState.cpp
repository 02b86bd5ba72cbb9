#include "app/AppState.h"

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

} // namespace

Document& App() {
    return *Installed();
}

void DocumentInstall(Document* doc) {
    static Document* fallback = Installed();
    Installed() = doc ? doc : fallback;
}

void TableViewInstall(TableView* view) {
    InstalledTable() = view;
}

TableView* TableViewInstalled() {
    return InstalledTable();
}

SearchState& Search() {
    return App().search;
}
