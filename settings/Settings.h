// The settings record, its defaults and its plain-text files ("tav.cnf" and one beside each
// database).
#pragma once

#include "base/WindowSystem.h"
#include "db/Fields.h"
#include "db/FileReplace.h"

#include <cstdio>
#include <string>

// Table fonts: Small, Medium, Large.
constexpr int kFontCount = 3;
// The viewer programs, each with its extension.
constexpr int kPlayerCount = 4;
// The print layout's line and column slots: one per column and a spare 15th.
constexpr int kPrintSlotCount = kColumnIdCount + 1;

// A group name's bytes, with its terminator.
constexpr int kGroupNameSize = 33;

struct PlayerEntry {
    char Extension[33];
    char PlayerPath[256];
};

struct Settings {
    char LastDatabase[256];
    int DisplaySequence[kColumnIdCount]; // indexed by ColumnId; 0 = column not shown
    int ViewFlags[kViewCount];           // All, Group 1 .. Group 5
    int ReservedValue;
    int SortKeys[kSortLevelCount]; // primary, secondary, tertiary SortKey numbers
    int FontFlags[kFontCount];     // Small, Medium, Large
    int PrintLine[kPrintSlotCount];
    int PrintColumn[kPrintSlotCount];
    int LinesPerPage;
    int LinesBetweenRecords;
    int PrinterPort;
    int LabelsAtTop;
    int AutowrapDescription;
    int WrapLeftColumn;
    int WrapRightColumn;
    int WindowPlacement[kPlacementCount]; // Flags, Height, Width, Y, X
    char GroupNames[kGroupCount][kGroupNameSize];
    char MediaDirectory[256];
    PlayerEntry Players[kPlayerCount];
};

// The global settings file, relative to the current folder.
constexpr const char* kGlobalSettingsFile = "tav.cnf";

// Every member except LastDatabase and WindowPlacement set to its default.
void SettingsSetDefaults(Settings& s);

// Resets `s` to defaults and overlays what the named file holds; a missing file, or one that
// is not a regular file, leaves the defaults.
void SettingsLoad(const std::string& fileName, Settings& s);
// Same, from an open stream; used by SettingsLoad and the fuzz target.
void SettingsLoadFrom(std::FILE* f, Settings& s);
// Reads one line of a settings file into `out` (at most `capacity` characters).
std::string SettingsReadLine(std::FILE* f, int capacity);

// THE way to write a settings file: writes `settings` with the window placement `placement`
// (Flags, Height, Width, Y, X) and `databasePath` as the last database to the named file,
// replacing it atomically. On any failure the old file is left as it was and false is
// returned; the caller tells the user with SettingsWriteFailedText. An empty name (an
// untitled database has no settings file of its own) writes nothing and returns false too,
// for which nobody is told. `result`, when given, gets how the write went (NotRegular: a
// device, FIFO or socket is at the name, told with NotRegularFileText).
bool SettingsSave(const Settings& settings, const std::string& fileName,
                  const int placement[kPlacementCount], const std::string& databasePath,
                  SaveResult* result = nullptr);
// The warning shown when a settings file cannot be written; a relative name is shown as the
// full path it stands for.
std::string SettingsWriteFailedText(const std::string& fileName);
// The exact file text for a settings record and database path.
std::string SettingsFormat(const Settings& s, const std::string& databasePath);

// The per-database settings file of a database path: up to the first "." of the file name,
// then "cnf"; "tav.cnf" when the file name has no ".". A hidden file's leading "." is not
// that dot: "/x/.house.tav" has "/x/.house.cnf".
std::string SettingsPathFor(const std::string& databasePath);
