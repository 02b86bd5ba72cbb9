// Start-up load and shut-down of the program, without the window system's own parts, and
// the mapping between the stored window placement and the screen.
#pragma once

#include "app/WindowFit.h"
#include "commands/CommandContext.h"
#include "settings/Settings.h"

#include <atomic>
#include <string>

// Shown when no last database can be opened at start (also on the very first run).
constexpr const char* kGreetingText =
    "Thank-you for trying out Tavimo/2, please see HELP for program information.";

// Reads "tav.cnf" from the current folder into the document and the database it names. When
// that database cannot be opened, greets the user and starts with an empty, untitled
// database. When another live copy holds its lock, asks whether to open it anyway; No starts
// untitled without the greeting. Either way `loading` (the start-up loading flag, which the splash
// screen polls) is clear afterwards: after the greeting, or once the records are in and before any
// warning about them.
void StartupLoad(CommandContext& ctx, std::atomic<bool>& loading);

// The steps of closing the main window: writes "tav.cnf", then offers to save modified
// records, and removes the database's lock. False when a save was asked for and did not
// happen: the program keeps running.
bool ShutdownResolve(CommandContext& ctx);
