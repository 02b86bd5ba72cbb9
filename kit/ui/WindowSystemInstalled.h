// The window system the program installs at start, for the widgets that reach it without a
// command context: the help viewer's warnings and the help buttons of the dialog kit.
#pragma once

#include "base/WindowSystem.h"

// The window system in use. Until one is installed, a silent one that answers Cancel.
WindowSystem& WS();
void WindowSystemInstall(WindowSystem* ws);
