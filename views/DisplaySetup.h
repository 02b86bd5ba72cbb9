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
// What Accept stores once the layout check has passed the column positions: the form into
// `s`, group names cut to 32 characters, control characters turned into spaces.
void DisplaySetupStore(const DisplaySetupForm& form, Settings& s);
// A view button's label for group `group` (0 to 4) named `name` (CP437): "Group 1 (Living
// room)"; "Group 1" alone for an empty name or the default "Group 1 not used".
std::string GroupViewLabel(int group, const std::string& name);
