#include "app/WindowFit.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by argument lookup, so at the global scope of WindowRect.
static bool operator==(const WindowRect& a, const WindowRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

static std::ostream& operator<<(std::ostream& os, const WindowRect& r) {
    return os << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

TEST(WindowFitTest, TheWholeFrameEndsUpWithinTheAvailableArea) {
    // A 1280 x 800 screen with a 30 pixel panel at the top; a frame of 1 pixel at the sides,
    // a 21 pixel title bar and a 6 pixel bottom edge.
    const WindowRect area{0, 30, 1280, 770};
    const FrameMargins frame{1, 21, 1, 6};
    struct Case {
        const char* what;
        WindowRect window;
        WindowRect fitted;
    };
    const Case cases[] = {
        {"fits already: untouched", {40, 380, 600, 320}, {40, 380, 600, 320}},
        {"frame just fits at the bottom-left", {1, 494, 500, 300}, {1, 494, 500, 300}},
        {"first start: lower edge of the frame below the screen",
         {0, 500, 500, 300},
         {1, 494, 500, 300}},
        {"title bar above the screen", {100, -220, 600, 320}, {100, 51, 600, 320}},
        {"title bar under the panel", {100, 40, 600, 320}, {100, 51, 600, 320}},
        {"off to the right", {1200, 300, 600, 320}, {679, 300, 600, 320}},
        {"off to the left", {-900, 300, 600, 320}, {1, 300, 600, 320}},
        {"far away on a larger screen", {3000, 2000, 600, 320}, {679, 474, 600, 320}},
        {"wider than the screen: shrunk to it", {-50, 100, 1600, 320}, {1, 100, 1278, 320}},
        {"taller than the screen: shrunk to it", {10, 0, 600, 1200}, {10, 51, 600, 743}},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowFit(c.window, frame, area), c.fitted) << c.what;
}

TEST(WindowFitTest, WithoutAFrameTheWindowItselfFitsAndNeverVanishes) {
    const WindowRect area{0, 0, 800, 600};
    EXPECT_EQ(WindowFit({0, 300, 500, 300}, {}, area), (WindowRect{0, 300, 500, 300}));
    EXPECT_EQ(WindowFit({700, 550, 500, 300}, {}, area), (WindowRect{300, 300, 500, 300}));
    // An area smaller than the frame alone still leaves a window of 1 x 1 at its corner.
    EXPECT_EQ(WindowFit({5, 5, 500, 300}, {4, 30, 4, 4}, {0, 0, 6, 20}), (WindowRect{4, 30, 1, 1}));
}

TEST(WindowFitTest, TheFirstWindowShowsTheColumnsCentredAndNeverLargerThanTheArea) {
    const struct {
        const char* what;
        WindowRect area;
        WindowRect expected;
    } cases[] = {
        {"a common screen", {0, 0, 1280, 800}, {190, 100, 900, 600}},
        {"an area below a panel, on a second screen",
         {1920, 30, 1920, 1050},
         {2430, 255, 900, 600}},
        {"a small screen", {0, 0, 800, 480}, {0, 0, 800, 480}},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstWindowRect(c.area), c.expected) << c.what;
}
