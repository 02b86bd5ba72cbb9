// The Multimedia Setup dialog's fields and what its Accept stores: the media directory and
// the four viewer programs with the extension each serves.
#pragma once

#include "settings/Settings.h"

#include <string>

// Longest texts the dialog's fields take while editing.
constexpr int kMediaDirectoryFieldMax = 255;
constexpr int kPlayerPathFieldMax = 1023;
constexpr int kExtensionFieldMax = 32;
// Longest stored directory and program path.
constexpr int kMediaPathStoredMax = 255;

struct MediaSetupFields {
    std::string directory;                // UTF-8 file-name text, as every path
    std::string programs[kPlayerCount];   // PlayerPath 1 to 4
    std::string extensions[kPlayerCount]; // Extension 1 to 4
};

// Re-reads "tav.cnf" into the settings, as every setup dialog does when it opens, and
// returns the fields to show.
MediaSetupFields MediaSetupLoad();

// A path field as it is stored: at most kMediaPathStoredMax bytes (never half a UTF-8
// character), every character below 32 (line breaks, tabs) a space.
std::string MediaPathClean(const std::string& text);

// Accept: copies the fields into the settings, then writes "tav.cnf" and the current
// database's settings file.
void MediaSetupAccept(const MediaSetupFields& fields);
