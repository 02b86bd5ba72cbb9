// The program's string table, by number. The texts are compiled in, so loading one cannot
// fail.
#pragma once

constexpr const char* kStrDatabasePattern = "*.TAV"; // 1: Open dialog's initial name
constexpr const char* kStrProductName = "Tavimo/2";  // 2: title and message captions
constexpr const char* kStrHelpLibrary = "TAV.HLP";   // 3
constexpr const char* kStrOpen = "Open";             // 4: Open dialog title and button
constexpr const char* kStrHelpTitle = "Tavimo/2";    // 5: help window title
constexpr const char* kStrSave = "Save";             // 6: Save As dialog title and button
constexpr const char* kStrUntitled = "Untitled";     // 7: title of an unnamed database
constexpr const char* kStrTitleSeparator = " - ";    // 8: between product and file name

// String `number` (1 to 8); null for any other number.
constexpr const char* StringText(int number) {
    constexpr const char* kTable[] = {
        kStrDatabasePattern, kStrProductName, kStrHelpLibrary, kStrOpen,
        kStrHelpTitle,       kStrSave,        kStrUntitled,    kStrTitleSeparator};
    return number >= 1 && number <= 8 ? kTable[number - 1] : nullptr;
}
