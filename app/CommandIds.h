// Command numbers of the menu bar and the tool bar, and the ids of the submenus. A command
// reaches CommandDispatch with exactly these numbers, whichever bar it came from.
#pragma once

// Submenus of the menu bar.
enum SubmenuId {
    kMenuFile = 300,
    kMenuImport = 305,
    kMenuExport = 306,
    kMenuUpdate = 400,
    kMenuSearch = 500,
    kMenuPrint = 700,
    kMenuSetup = 800,
    kMenuHelp = 1000,
};

// Menu bar items.
enum MenuCommandId {
    kCmdNew = 301,
    kCmdOpen = 302,
    kCmdSave = 303,
    kCmdSaveAs = 304,
    kCmdQuit = 307,
    kCmdImportComma = 308,
    kCmdImportColumns = 309,
    kCmdExportComma = 310,
    kCmdExportColumns = 311,
    kCmdAdd = 401,
    kCmdDelete = 402,
    kCmdChange = 403,
    kCmdFind = 501,
    kCmdFindPrev = 502,
    kCmdFindNext = 503,
    kCmdFindFirst = 504,
    kCmdFindLast = 505,
    kCmdPrintAll = 701,
    kCmdPrintAllClipboard = 702,
    kCmdPrintRecord = 703,
    kCmdPrintRecordClipboard = 704,
    kCmdDisplaySetup = 801,
    kCmdPrintingSetup = 802,
    kCmdSortOrderSetup = 803,
    kCmdPhotoViewingSetup = 805,
    kCmdHelpUsing = 1001,
    kCmdHelpGeneral = 1002,
    kCmdHelpIndex = 1004,
    kCmdProductInfo = 1006,
    kCmdSupportInfo = 1007,
};

// Tool bar buttons, left to right; button i shows picture kToolBarPictureFirst + i.
enum ToolBarId {
    kToolOpen = 201,
    kToolSave = 202,
    kToolAdd = 203,
    kToolDelete = 204,
    kToolChange = 205,
    kToolFind = 206,
    kToolFindPrev = 207,
    kToolFindNext = 208,
    kToolPhoto = 209,
    kToolPrintRecord = 210,
    kToolRecordClipboard = 211,
    kToolValueOfAssets = 212,
    kToolHelpIndex = 213,
};
constexpr int kToolBarFirst = kToolOpen;
constexpr int kToolBarCount = 13;
constexpr int kToolBarPictureFirst = 1101;
