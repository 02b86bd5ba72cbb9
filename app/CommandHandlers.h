// Handlers of the commands whose work lives with other parts of the program. The main
// window's dispatch calls them; each is defined beside its subsystem's work:
//   Add, Change                      views/ui/AddChangeDialog.cpp
//   Delete                           views/RecordDelete.cpp
//   Find                             views/ui/FindDialog.cpp
//   Find Previous, Next, First, Last views/Search.cpp
//   the four print commands          print/PrintCommands.cpp
//   the insurance report             print/ui/InsuranceReportCommand.cpp
//   Import and Export                exchange/ui/LayoutDialog.cpp
//   Display, Sort Order setup        settings/ui/DisplaySetupDialog.cpp, SortOrderSetupDialog.cpp
//   Printing setup                   print/ui/PrintSetupDialog.cpp
//   Photo Viewing setup              settings/ui/MultimediaSetupDialog.cpp
//   value of assets                  views/ui/TotalsDialog.cpp
//   the photo view                   settings/Media.cpp
//   ValueListsRefill                 views/ValueLists.cpp
// Commands that act on one record take it from SelectedShownRecord() (views/Selection.h; null
// when the table shows no row, so they do nothing then); a dialog's owner is DialogOwner()
// (app/ui/MainWindow.h).
#pragma once

// Update menu (401, 402, 403; tool bar 203, 204, 205).
void RecordAddCommand();
void RecordDeleteCommand();
void RecordChangeCommand();

// Search menu (501 to 505; tool bar 206, 207, 208).
void FindCommand();
void FindPrevCommand();
void FindNextCommand();
void FindFirstCommand();
void FindLastCommand();

// Print menu (701 to 704; tool bar 210, 211).
void PrintAllCommand();
void PrintAllToClipboardCommand();
void PrintRecordCommand();
void PrintRecordToClipboardCommand();

// File > Import and File > Export (308 to 311).
void ImportColumnsCommand();
void ImportCommaCommand();
void ExportColumnsCommand();
void ExportCommaCommand();

// Setup menu (801, 802, 803, 805).
void DisplaySetupCommand();
void PrintingSetupCommand();
void SortOrderSetupCommand();
void PhotoViewingSetupCommand();

// Tool bar 212: value of assets; tool bar 209: the selected record's photo.
void ValueOfAssetsCommand();
void PhotoViewCommand();

// Part of every table refill: collects the Warranty, Manufacturer, Ins Policy # and
// Ins Company of every record into the lists of previously used values.
void ValueListsRefill();
