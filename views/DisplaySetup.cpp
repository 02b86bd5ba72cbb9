/*
 * Moves the display settings into a form and back. Opening reloads the stored settings before
 * filling the form; accepting checks the columns first, then changes the shared settings and
 * writes them out.
 */
#include "views/DisplaySetup.h"

#include "app/AppState.h"
#include "db/RecordList.h"
#include "exchange/FieldLayout.h"
#include "settings/Settings.h"
#include "settings/SetupSettings.h"

#include <algorithm>

DisplaySetupForm DisplaySetupFormFrom(const Settings& s) {
    DisplaySetupForm form{};
    for (int c = 0; c < kColumnIdCount; ++c) {
        const int position = s.DisplaySequence[c];
        // An out-of-range position from the settings becomes 0, so the form holds only positions
        // the dialog can show.
        form.sequence[c] = position >= 0 && position <= kDisplaySequenceMax ? position : 0;
    }
    for (int v = 0; v < kViewCount; ++v) form.view[v] = s.ViewFlags[v] != 0;
    for (int f = 0; f < kFontCount; ++f) form.font[f] = s.FontFlags[f] != 0;
    for (int g = 0; g < kGroupCount; ++g) form.groupNames[g] = s.GroupNames[g];
    return form;
}

DisplaySetupForm DisplaySetupOpen() {
    SetupSettingsReload();
    return DisplaySetupFormFrom(CurrentSettings());
}

bool DisplaySetupAccept(const DisplaySetupForm& form) {
    // The Date column never takes part; a clash leaves the settings as they were.
    if (!LayoutCheckColumns(form.sequence)) return false;
    Settings& s = CurrentSettings();
    for (int c = 0; c < kColumnIdCount; ++c) s.DisplaySequence[c] = form.sequence[c];
    for (int v = 0; v < kViewCount; ++v) s.ViewFlags[v] = form.view[v] ? 1 : 0;
    for (int f = 0; f < kFontCount; ++f) s.FontFlags[f] = form.font[f] ? 1 : 0;
    for (int g = 0; g < kGroupCount; ++g) {
        // One byte is kept back for the terminator written after the loop.
        const size_t n = std::min(form.groupNames[g].size(), sizeof s.GroupNames[g] - 1);
        // A group name is one line of the settings files: no control character may end it.
        for (size_t i = 0; i < n; ++i) {
            // Without the unsigned cast, a CP437 letter such as 0x84 could be negative, pass as
            // below 32 and become a space.
            const unsigned char c = static_cast<unsigned char>(form.groupNames[g][i]);
            s.GroupNames[g][i] = c < 32 || c == 127 ? ' ' : static_cast<char>(c);
        }
        s.GroupNames[g][n] = '\0';
    }
    SetupSettingsWrite();
    return true;
}
