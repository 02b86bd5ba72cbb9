// Photos and other media objects of the records: the media file chooser behind every Find
// button for the media directory, a viewer program or a record's photo, and the start of the
// viewer program that serves a photo's extension.
#pragma once

#include <optional>
#include <string>

struct InventoryRecord;

enum class MediaFindMode {
    Directory, // the folder of the chosen file
    Program,   // the chosen program's full path
    Photo,     // the file name alone when it lies in MediaDirectory, else the full path
};

// Help panel of the media setup dialog, also shown by the chooser's Help button.
constexpr int kHelpMultimediaSetup = 2850;

// Lets the user choose a file, starting from the field's text, and returns the field's new
// text; nothing when the user leaves the file dialog without choosing. The caller puts the
// result into its field (whose own limit applies).
std::optional<std::string> MediaFileFind(const std::string& fieldText, MediaFindMode mode);

// Starts the viewer for the record's Photo field, or tells with one WarningMessage why it
// cannot. The viewer runs on its own; nothing waits for it.
void ViewerStart(const InventoryRecord* record);
// The same for a photo file name (the record dialogs pass the text of their Photo field).
void ViewerStartFile(const std::string& photo);

// The pieces of ViewerStart, for tests.
// The extension: the text after the last "." of the file name (folders do not count, nor the
// leading "." of a hidden file); nothing when the file name has no such ".".
std::optional<std::string> ViewerExtension(const std::string& photo);
// Where the viewer finds the photo: a name without a folder is looked for in `mediaDirectory`.
std::string MediaPathFor(const std::string& photo, const std::string& mediaDirectory);
// True when `path` names a file (not a folder) that this process can open for reading.
bool PhotoReadable(const std::string& path);
// The message for a photo file that does not exist or cannot be read.
std::string PhotoMissingText(const std::string& path);
// The message for a failed start of `program` with the system's error number.
std::string ViewerStartFailureText(int error, const std::string& program);
