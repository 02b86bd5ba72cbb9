// The start-up picture: fades in, stays a while, then gives way to the main window once the
// start-up load has ended.
#pragma once

#include <atomic>
#include <functional>

class QImage;
class QWidget;
enum class SplashStep;

// Shows the splash window and starts the splash thread; returns at once. The thread shows,
// raises and activates `mainWindow` once the start-up loading flag `loading` has cleared;
// the flag must outlive the thread (SplashStop, or the application object's end).
void SplashStart(QWidget* mainWindow, const std::atomic<bool>& loading);
// Stops a running splash thread without showing anything more and waits for it. Runs by
// itself when the application object goes away.
void SplashStop();

// For tests: every pause of the splash thread is multiplied by `scale` (1 = real timing).
void SplashTimeScaleSet(double scale);
// The picture as fade step `step` (0..4) shows it: the first covers most of it, the last
// shows all of it.
QImage SplashFrame(int step);

// For tests: the splash window while it is on the screen, or null; and a function told of
// every step on the user-interface thread just before the step is carried out.
QWidget* SplashWindow();
void SplashStepObserverSet(std::function<void(SplashStep step, int pattern)> observer);
