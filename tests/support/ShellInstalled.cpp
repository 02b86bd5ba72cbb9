// TRANSITIONAL, linked only into the main window's and the dispatch's tests, which still reach
// the installed window system and table: every scripted window system and fake table these
// tests make is installed while it lives.
#include "app/AppState.h"
#include "support/ScriptedWindowSystem.h"
#include "views/FakeTableView.h"

namespace {

const bool installed = [] {
    ScriptedWindowSystem::installHook = &WindowSystemInstall;
    FakeTableView::installHook = &TableViewInstall;
    return true;
}();

} // namespace
