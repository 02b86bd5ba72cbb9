// Update > Delete: which record goes, and which row is highlighted once it has gone.
#pragma once

#include "db/InventoryRecord.h"
#include "views/TableFill.h"

constexpr const char* kDeleteQuestion = "Are you sure you wish to delete the highlighted record ?";

struct RecordDeletePlan {
    InventoryRecord* record = nullptr; // the record of the highlighted row; null for none
    int rowAfter = 0;                  // the row that the refill afterwards highlights
};

// The record of the highlighted row (the last one for a row beyond the last), and the row to
// highlight afterwards: the row that moves up into its place, or the new last row when the
// last one goes. A null record while the table shows no row: a record outside the viewed
// group is never deleted.
RecordDeletePlan RecordDeletePlanOf(const TableView* table, InventoryRecord* anchor,
                                    const GroupView& view, const TableShown& shown);
