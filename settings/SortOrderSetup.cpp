/*
 * Turns the stored sort keys into a grid of checked buttons and back. Opening re-reads the
 * settings before it makes the grid; accepting stores the keys and writes the files before the
 * list is re-sorted.
 */
#include "settings/SortOrderSetup.h"

#include "app/AppState.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "settings/SetupSettings.h"

SortOrderForm SortOrderFormFrom(const int keys[kSortLevelCount]) {
    SortOrderForm form{};
    // Keys count from 1 and buttons from 0: key 7 checks index 6.
    for (int column = 0; column < kSortLevelCount; ++column)
        if (keys[column] >= 1 && keys[column] <= kSortKeyCount)
            form.checked[column][keys[column] - 1] = true;
    return form;
}

SortOrderForm SortOrderSetupOpen() {
    SetupSettingsReload();
    return SortOrderFormFrom(CurrentSettings().SortKeys);
}

void SortOrderSetupAccept(const SortOrderForm& form) {
    // A reference, so the edits reach the settings written below.
    Settings& s = CurrentSettings();
    for (int column = 0; column < kSortLevelCount; ++column) {
        for (int key = 1; key <= kSortKeyCount; ++key) {
            if (!form.checked[column][key - 1]) continue;
            s.SortKeys[column] = key;
            break;
        }
    }
    SetupSettingsWrite();
    // The re-sort runs even when nothing changed; the caller refills the table, which keeps
    // CurrentRow as it is.
    App().anchor = ListResort(App().anchor, CurrentSettings().SortKeys);
}
