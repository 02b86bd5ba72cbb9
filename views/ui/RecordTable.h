// The main window's record table: a list view over the row texts that TableFill builds.
#pragma once

class QWidget;
class TableView;

// Creates the table (hidden) as a child of `parent` and returns it. Commands reach it as
// their context's table (RecordTableView).
QWidget* RecordTableCreate(QWidget* parent);
// The TableView of a table that RecordTableCreate made; null for another widget or null.
TableView* RecordTableView(QWidget* table);
