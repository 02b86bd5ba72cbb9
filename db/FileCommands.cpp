#include "db/FileCommands.h"

#include "app/AppState.h"
#include "app/WindowSystem.h"

// First cut; the commands are filled in with the record table.
void FileNew() {}
void FileOpen() {}
bool FileSave() {
    return false;
}
bool FileSaveAs() {
    return false;
}
bool GetFileName() {
    return false;
}

std::string TitleText() {
    return std::string("Tavimo/2") + " - " +
           (App().currentFileName.empty() ? std::string("Untitled") : App().currentFileName);
}

void TitleUpdate() {
    WS().TitleSet(TitleText());
}

bool UnsavedChangesResolve() {
    return true;
}
