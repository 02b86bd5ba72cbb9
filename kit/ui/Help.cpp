/*
 * Loads the help library once and routes every help request to a viewer window. InitHelp must
 * succeed first: until then the `available` flag makes requests return silently. A request then
 * finds or creates the viewer of the active modal dialog or the main window, and asks it for a
 * panel or the index. The library, the viewers and the main window are kept in one shared
 * HelpState.
 */
#include "kit/ui/Help.h"

#include "app/HelpLibrary.h"
#include "base/Strings.h"
#include "kit/ui/HelpViewer.h"
#include "kit/ui/WindowSystemInstalled.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace {

// Widgets are held through QPointer because viewers delete themselves when closed and go with
// their owner; the pointers then read as null instead of dangling.
struct HelpState {
    bool available = false;
    HelpLibrary library;
    QPointer<QWidget> mainWindow;
    QPointer<HelpViewer> last;
    std::vector<QPointer<HelpViewer>> viewers;
    std::vector<std::string> searchPaths; // tests only
};

HelpState& Help() {
    static HelpState state;
    return state;
}

// The viewer for a request: one per owner window. A request made while a modal dialog is
// open gets a viewer owned by that dialog, so that it is not blocked by the dialog and
// closes with it.
HelpViewer* ViewerFor() {
    HelpState& h = Help();
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = h.mainWindow;
    if (!owner) return nullptr;
    // Only direct children count, so a viewer that belongs to a dialog below the main window is
    // not mistaken for the main window's own.
    auto* viewer = owner->findChild<HelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer) {
        // Closed viewers leave null entries behind; they are cleared out whenever a new viewer is
        // added, which keeps the list from growing.
        std::erase_if(h.viewers, [](const QPointer<HelpViewer>& v) { return v.isNull(); });
        viewer = new HelpViewer(h.library, owner);
        h.viewers.emplace_back(viewer);
    }
    h.last = viewer;
    return viewer;
}

void ViewersClose() {
    HelpState& h = Help();
    // An entry whose viewer is already gone yields null, and deleting null does nothing.
    for (QPointer<HelpViewer>& v : h.viewers) delete v.data();
    h.viewers.clear();
    h.last = nullptr;
}

// Shows `panel`, or reports `failure` when it cannot be shown.
void PanelRequest(int panel, const char* failure) {
    if (!Help().available) return;
    HelpViewer* viewer = ViewerFor();
    // ShowPanel returns false for a number the library lacks, so a missing owner and an unknown
    // panel end in the same warning.
    if (!viewer || !viewer->ShowPanel(panel)) WS().WarningMessage(failure);
}

} // namespace

void InitHelp(QWidget* mainWindow) {
    HelpState& h = Help();
    // Old viewers go before the library is loaded again, and `available` is cleared up front so
    // that each early return below leaves help switched off.
    ViewersClose();
    h.available = false;
    const char* title = StringText(5);
    if (!title) {
        WS().WarningMessage("Can't load string in InitHelp #1");
        return;
    }
    const char* name = StringText(3);
    if (!name) {
        WS().WarningMessage("Can't load string in InitHelp #2");
        return;
    }
    std::vector<std::string> paths = h.searchPaths;
    if (paths.empty()) {
        std::string exeDir =
            QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
        paths = HelpLibraryCandidates(exeDir, name);
    }
    std::string path = HelpLibraryLocate(paths);
    if (path.empty() || !HelpLibraryLoad(path, h.library)) {
        WS().WarningMessage("Can't create help instance");
        return;
    }
    if (!mainWindow) {
        // The library was already loaded above, so it is dropped again when there is no window to
        // tie it to.
        h.library = {};
        WS().WarningMessage("Can't associate help instance");
        return;
    }
    h.mainWindow = mainWindow;
    h.available = true;
}

bool HelpAvailable() {
    return Help().available;
}

void HelpIndexCommand() {
    HelpState& h = Help();
    if (!h.available) return;
    HelpViewer* viewer = ViewerFor();
    // A library without panels has no index worth showing, so it is reported like a missing
    // viewer.
    if (!viewer || h.library.panels.empty()) {
        WS().WarningMessage("Can't display index help panel");
        return;
    }
    viewer->ShowIndex();
}

void HelpGeneralCommand() {
    PanelRequest(kHelpPanelMainWindow, "Can't display general help panel");
}

void HelpUsingCommand() {
    PanelRequest(kHelpPanelUsingHelp, "Can't display help for help panel");
}

void HelpPanelShowNow(int panel) {
    PanelRequest(panel, "Can't display help panel");
}

void HelpMenuItemShow(int panel) {
    // Zero stands for an item without a panel of its own, matching the default of CommandSpec's
    // `help`.
    if (panel != 0)
        HelpPanelShowNow(panel);
    else
        HelpGeneralCommand();
}

void HelpKeys() {
    HelpPanelShowNow(kHelpPanelKeys);
}

void HelpDestroy() {
    HelpState& h = Help();
    // The windows close while the library is still filled; it is emptied only after the last
    // viewer is gone.
    ViewersClose();
    h.mainWindow = nullptr;
    h.library = {};
    h.available = false;
}

void HelpSearchPathsSet(std::vector<std::string> paths) {
    // Takes effect at the next InitHelp; a library already loaded stays.
    Help().searchPaths = std::move(paths);
}

HelpViewer* HelpViewerLast() {
    return Help().last;
}
