// The steps of the start-up picture, free of any window system: the splash thread runs
// them, sleeping between steps, and hands each step to the user-interface thread.
#pragma once

#include <functional>

enum class SplashStep {
    Fade,     // draw the picture through fade pattern `pattern` (0..4, the last shows all)
    Remove,   // take the picture off the screen
    ShowMain, // show, raise and activate the main window
};

constexpr int kSplashWidth = 385;
constexpr int kSplashHeight = 258;
constexpr int kSplashFadeSteps = 5;
constexpr int kSplashFadeMs = 50;
constexpr int kSplashHoldMs = 3000;
constexpr int kSplashPollMs = 100;
constexpr int kSplashFinalMs = 500;

struct SplashHooks {
    std::function<void(int ms)> sleep;                      // pause the calling thread
    std::function<bool()> loading;                          // the start-up loading flag
    std::function<void(SplashStep step, int pattern)> post; // hand a step to the UI thread
    std::function<bool()> cancelled;                        // optional: stop early
};

// The whole splash sequence: five fade steps 50 ms apart, a 3000 ms hold, removal, polling
// the loading flag every 100 ms, 500 ms more, then the main window. Returns early, without
// posting more steps, once `cancelled` answers true.
void SplashRun(const SplashHooks& hooks);

struct SplashPoint {
    int x = 0;
    int y = 0;
};

// Top-left corner of the picture on a screen of the given size: centred, the offsets of
// the lower-left corner halved with truncation toward zero (negative on small screens).
SplashPoint SplashOrigin(int screenWidth, int screenHeight);
