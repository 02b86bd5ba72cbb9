// Keeping a window reachable: its whole frame within the screen's available area.
#pragma once

#include "base/WindowSystem.h"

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

// How far the window manager's frame reaches beyond the window on each side.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The window rectangle nearest to `window` whose frame lies wholly within `area`: moved
// the least distance, and only where the frame is larger than the area, made smaller (never
// below 1 x 1). A window that already fits is returned as it is.
WindowRect WindowFit(const WindowRect& window, const FrameMargins& frame, const WindowRect& area);

// Where the main window opens when no placement is stored: roomy enough for the table's
// columns (900 by 600), never larger than `area`, centred in it.
WindowRect FirstWindowRect(const WindowRect& area);
