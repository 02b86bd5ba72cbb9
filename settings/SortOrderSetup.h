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
// What Accept stores: each column's first checked button becomes its key in `keys` (a column
// with none keeps its key).
void SortOrderStore(const SortOrderForm& form, int keys[kSortLevelCount]);
