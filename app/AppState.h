// The document the program's commands work on, while they still reach it without a context.
#pragma once

#include "doc/Document.h"

#include <atomic>

using AppState = Document;

// The installed document; a default one until one is installed.
Document& App();
void DocumentInstall(Document* doc);

// True from start until the start-up load has ended; the splash thread polls it.
std::atomic<bool>& StartupLoading();
