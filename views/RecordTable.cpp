/*
 * Creates a list view, hidden at first, and registers a selected-row source returning 0.
 */
#include "views/RecordTable.h"

#include "db/RecordList.h"
#include "views/TableFill.h"

#include <QListView>

QWidget* RecordTableCreate(QWidget* parent) {
    auto* view = new QListView(parent);
    view->hide();
    SelectedRowSourceSet([] { return 0; });
    return view;
}
