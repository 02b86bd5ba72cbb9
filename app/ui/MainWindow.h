// The main window: menu bar, tool bar and the client area that holds the record table.
// It dispatches every command number of both bars and keeps the menus' greying current.
#pragma once

#include "app/ui/CommandDispatch.h"
#include "commands/CommandContext.h"
#include "doc/Document.h"
#include "settings/Settings.h"

#include <QMainWindow>

#include <functional>

class MainWindow;
class QMenu;
class ToolBar;

// The client area below the tool bar. It creates the record table on UM_CREATETABLE,
// refills it on UM_REFILL and keeps it covering the whole area.
class ClientWindow : public QWidget {
  public:
    ClientWindow(QWidget* parent, MainWindow* main);
    QWidget* Table() const { return table_; }

  protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    MainWindow* main_;
    QWidget* table_ = nullptr;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Created hidden, with an empty document; its commands speak through `ws` (the
    // program's installed window system when null).
    explicit MainWindow(WindowSystem* ws = nullptr);
    ~MainWindow() override;

    // The document the window shows and its commands work on.
    Document& Doc() { return doc_; }
    // What a command works with: the document, the window system, the record table (null
    // until it is made), the printer ports.
    CommandContext Context();
    // Runs what number `id` of a menu item, a tool bar button or a key runs, unless the
    // command needs records and there are none.
    void Dispatch(int id);
    // Runs a command by its row's id, without the needs-records rule.
    void RunDirect(int command);
    // For tests: what running a command does instead of its row's handler; null to restore.
    void RunnerSet(std::function<void(int command)> runner) { runner_ = std::move(runner); }
    // The printer ports the commands print to; tests point them at pseudo-terminals.
    PrintPorts& Ports() { return ports_; }

    ClientWindow* Client() const { return client_; }
    ToolBar* Tools() const { return toolBar_; }
    // The menu action of an item or submenu id, searching every submenu; null if none.
    QAction* MenuAction(int id) const;

    // Moves and sizes the window from a stored placement (Flags, Height, Width, Y, X), then
    // moves it (and shrinks it only if it cannot fit) so that its whole frame lies within
    // the screen's available area; once the window manager has framed the window, that is
    // done again with the real frame.
    void PlacementApply(const int placement[kPlacementCount]);
    // The first start's place, with no placement stored: a size that shows the table's
    // columns, centred on the window's screen, its frame on the screen.
    void PlacementFirstOpen();
    // The window's placement to store: the applied placement as it was given while the
    // window stays where it was put, its new one once the user has moved or resized it.
    void PlacementQuery(int placement[kPlacementCount]) const;
    // Greys or enables the items of a submenu that is about to open.
    void MenuStateUpdate(int submenuId);

  signals:
    // The close went through (settings written, unsaved changes resolved).
    void closed();

  protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void MenuBarBuild();
    int ScreenBottom() const;
    // Fits the window's frame into the available area of its screen.
    void PlacementFit();
    // Gives the record table the keyboard focus.
    void TableFocus();

    int applied_[kPlacementCount] = {}; // the placement last applied, as stored
    QRect appliedGeometry_;             // where it put the window; null before the first
    bool fitOnExpose_ = false;

    Document doc_;
    WindowSystem& ws_;
    PrintPorts ports_;
    std::function<void(int command)> runner_;
    ToolBar* toolBar_ = nullptr;
    ClientWindow* client_ = nullptr;
};
