#include "views/RecordDelete.h"

#include "db/RecordList.h"
#include "views/Selection.h"

RecordDeletePlan RecordDeletePlanOf(const TableView* table, InventoryRecord* anchor,
                                    const GroupView& view, const TableShown& shown) {
    RecordDeletePlan plan;
    if (!ViewHasRecord(anchor, view)) return plan;
    plan.rowAfter = SelectedRow(table);
    plan.record = SelectedRecord(table, anchor, view, shown);
    // The last row goes: the new last row is highlighted. Otherwise the follower moves up.
    if (plan.record == ViewLast(anchor, view)) --plan.rowAfter;
    return plan;
}
