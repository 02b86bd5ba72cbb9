// Keeping a window reachable: its whole frame within the screen's available area.
#pragma once

#include "commands/Startup.h"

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
