#include "views/TableFill.h"

namespace {
TableView*& Installed() {
    static TableView* view = nullptr;
    return view;
}
} // namespace

void TableViewInstall(TableView* view) {
    Installed() = view;
}
TableView* TableViewInstalled() {
    return Installed();
}

// First cut; the rows are built with the record table.
void TableFill(InventoryRecord*) {}
void TableShowRecord(InventoryRecord*) {}
