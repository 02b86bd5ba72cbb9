// The start-up picture: fades in, stays a while, then gives way to the main window once the
// start-up load has ended.
#pragma once

class QWidget;

// Shows the splash window and starts the splash thread; returns at once. The thread shows,
// raises and activates `mainWindow` once the start-up loading flag has cleared.
void SplashStart(QWidget* mainWindow);
// Stops a running splash thread without showing anything more and waits for it. Runs by
// itself when the application object goes away.
void SplashStop();

// For tests: every pause of the splash thread is multiplied by `scale` (1 = real timing).
void SplashTimeScaleSet(double scale);
// For tests: the splash window while it is on the screen, or null.
QWidget* SplashWindow();
