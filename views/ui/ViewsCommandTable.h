// The views' commands: the Update and Search menus and the tool bar's value of assets.
#pragma once

#include "kit/ui/CommandSpec.h"

#include <vector>

enum ViewsCommandId : int {
    kCmdAdd = 401,
    kCmdDelete = 402,
    kCmdChange = 403,
    kCmdUndo = 410,
    kCmdRedo = 411,
    kCmdFind = 501,
    kCmdFindPrev = 502,
    kCmdFindNext = 503,
    kCmdFindFirst = 504,
    kCmdFindLast = 505,
    kCmdValueOfAssets = 520,    // the button's command as a menu item
    kCmdWarrantiesEnding = 590, // numbered after the Search commands
    kCmdItemsLackingProof = 591,
    kToolAdd = 203,
    kToolDelete = 204,
    kToolChange = 205,
    kToolFind = 206,
    kToolFindPrev = 207,
    kToolFindNext = 208,
    kToolValueOfAssets = 212,
};

// The help panel of Undo and Redo.
constexpr int kHelpPanelUndo = 2460;

const std::vector<CommandSpec>& ViewsCommandTable();
