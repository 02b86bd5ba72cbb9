// The two records that the printing tests print, inserted into the document's list in sort
// order: `first` (serial S-A, cost 1.5, bought 5 Jan 1994, in group 1 when `firstInGroup1`)
// and `second` (S-B, 100.00, 15 Feb 2001).
#pragma once

#include "db/Fields.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "doc/Document.h"

inline void TwoPrintedRecordsAdd(Document& doc, const char* first, const char* second,
                                 bool firstInGroup1) {
    constexpr int kSerial = 1, kCost = 2, kDay = 4, kMonth = 5, kYear = 6;
    InventoryRecord* a = MakeRecord({{0, first},
                                     {kSerial, "S-A"},
                                     {kCost, "1.5"},
                                     {kDay, "5"},
                                     {kMonth, "Jan"},
                                     {kYear, "1994"},
                                     {kFieldGroup1, firstInGroup1 ? "1" : ""}});
    const SortKeyOrder& keys = doc.settings.SortKeys;
    doc.anchor = ListInsert(doc.anchor, a, keys);
    doc.anchor = ListInsert(doc.anchor,
                            MakeRecord({{0, second},
                                        {kSerial, "S-B"},
                                        {kCost, "100.00"},
                                        {kDay, "15"},
                                        {kMonth, "Feb"},
                                        {kYear, "2001"}}),
                            keys);
}
