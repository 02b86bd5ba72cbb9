#include "app/WindowFit.h"

#include <algorithm>

namespace {

struct Span {
    long long start; // of the window itself
    long long length;
};

// One axis: the window's span with margins `before` and `after`, within [areaStart,
// areaStart + areaLength).
Span SpanFit(Span s, long long before, long long after, long long areaStart, long long areaLength) {
    const long long room = areaLength - before - after;
    if (s.length > room) s.length = std::max(1LL, room);
    long long frameStart = s.start - before;
    const long long frameLength = before + s.length + after;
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
