// The start-up picture: fades in, stays a while, then gives way to the main window once the
// start-up load has ended.
#pragma once

class QWidget;

// Shows the splash window and starts the splash thread; returns at once. The thread shows,
// raises and activates `mainWindow` at the end.
void SplashStart(QWidget* mainWindow);
