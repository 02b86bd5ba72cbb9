/*
 * Translates between the sort keys and the dialog's columns of buttons: key n is button n - 1 of
 * its column, so key 5 in the first column is checked[0][4].
 */
#include "settings/SortOrderSetup.h"

SortOrderForm SortOrderFormFrom(const int keys[kSortLevelCount]) {
    SortOrderForm form{};
    for (int column = 0; column < kSortLevelCount; ++column)
        if (keys[column] >= 1 && keys[column] <= kSortKeyCount)
            form.checked[column][keys[column] - 1] = true;
    return form;
}

void SortOrderStore(const SortOrderForm& form, int keys[kSortLevelCount]) {
    for (int column = 0; column < kSortLevelCount; ++column) {
        for (int key = 1; key <= kSortKeyCount; ++key) {
            if (!form.checked[column][key - 1]) continue;
            keys[column] = key;
            break;
        }
    }
}
