/*
 * Translates between the stored settings and the dialog's form, and builds the labels of the group
 * buttons. Positions are range-checked on the way into the form and group names are cleaned on the
 * way back, while positions are stored as given.
 */
#include "views/DisplaySetup.h"

#include <algorithm>

DisplaySetupForm DisplaySetupFormFrom(const Settings& s) {
    DisplaySetupForm form{};
    for (int c = 0; c < kColumnIdCount; ++c) {
        const int position = s.DisplaySequence[c];
        form.sequence[c] = position >= 0 && position <= kDisplaySequenceMax ? position : 0;
    }
    for (int v = 0; v < kViewCount; ++v) form.view[v] = s.ViewFlags[v] != 0;
    for (int f = 0; f < kFontCount; ++f) form.font[f] = s.FontFlags[f] != 0;
    for (int g = 0; g < kGroupCount; ++g) form.groupNames[g] = s.GroupNames[g];
    return form;
}

void DisplaySetupStore(const DisplaySetupForm& form, Settings& s) {
    for (int c = 0; c < kColumnIdCount; ++c) s.DisplaySequence[c] = form.sequence[c];
    for (int v = 0; v < kViewCount; ++v) s.ViewFlags[v] = form.view[v] ? 1 : 0;
    for (int f = 0; f < kFontCount; ++f) s.FontFlags[f] = form.font[f] ? 1 : 0;
    for (int g = 0; g < kGroupCount; ++g) {
        const size_t n = std::min(form.groupNames[g].size(), sizeof s.GroupNames[g] - 1);
        // A group name is one line of the settings files: no control character may end it.
        for (size_t i = 0; i < n; ++i) {
            // Unsigned, so that CP437 letters above 127 do not compare as negative and become
            // spaces.
            const unsigned char c = static_cast<unsigned char>(form.groupNames[g][i]);
            s.GroupNames[g][i] = c < 32 || c == 127 ? ' ' : static_cast<char>(c);
        }
        s.GroupNames[g][n] = '\0';
    }
}

std::string GroupViewLabel(int group, const std::string& name) {
    const std::string label = "Group " + std::to_string(group + 1);
    const size_t first = name.find_first_not_of(' ');
    // A name of spaces alone counts as empty.
    if (first == std::string::npos || name == label + " not used") return label;
    // Spaces at both ends are dropped: for " Den " first is 1 and the last letter is at 3, so 3 +
    // 1 - 1 = 3 characters are kept.
    return label + " (" + name.substr(first, name.find_last_not_of(' ') + 1 - first) + ")";
}
