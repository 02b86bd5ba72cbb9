#include "app/ui/MainWindow.h"

#include "app/WindowFit.h"
#include "app/ui/ToolBar.h"
#include "commands/Startup.h"
#include "commands/TableCommands.h"
#include "kit/ui/Artwork.h"
#include "kit/ui/Help.h"
#include "kit/ui/UserMessages.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "settings/Settings.h"
#include "views/ui/RecordTable.h"
#include "views/ui/ViewsCommandTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// "~" marks the mnemonic in the menu texts; Qt uses "&".
QString MenuText(const char* text) {
    QString s = QString::fromUtf8(text);
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    s.replace(QLatin1Char('~'), QLatin1Char('&'));
    return s;
}

int ActionId(const QAction* action) {
    return action ? action->data().toInt() : 0;
}

QAction* FindAction(const QList<QAction*>& actions, int id) {
    for (QAction* a : actions) {
        if (ActionId(a) == id) return a;
        if (QMenu* sub = a->menu())
            if (QAction* found = FindAction(sub->actions(), id)) return found;
    }
    return nullptr;
}

} // namespace

ClientWindow::ClientWindow(QWidget* parent, MainWindow* main) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("Client"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

bool ClientWindow::event(QEvent* e) {
    if (e->type() == UM_CREATETABLE) {
        if (!table_) {
            table_ = RecordTableCreate(this);
            table_->setGeometry(rect());
        }
        QCoreApplication::postEvent(this, new QEvent(UM_REFILL));
        table_->setFocus();
        return true;
    }
    if (e->type() == UM_REFILL) {
        CommandContext ctx = main_->Context();
        TableReload(ctx);
        return true;
    }
    return QWidget::event(e);
}

void ClientWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (table_) {
        table_->setGeometry(rect());
        table_->raise();
    }
}

void ClientWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    // Only a double click on the client itself runs Change; one that a child (the record
    // table) passed on does not.
    if (e->button() != Qt::LeftButton || childAt(e->position().toPoint())) {
        e->ignore();
        return;
    }
    main_->RunDirect(kCmdChange);
}

MainWindow::MainWindow(WindowSystem* ws) : ws_(ws ? *ws : WS()) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowIcon(ArtworkProgramIcon());
    MenuBarBuild();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new ToolBar(central, [this](int id) { Dispatch(id); });
    client_ = new ClientWindow(central, this);
    layout->addWidget(toolBar_);
    layout->addWidget(client_, 1);
    setCentralWidget(central);
}

MainWindow::~MainWindow() = default;

CommandContext MainWindow::Context() {
    QWidget* table = client_ ? client_->Table() : nullptr;
    return CommandContext{doc_, ws_, table ? RecordTableView(table) : nullptr, ports_};
}

void MainWindow::Dispatch(int id) {
    if (const int command = CommandDispatched(doc_, id)) RunDirect(command);
}

void MainWindow::RunDirect(int command) {
    if (runner_) {
        runner_(command);
        return;
    }
    CommandContext ctx = Context();
    CommandRun(ctx, client_, command);
}

void MainWindow::MenuBarBuild() {
    QMenuBar* bar = menuBar();
    bar->installEventFilter(this);
    std::function<void(QMenu*, const std::vector<MenuNode>&)> fill;
    fill = [this, &fill](QMenu* menu, const std::vector<MenuNode>& items) {
        for (const MenuNode& node : items) {
            if (node.id == 0) {
                menu->addSeparator();
            } else if (!node.items.empty()) {
                QMenu* sub = menu->addMenu(MenuText(node.text));
                sub->menuAction()->setData(node.id);
                sub->setObjectName(QStringLiteral("Menu%1").arg(node.id));
                sub->installEventFilter(this);
                fill(sub, node.items);
            } else {
                QAction* action = menu->addAction(MenuText(node.text));
                action->setData(node.id);
                if (node.keys)
                    action->setShortcuts(
                        QKeySequence::listFromString(QString::fromUtf8(node.keys)));
                const int id = node.id;
                connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
            }
        }
    };
    for (const MenuNode& submenu : MenuBarLayout()) {
        QMenu* menu = bar->addMenu(MenuText(submenu.text));
        menu->menuAction()->setData(submenu.id);
        menu->setObjectName(QStringLiteral("Menu%1").arg(submenu.id));
        menu->installEventFilter(this);
        fill(menu, submenu.items);
        const int id = submenu.id;
        connect(menu, &QMenu::aboutToShow, this, [this, id] { MenuStateUpdate(id); });
        // A greyed item's keys would do nothing: once the menu has closed, every item with
        // keys takes them again, and its command does nothing when there is nothing to do.
        connect(menu, &QMenu::aboutToHide, this, [this, menu] {
            for (QAction* a : menu->actions())
                if (!a->shortcuts().isEmpty()) a->setEnabled(true);
        });
    }
}

QAction* MainWindow::MenuAction(int id) const {
    return FindAction(menuBar()->actions(), id);
}

void MainWindow::MenuStateUpdate(int submenuId) {
    for (int id : MenuStateItems(submenuId))
        if (QAction* a = MenuAction(id)) a->setEnabled(MenuItemEnabled(doc_, id));
}

int MainWindow::ScreenBottom() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return 0;
    const QRect desktop = s->virtualGeometry();
    return desktop.y() + desktop.height();
}

void MainWindow::PlacementApply(const int placement[kPlacementCount]) {
    const WindowRect r = PlacementToRect(placement, ScreenBottom());
    setGeometry(r.x, r.y, r.width, r.height);
    // Stored as given; a placement without a size stores the default it stands for.
    PlacementFromRect(r, placement[kPlaceFlags], ScreenBottom(), applied_);
    PlacementFit();
    // The frame is known only once the window manager has put one around the window, by
    // the time the window is first exposed.
    if (!isVisible()) {
        fitOnExpose_ = true;
        if (QWindow* handle = (winId(), windowHandle())) handle->installEventFilter(this);
    }
}

void MainWindow::PlacementFirstOpen() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect a = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const WindowRect r = FirstWindowRect({a.x(), a.y(), a.width(), a.height()});
    setGeometry(r.x, r.y, r.width, r.height);
    PlacementFromRect(r, 0, ScreenBottom(), applied_);
    PlacementFit();
    if (!isVisible()) {
        fitOnExpose_ = true;
        if (QWindow* handle = (winId(), windowHandle())) handle->installEventFilter(this);
    }
}

void MainWindow::PlacementFit() {
    const QRect g = geometry();
    QScreen* s = QGuiApplication::screenAt(g.center());
    if (!s) s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        const QRect a = s->availableGeometry();
        const WindowRect fitted = WindowFit({g.x(), g.y(), g.width(), g.height()},
                                            {m.left(), m.top(), m.right(), m.bottom()},
                                            {a.x(), a.y(), a.width(), a.height()});
        const QRect to(fitted.x, fitted.y, fitted.width, fitted.height);
        if (to != g) setGeometry(to);
    }
    appliedGeometry_ = geometry();
}

void MainWindow::PlacementQuery(int placement[kPlacementCount]) const {
    int flags = 0;
    if (isMinimized()) flags |= kPlacementMinimized;
    if (isMaximized()) flags |= kPlacementMaximized;
    // A minimised or maximised window stores where it goes back to.
    const QRect g = flags ? normalGeometry() : geometry();
    // Not moved or resized by the user since the placement was applied: what was stored
    // stays, even where fitting the window on this screen moved it.
    if (!appliedGeometry_.isNull() && g == appliedGeometry_) {
        std::copy(applied_, applied_ + 5, placement);
        placement[kPlaceFlags] = flags;
        return;
    }
    PlacementFromRect({g.x(), g.y(), g.width(), g.height()}, flags, ScreenBottom(), placement);
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Whenever the window becomes active again (a help window, dialog or message box has
    // closed, or the user came back from another window), the keyboard goes to the record
    // table, whatever had it before: the menu bar keeps the focus it took for a menu that
    // was left for help, and then the arrow keys would reach nothing.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) TableFocus();
}

void MainWindow::TableFocus() {
    QWidget* table = client_ ? client_->Table() : nullptr;
    if (table && table->isVisible() && !table->hasFocus())
        table->setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    CommandContext ctx = Context();
    if (!ShutdownResolve(ctx)) {
        // A save was asked for and did not happen: nothing is thrown away.
        e->ignore();
        return;
    }
    e->accept();
    emit closed();
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        HelpGeneralCommand();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == windowHandle()) {
        if (e->type() == QEvent::Expose && fitOnExpose_ && windowHandle()->isExposed()) {
            fitOnExpose_ = false;
            // No user can have moved the window yet: where the window system put it counts
            // as where the placement put it.
            PlacementFit();
        }
        return QMainWindow::eventFilter(watched, e);
    }
    // While the menu bar is walked with the keys (after Alt), Enter, Delete and Insert are the
    // bar's own, not the shortcuts of the commands they stand for in the window.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* bar = qobject_cast<QMenuBar*>(watched);
        const auto* key = static_cast<QKeyEvent*>(e);
        if (bar && bar->activeAction() && key->modifiers() == Qt::NoModifier) {
            e->accept();
            return true;
        }
        return QMainWindow::eventFilter(watched, e);
    }
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1)
        return QMainWindow::eventFilter(watched, e);
    // F1 on a highlighted menu item shows that item's help; with nothing highlighted, the
    // help of the open submenu.
    int id = 0;
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        QAction* active = menu->activeAction();
        id = active && !active->isSeparator() ? ActionId(active) : ActionId(menu->menuAction());
    } else if (auto* bar = qobject_cast<QMenuBar*>(watched)) {
        id = ActionId(bar->activeAction());
    }
    if (id == 0) return QMainWindow::eventFilter(watched, e);
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    HelpMenuItemShow(CommandHelpPanel(id));
    // Without a help library nothing opens and the window stays active, so no activation
    // hands the table the keyboard: the menu bar would keep it.
    if (!HelpAvailable()) TableFocus();
    return true;
}
