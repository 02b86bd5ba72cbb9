// The Sort Order setup: the three sort keys chosen from three columns of twelve buttons.
#pragma once

#include "db/Fields.h"

// The buttons of the three columns (primary, secondary, tertiary), in SortKey order 1 to 12.
struct SortOrderForm {
    bool checked[kSortLevelCount][kSortKeyCount];
};

// What the dialog shows for `keys`: in each column the button of its key, none for a key
// outside 1 to 12.
SortOrderForm SortOrderFormFrom(const int keys[kSortLevelCount]);
// Opening: re-reads "tav.cnf" and returns the form of its keys.
SortOrderForm SortOrderSetupOpen();
// Accept: each column's first checked button becomes its key (a column with none keeps its
// key); the settings files are written and the list re-sorted. The caller refills the table.
void SortOrderSetupAccept(const SortOrderForm& form);
