// The media commands: the file chooser behind every Find button for the media directory, a
// viewer program or a record's photo, and the start of the viewer for a photo, also from the
// tool bar's photo button.
#pragma once

#include "commands/CommandContext.h"
#include "settings/Media.h"

#include <optional>
#include <string>
#include <vector>

// The process's working folder, where its relative paths start; empty when it cannot be
// told.
std::string WorkingFolder();

// Lets the user choose a file, starting from the field's text, and returns the field's new
// text; nothing when the user leaves the file dialog without choosing. The caller puts the
// result into its field (whose own limit applies).
std::optional<std::string> MediaFileFind(CommandContext& ctx, const std::string& fieldText,
                                         MediaFindMode mode);

// The Photo field's Find choosing several files: the field's new text for the first (as
// MediaFileFind gives it) and the full paths of all chosen; none when the user cancels.
struct PhotosChosen {
    std::string fieldText;
    std::vector<std::string> paths;
};
std::optional<PhotosChosen> PhotoFilesFind(CommandContext& ctx, const std::string& fieldText);

// Starts the viewer for a photo file name (the record dialogs pass the text of their Photo
// field), or tells with one warning why it cannot. The viewer runs on its own; nothing waits
// for it.
void ViewerStartFile(CommandContext& ctx, const std::string& photo);
// The same for the record's Photo field.
void ViewerStart(CommandContext& ctx, const InventoryRecord* record);

// The tool bar's photo button: the viewer for the record of the highlighted row; with an
// empty viewed group nothing happens.
void PhotoViewCommand(CommandContext& ctx);
