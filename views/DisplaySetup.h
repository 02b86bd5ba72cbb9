// The Display setup: the table's columns and their order, the five group names, the viewed
// group and the table's font size.
#pragma once

#include "settings/Settings.h"

#include <string>

// The dialog's controls: each column's display position (0 to 16), the six view buttons
// (All, Group 1 .. Group 5), the three font buttons (Small, Medium, Large) and the group
// names as CP437 text.
struct DisplaySetupForm {
    int sequence[kColumnIdCount];
    bool view[kViewCount];
    bool font[kFontCount];
    std::string groupNames[kGroupCount];
};

// What the dialog shows for `s`: a position outside 0 to 16 shows 0.
DisplaySetupForm DisplaySetupFormFrom(const Settings& s);
// Opening: re-reads "tav.cnf" and returns the form of its settings. (The dialog first takes
// the highlighted row as the CurrentRow that its refill after Accept highlights.)
DisplaySetupForm DisplaySetupOpen();
// Accept: when no two columns other than Date share a position (a clash is reported by the
// layout check), stores the form (group names cut to 32 characters, control characters
// turned into spaces), writes both settings files and returns true; otherwise changes nothing
// and returns false. The caller refills the table.
bool DisplaySetupAccept(const DisplaySetupForm& form);
