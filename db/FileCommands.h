// The File menu's New, Open, Save and Save As, and the window title that follows them.
#pragma once

#include <string>

void FileNew();
void FileOpen();
// True when the database was written (also through Save As).
bool FileSave();
bool FileSaveAs();
// Asks for a database name with the Save As dialog; on success it is the current file name.
bool GetFileName();

// "Tavimo/2 - " and the current file name, or "Untitled".
std::string TitleText();
// Sets the main window's title to TitleText().
void TitleUpdate();

// When the records are modified, shows the unsaved-changes prompt; Enter saves. False when
// the user asked to save and the save did not happen, so the caller must not discard.
bool UnsavedChangesResolve();
