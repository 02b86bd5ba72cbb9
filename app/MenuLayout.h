// The menu bar as data: submenus, items and separators in order, with their ids and texts.
// "~" marks the mnemonic letter.
#pragma once

#include <vector>

struct MenuNode {
    int id = 0;                  // 0 for a separator
    const char* text = "";       // with "~" before the mnemonic letter
    std::vector<MenuNode> items; // non-empty for a submenu
};

// The submenus of the menu bar, left to right.
const std::vector<MenuNode>& MenuBarLayout();
