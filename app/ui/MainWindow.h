// The main window: menu bar, tool bar and the client area that holds the record table.
// It dispatches every command number of both bars and keeps the menus' greying current.
#pragma once

#include "app/ui/CommandDispatch.h"
#include "settings/Settings.h"

#include <QMainWindow>

class QMenu;
class ToolBar;

// The client area below the tool bar. It creates the record table on UM_CREATETABLE,
// refills it on UM_REFILL and keeps it covering the whole area.
class ClientWindow : public QWidget {
  public:
    explicit ClientWindow(QWidget* parent);
    QWidget* Table() const { return table_; }

  protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    QWidget* table_ = nullptr;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Created hidden; installs itself as the handler of dispatched commands.
    MainWindow();
    ~MainWindow() override;

    ClientWindow* Client() const { return client_; }
    ToolBar* Tools() const { return toolBar_; }
    // The menu action of an item or submenu id, searching every submenu; null if none.
    QAction* MenuAction(int id) const;

    // Moves and sizes the window from a stored placement (Flags, Height, Width, Y, X), then
    // moves it (and shrinks it only if it cannot fit) so that its whole frame lies within
    // the screen's available area; once the window manager has framed the window, that is
    // done again with the real frame.
    void PlacementApply(const int placement[kPlacementCount]);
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

    ToolBar* toolBar_ = nullptr;
    ClientWindow* client_ = nullptr;
};
