// Update > Delete: removes the highlighted record after the user confirms.
#pragma once

constexpr const char* kDeleteQuestion = "Are you sure you wish to delete the highlighted record ?";

// Asks first (Yes the default); on Yes removes the record of the highlighted row, sets the
// modified flag and refills the table with the row that moved up, or the new last row,
// highlighted. Does nothing while the table shows no row.
void RecordDelete();

// Update > Delete a record: RecordDelete.
void RecordDeleteCommand();
