// The splash steps and their timing on a simulated clock, and where the picture goes.
#include "app/SplashSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Posted {
    SplashStep step;
    int pattern;
    int at; // simulated milliseconds since the start
    bool operator==(const Posted&) const = default;
};

// Runs the sequence on a clock that advances only by the thread's own sleeps; loading ends
// at `loadingEndsAt`.
std::vector<Posted> RunSplash(int loadingEndsAt, std::vector<int>* sleeps = nullptr,
                              int cancelAfterPosts = -1) {
    int now = 0;
    std::vector<Posted> posted;
    SplashHooks hooks;
    hooks.sleep = [&](int ms) {
        now += ms;
        if (sleeps) sleeps->push_back(ms);
    };
    hooks.loading = [&] { return now < loadingEndsAt; };
    hooks.post = [&](SplashStep s, int pattern) { posted.push_back({s, pattern, now}); };
    hooks.cancelled = [&] {
        return cancelAfterPosts >= 0 && static_cast<int>(posted.size()) >= cancelAfterPosts;
    };
    SplashRun(hooks);
    return posted;
}

} // namespace

TEST(SplashSequence, NoDatabaseShowsTheMainWindowAfter3750ms) {
    std::vector<int> sleeps;
    const std::vector<Posted> expected = {
        {SplashStep::Fade, 0, 0},        {SplashStep::Fade, 1, 50},  {SplashStep::Fade, 2, 100},
        {SplashStep::Fade, 3, 150},      {SplashStep::Fade, 4, 200}, {SplashStep::Remove, 0, 3250},
        {SplashStep::ShowMain, 0, 3750},
    };
    EXPECT_EQ(RunSplash(0, &sleeps), expected);
    EXPECT_EQ(sleeps, (std::vector<int>{50, 50, 50, 50, 50, 3000, 500}));
}

TEST(SplashSequence, MainWindowWaitsForTheLoadThenHalfASecond) {
    struct Case {
        int loadingEndsAt, removedAt, shownAt;
    };
    // The flag is polled every 100 ms once the picture has gone.
    const Case cases[] = {
        {3250, 3250, 3750}, // ends just as the picture goes: no poll sleep at all
        {3251, 3250, 3850}, // one poll later
        {8000, 3250, 8550}, // a long load: polls at 3350 ... 8050
        {100, 3250, 3750},  // ended during the fade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadingEndsAt);
        std::vector<Posted> posted = RunSplash(c.loadingEndsAt);
        ASSERT_EQ(posted.size(), 7u);
        EXPECT_EQ(posted[5], (Posted{SplashStep::Remove, 0, c.removedAt}));
        EXPECT_EQ(posted[6], (Posted{SplashStep::ShowMain, 0, c.shownAt}));
        EXPECT_GE(posted[6].at, c.loadingEndsAt + kSplashFinalMs);
    }
}

TEST(SplashSequence, CancelledRunPostsNothingMore) {
    for (int after : {0, 3, 5, 6}) {
        SCOPED_TRACE(after);
        std::vector<Posted> posted = RunSplash(1000000, nullptr, after);
        EXPECT_EQ(static_cast<int>(posted.size()), after);
        for (const Posted& p : posted) EXPECT_NE(p.step, SplashStep::ShowMain);
    }
}

TEST(SplashSequence, PictureIsCentredWithTruncationTowardZero) {
    struct Case {
        int w, h, x, y;
    };
    // y is the top edge; the lower edge lies (h - 258) / 2 above the bottom of the screen.
    const Case cases[] = {
        {1280, 800, 447, 271}, {1024, 768, 319, 255}, {1281, 801, 448, 272},
        {385, 258, 0, 0},      {300, 200, -42, -29},  {384, 257, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SplashPoint p = SplashOrigin(c.w, c.h);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}
