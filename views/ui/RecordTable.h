// The main window's record table: a list view over the row texts that TableFill builds.
#pragma once

class QWidget;

// Creates the table (hidden) as a child of `parent`, installs it as the TableView and as
// the source of SelectedRow, and returns it.
QWidget* RecordTableCreate(QWidget* parent);
