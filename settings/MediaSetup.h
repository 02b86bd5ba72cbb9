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

// The fields that show `s`.
MediaSetupFields MediaSetupFieldsFrom(const Settings& s);

// A path field as it is stored: at most kMediaPathStoredMax bytes (never half a UTF-8
// character), every character below 32 (line breaks, tabs) a space.
std::string MediaPathClean(const std::string& text);

// What Accept stores: the fields copied into `s`, the paths as MediaPathClean makes them, an
// extension with every character below 32 a space, each cut to what `s` holds.
void MediaSetupStore(const MediaSetupFields& fields, Settings& s);
