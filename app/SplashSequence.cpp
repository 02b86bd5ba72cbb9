#include "app/SplashSequence.h"

void SplashRun(const SplashHooks& hooks) {
    auto stop = [&] { return hooks.cancelled && hooks.cancelled(); };
    for (int pattern = 0; pattern < kSplashFadeSteps; ++pattern) {
        if (stop()) return;
        hooks.post(SplashStep::Fade, pattern);
        hooks.sleep(kSplashFadeMs);
    }
    hooks.sleep(kSplashHoldMs);
    if (stop()) return;
    hooks.post(SplashStep::Remove, 0);
    while (hooks.loading()) {
        if (stop()) return;
        hooks.sleep(kSplashPollMs);
    }
    hooks.sleep(kSplashFinalMs);
    if (stop()) return;
    hooks.post(SplashStep::ShowMain, 0);
}

SplashPoint SplashOrigin(int screenWidth, int screenHeight) {
    // The lower-left corner measured from the bottom of the screen, as the picture's
    // placement is defined; converted to the top-left corner measured from the top.
    int left = (screenWidth - kSplashWidth) / 2;
    int bottom = (screenHeight - kSplashHeight) / 2;
    return {left, screenHeight - bottom - kSplashHeight};
}
