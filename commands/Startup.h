// Start-up load and shut-down of the program, without the window system's own parts, and
// the mapping between the stored window placement and the screen.
#pragma once

#include "commands/CommandContext.h"
#include "settings/Settings.h"

#include <atomic>
#include <string>

// Shown when no last database can be opened at start (also on the very first run).
constexpr const char* kGreetingText =
    "Thank-you for trying out Tavimo/2, please see HELP for program information.";

// Reads "tav.cnf" from the current folder into the document and the database it names. When
// that database cannot be opened, greets the user and starts with an empty, untitled
// database. Either way `loading` (the start-up loading flag, which the splash screen polls) is
// clear afterwards: after the greeting, or once the records are in and before any warning
// about them.
void StartupLoad(CommandContext& ctx, std::atomic<bool>& loading);

// The steps of closing the main window: writes "tav.cnf", then offers to save modified
// records. False when a save was asked for and did not happen: the program keeps running.
bool ShutdownResolve(CommandContext& ctx);

// A window rectangle in the window system's coordinates: origin at the top left, y down.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Window state bits of the stored placement's Flags word.
constexpr int kPlacementMinimized = 0x0400;
constexpr int kPlacementMaximized = 0x0800;

// The stored placement (Flags, Height, Width, Y, X) keeps the window's lower-left corner,
// measured up from the bottom edge of the screen. `screenBottom` is the y just below the
// screen's last row. A placement with no width or height gives 500 x 300 at x 0, y 0.
WindowRect PlacementToRect(const int placement[kPlacementCount], int screenBottom);
// The placement to store for a window at `r` (the restored rectangle when it is minimised
// or maximised) with the state bits `flags`.
void PlacementFromRect(const WindowRect& r, int flags, int screenBottom,
                       int placement[kPlacementCount]);
