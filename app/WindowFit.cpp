/*
 * Converts stored placements to window rectangles and back, and fits rectangles into a screen
 * area. The two placement functions mirror each other, both turning the vertical axis over around
 * screenBottom. WindowFit passes x and y separately through one single-axis routine, so width and
 * height follow the same rules.
 */
#include "app/WindowFit.h"

#include <algorithm>

namespace {

constexpr int kDefaultWidth = 500;
constexpr int kDefaultHeight = 300;

// Window coordinates the window system can hold; a damaged settings file can say anything.
constexpr long long kCoordMin = -32768;
constexpr long long kCoordMax = 32767;

// Limits the value before narrowing it, so the cast cannot change it; sizes pass 1 as the lower
// limit.
int Clamped(long long v, long long lo = kCoordMin, long long hi = kCoordMax) {
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

} // namespace

namespace {

struct Span {
    long long start; // of the window itself
    long long length;
};

// One axis: the window's span with margins `before` and `after`, within [areaStart,
// areaStart + areaLength).
Span SpanFit(Span s, long long before, long long after, long long areaStart, long long areaLength) {
    // Margins wider than the area make this negative; the length then stops at 1.
    const long long room = areaLength - before - after;
    if (s.length > room) s.length = std::max(1LL, room);
    long long frameStart = s.start - before;
    const long long frameLength = before + s.length + after;
    // The far edge is corrected first and the near edge last, so a frame too large for the area
    // keeps its left or top edge inside. Start 1800, length 400, margins of 4 and an area from 0
    // to 1920: the frame ends at 2204, moves back to 1512, and the window starts at 1516.
    if (frameStart + frameLength > areaStart + areaLength)
        frameStart = areaStart + areaLength - frameLength;
    if (frameStart < areaStart) frameStart = areaStart;
    s.start = frameStart + before;
    return s;
}

} // namespace

WindowRect FirstWindowRect(const WindowRect& area) {
    constexpr int kWidth = 900, kHeight = 600;
    const int width = std::max(1, std::min(kWidth, area.width));
    const int height = std::max(1, std::min(kHeight, area.height));
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

WindowRect WindowFit(const WindowRect& window, const FrameMargins& frame, const WindowRect& area) {
    const Span x = SpanFit({window.x, window.width}, frame.left, frame.right, area.x, area.width);
    const Span y = SpanFit({window.y, window.height}, frame.top, frame.bottom, area.y, area.height);
    return {static_cast<int>(x.start), static_cast<int>(y.start), static_cast<int>(x.length),
            static_cast<int>(y.length)};
}

WindowRect PlacementToRect(const int placement[kPlacementCount], int screenBottom) {
    WindowRect r;
    long long up = placement[kPlaceY];
    if (placement[kPlaceWidth] <= 0 || placement[kPlaceHeight] <= 0) {
        r.width = kDefaultWidth;
        r.height = kDefaultHeight;
        // Zero puts the window on the screen's bottom edge: screenBottom 768 gives y 468. r.x
        // keeps its initial 0.
        up = 0;
    } else {
        r.width = Clamped(placement[kPlaceWidth], 1);
        r.height = Clamped(placement[kPlaceHeight], 1);
        r.x = Clamped(placement[kPlaceX]);
    }
    r.y = Clamped(static_cast<long long>(screenBottom) - up - r.height);
    return r;
}

void PlacementFromRect(const WindowRect& r, int flags, int screenBottom,
                       int placement[kPlacementCount]) {
    placement[kPlaceFlags] = flags;
    placement[kPlaceHeight] = r.height;
    placement[kPlaceWidth] = r.width;
    placement[kPlaceY] = Clamped(static_cast<long long>(screenBottom) - r.y - r.height);
    placement[kPlaceX] = r.x;
}
