// The main window: menu bar, greying, tool bar, record table creation and refill, the
// client's double click, placement and closing.
#include "app/ui/MainWindow.h"
#include "app/ui/CommandDispatch.h"
#include "app/ui/ShellCommandTable.h"
#include "app/ui/ToolBar.h"
#include "commands/Startup.h"
#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "exchange/ui/ExchangeCommandTable.h"
#include "kit/ui/Help.h"
#include "kit/ui/HelpViewer.h"
#include "kit/ui/UserMessages.h"
#include "print/ui/PrintCommandTable.h"
#include "settings/Settings.h"
#include "settings/ui/SettingsCommandTable.h"
#include "support/ScriptedWindowSystem.h"
#include "views/SearchState.h"
#include "views/TableFill.h"
#include "views/ui/ViewsCommandTable.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <atomic>

#include <functional>
#include <memory>

namespace {

// One line per menu entry: nesting by two spaces, then "id text"; "-" for a rule.
void Describe(const QList<QAction*>& actions, int depth, QStringList& out) {
    // Goes depth first, so a submenu's entries follow directly after the entry that opens it.
    // Export at depth 1 is indented by two spaces and its entries at depth 2 by four.
    for (QAction* a : actions) {
        const QString indent(depth * 2, QLatin1Char(' '));
        if (a->isSeparator()) {
            out << indent + QStringLiteral("-");
            continue;
        }
        // An action without a number in its data is written with 0, so a forgotten id shows as a
        // difference in the list.
        out << indent + QString::number(a->data().toInt()) + QLatin1Char(' ') + a->text();
        if (a->menu()) Describe(a->menu()->actions(), depth + 1, out);
    }
}

} // namespace

// Each slot works on a main window of its own, built on a scripted window system. Slots either let
// commands run for real or call RecordCommands and compare the numbers noted in ran. Records are
// put straight into the document's list, so the table shows them only after it is created or
// refilled. The current folder is shared by all slots, and a settings file written by one is still
// there for the next.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedWindowSystem> ws;
    // Holds a plain pointer to the window system above, so it must be destroyed before it.
    std::unique_ptr<MainWindow> window;
    // Command numbers in the order in which the runner got them. A slot clears it between steps to
    // see only the commands of the next one.
    std::vector<int> ran;
    // The document's startupLoading points here. While it is true a newly created table stays
    // hidden, so the slots that need a visible table set it to false before CreateTable.
    std::atomic<bool> loading{true};
    // Serves as the current folder of the whole run; it is deleted together with this object.
    QTemporaryDir folder;
    QString previousFolder;

    // Replaces what the dispatch would run by a note of the number. The dispatch's rule about
    // records still applies before the runner is called, so a command held back on an empty
    // database does not appear in ran.
    void RecordCommands() {
        ran.clear();
        window->RunnerSet([this](int c) { ran.push_back(c); });
    }
    Document& Doc() { return window->Doc(); }
    TableView* Table() { return window->Context().table; }
    // Inserts in the order of the sort keys, which must therefore be set already. The head of the
    // list may change, so the anchor takes the returned pointer. The table is not told.
    void AddRecord(const char* item) {
        Doc().anchor = ListInsert(Doc().anchor, MakeItem(item), Doc().settings.SortKeys);
    }
    // Sends the signal that a menu sends before it shows, which is when its items are greyed,
    // without putting a popup on the screen. A failed check here returns from this helper only;
    // the calling slot goes on with the test marked as failed.
    void OpenMenu(int submenuId) {
        QAction* a = window->MenuAction(submenuId);
        QVERIFY(a && a->menu());
        emit a->menu()->aboutToShow();
    }
    // An id that has no menu action counts as disabled.
    bool Enabled(int id) {
        QAction* a = window->MenuAction(id);
        return a && a->isEnabled();
    }
    QToolButton* Button(int id) { return ToolBarButtonOf(window.get(), id); }
    // Asks the client for its table through the event queue. The second pass delivers events for
    // the client that are still waiting after the first, so that the caller finds the table both
    // created and filled.
    void CreateTable() {
        QCoreApplication::postEvent(window->Client(), new QEvent(UM_CREATETABLE));
        QCoreApplication::sendPostedEvents(window->Client());
        QCoreApplication::sendPostedEvents(window->Client());
    }

  private slots:
    void initTestCase() {
        previousFolder = QDir::currentPath();
        QVERIFY(folder.isValid());
        // Closing writes "tav.cnf" to the current folder.
        QVERIFY(QDir::setCurrent(folder.path()));
    }
    // Leaves the temporary folder before it is deleted, since some systems refuse to remove a
    // folder that is current.
    void cleanupTestCase() { QDir::setCurrent(previousFolder); }

    // The settings get their defaults before any slot adds a record, because inserting reads the
    // sort keys. The loading flag is set again each time, as an earlier slot may have cleared it.
    void init() {
        ws = std::make_unique<ScriptedWindowSystem>();
        window = std::make_unique<MainWindow>(ws.get());
        SettingsSetDefaults(Doc().settings);
        loading = true;
        Doc().startupLoading = &loading;
    }
    // The window goes first because it uses the window system until it is destroyed.
    void cleanup() {
        window.reset();
        ws.reset();
    }

    // The whole menu tree is flattened into one list, so a single comparison covers order,
    // nesting, numbers, texts with their mnemonics, and rules. A new menu item has to be entered
    // here at its exact place.
    void menuBarHasEveryItem() {
        QStringList got;
        Describe(window->menuBar()->actions(), 0, got);
        const QStringList expected = {
            "300 &File",
            "  301 &New",
            "  302 &Open...",
            "  -",
            "  305 &Import",
            "    308 &Comma Delimitted",
            "    309 C&olumns of data",
            "    312 &Spreadsheet (CSV)",
            "  306 &Export",
            "    310 &Comma Delimitted",
            "    311 C&olumns of data",
            "    313 &Spreadsheet (CSV)",
            "  -",
            "  303 &Save",
            "  304 Save &as...",
            "  -",
            "  390 &Backup...",
            "  391 &Restore Backup...",
            "  -",
            "  307 &Quit",
            "400 &Update",
            "  401 &Add a record",
            "  402 &Delete a record",
            "  403 &Change a record",
            "  -",
            "  410 &Undo",
            "  411 &Redo",
            "  -",
            "  420 View &photo",
            "  490 Photos and R&eceipts…",
            "500 &Search",
            "  501 &Find",
            "  -",
            "  502 Find &Prev",
            "  503 Find &Next",
            "  -",
            "  504 Find F&irst",
            "  505 Find &Last",
            "  -",
            "  520 &Value of assets",
            "  -",
            "  590 &Warranties Ending…",
            "  591 Items Lac&king Proof…",
            "700 &Print",
            "  701 &All Records",
            "  702     &To Clipboard",
            "  -",
            "  703 &Individual Record",
            "  704     To &Clipboard",
            "  -",
            "  790 Insurance &Report…",
            "800 S&etup",
            "  801 &Display",
            "  802 &Printing",
            "  803 Sort &Order",
            "  805 Photo &Viewing",
            "  -",
            "  890 &Report Setup…",
            "1000 &Help",
            "  1004 Help &index",
            "  1002 &General help",
            "  1001 &Using help",
            "  -",
            "  1007 Telephone &Support",
            "  -",
            "  1006 &Product info",
        };
        QCOMPARE(got, expected);
        // Undo and Redo take the desktop's keys, shown in the menu.
        QCOMPARE(window->MenuAction(410)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))}));
        // The order counts: Qt treats the first sequence as the primary one and shows that in the
        // menu, while the second works without being shown.
        QCOMPARE(window->MenuAction(411)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                      QKeySequence(QStringLiteral("Ctrl+Y"))}));
    }

    void everyCommandHasItsKeysShownInTheMenu() {
        // The lists are compared in order, so for Add it is Ins that the menu shows and
        // Ctrl+Shift+N that works beside it.
        const std::vector<std::pair<int, QStringList>> keys = {
            {kCmdNew, {"Ctrl+N"}},        {kCmdOpen, {"Ctrl+O"}},
            {kCmdSave, {"Ctrl+S"}},       {kCmdSaveAs, {"Ctrl+Shift+S"}},
            {kCmdQuit, {"Ctrl+Q"}},       {kCmdAdd, {"Ins", "Ctrl+Shift+N"}},
            {kCmdDelete, {"Del"}},        {kCmdFind, {"Ctrl+F"}},
            {kCmdFindPrev, {"Shift+F3"}}, {kCmdFindNext, {"F3"}},
            {kCmdPrintAll, {"Ctrl+P"}},
        };
        for (const auto& [id, texts] : keys) {
            QList<QKeySequence> expected;
            for (const QString& t : texts) expected << QKeySequence(t);
            QVERIFY2(window->MenuAction(id)->shortcuts() == expected, qPrintable(texts.first()));
        }
        // The tool bar's photo and value of assets are menu items as well, with numbers of
        // their own, and run what their buttons run.
        RecordCommands();
        // With a record in the list, the dispatch's rule about records holds back neither of the
        // two commands triggered next.
        AddRecord("Camera");
        window->MenuAction(kCmdViewPhoto)->trigger();
        window->MenuAction(kCmdValueOfAssets)->trigger();
        QCOMPARE(ran, (std::vector<int>{kCmdViewPhoto, kCmdValueOfAssets}));
        // The numbers differ between menu and tool bar, so sameness is proved by comparing what
        // the two table entries run.
        QVERIFY(CommandLookup(kCmdViewPhoto)->run == CommandLookup(kToolPhoto)->run);
        QVERIFY(CommandLookup(kCmdValueOfAssets)->run == CommandLookup(kToolValueOfAssets)->run);
        // Every command of the tool bar has a menu item.
        for (const CommandSpec* b : ToolBarButtons()) {
            // The search goes by the function a command runs and not by its number, because a
            // button may have a number that no menu item uses.
            bool inMenu = false;
            for (const CommandSpec& c : CommandTable())
                inMenu |= c.menu != kNotInMenu && c.run == b->run;
            QVERIFY2(inMenu, b->tip);
        }
    }

    void keysReachTheDispatchAndLeaveTheTableAndDialogsTheirOwn() {
        RecordCommands();
        // The table must be visible to take the keyboard focus, which the keys below rely on.
        loading = false;
        window->resize(600, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        CreateTable();
        QWidget* table = window->Client()->Table();
        QTRY_COMPARE(QApplication::focusWidget(), table);
        // With no widget named, QTest picks the target itself, such as an open popup or the widget
        // with the focus, so a key travels as it would from a real keyboard.
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(static_cast<QWidget*>(nullptr), k, m);
        };
        struct Case {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int command;
            // True when the key must do nothing while the database is empty.
            bool needsRecords;
        };
        const Case cases[] = {
            {Qt::Key_N, Qt::ControlModifier, kCmdNew, false},
            {Qt::Key_O, Qt::ControlModifier, kCmdOpen, false},
            {Qt::Key_S, Qt::ControlModifier, kCmdSave, true},
            {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, kCmdSaveAs, true},
            {Qt::Key_Q, Qt::ControlModifier, kCmdQuit, false},
            {Qt::Key_Insert, Qt::NoModifier, kCmdAdd, false},
            {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, kCmdAdd, false},
            {Qt::Key_Delete, Qt::NoModifier, kCmdDelete, true},
            {Qt::Key_F, Qt::ControlModifier, kCmdFind, true},
            {Qt::Key_F3, Qt::ShiftModifier, kCmdFindPrev, true},
            {Qt::Key_F3, Qt::NoModifier, kCmdFindNext, true},
            {Qt::Key_P, Qt::ControlModifier, kCmdPrintAll, true},
            {Qt::Key_Z, Qt::ControlModifier, kCmdUndo, false},
        };
        // With no records, the dispatch's rule stops those that need them, also after their
        // menu has greyed them and closed.
        for (int submenu : {300, 400, 500, 700}) {
            // Opening greys the items for the empty database, and closing follows, so the keys are
            // tried in the state a user leaves behind after looking into the menus.
            QMenu* menu = window->MenuAction(submenu)->menu();
            emit menu->aboutToShow();
            emit menu->aboutToHide();
        }
        // The first pass runs on an empty database, the second with three records. The commands
        // are only noted and not carried out, so New and Delete leave the three records in place
        // for the table checks further down.
        for (const bool records : {false, true}) {
            if (records)
                for (const char* item : {"Amplifier", "Bicycle", "Camera"}) AddRecord(item);
            for (const Case& c : cases) {
                ran.clear();
                key(c.key, c.modifiers);
                // Ctrl+S gives an empty list in the first pass and kCmdSave in the second; Ctrl+N
                // gives kCmdNew in both. A key that ran its command twice would fail as well.
                const std::vector<int> expected =
                    !records && c.needsRecords ? std::vector<int>{} : std::vector<int>{c.command};
                QVERIFY2(ran == expected, qPrintable(QKeySequence(c.key | c.modifiers).toString()));
            }
        }
        // The table keeps its own keys.
        CommandContext ctx = window->Context();
        // The three records are so far only in the document's list; this brings them into the
        // table's rows.
        TableUpdate(ctx);
        ran.clear();
        key(Qt::Key_Home);
        key(Qt::Key_Down);
        // Home selects row 0 and Down moves to row 1; End then goes to row 2, the last of three.
        // That no command was noted shows that the window took none of these keys.
        QCOMPARE(Table()->FirstSelectedRow(), 1);
        key(Qt::Key_End);
        QCOMPARE(Table()->FirstSelectedRow(), 2);
        QVERIFY(ran.empty());
        // Enter on a row starts nothing: Change comes from its menu item and its button.
        key(Qt::Key_Return);
        key(Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(ran.empty());
        QVERIFY(window->MenuAction(kCmdChange)->shortcuts().isEmpty());
        // In the menu bar walked with the keys, Enter opens the highlighted menu.
        window->menuBar()->setFocus();
        // Alt pressed and released alone highlights a menu in the bar without opening it, which is
        // the state in which Return has to open it.
        key(Qt::Key_Alt);
        QTRY_VERIFY(window->menuBar()->activeAction());
        key(Qt::Key_Return);
        QTRY_VERIFY(QApplication::activePopupWidget());
        // The first Escape closes the open menu, the second takes the keyboard out of the menu
        // bar.
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(ran.empty());
        // A dialog's field takes Delete, Insert and Enter; none reaches the main window.
        QDialog dialog(window->Client());
        // The field and the button belong to the dialog, which is a local object. It is destroyed
        // at the end of the slot, before cleanup deletes the client that is its parent.
        auto* field = new QLineEdit(QStringLiteral("abc"), &dialog);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->move(0, 40);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        // With the cursor before the "a", Delete removes that letter and leaves "bc". Insert must
        // then change nothing in the text, nor add a record.
        field->setCursorPosition(0);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        key(Qt::Key_Delete);
        key(Qt::Key_Insert);
        QCOMPARE(field->text(), QStringLiteral("bc"));
        // Return is pressed in the field, not on the button. It closes the dialog only because the
        // button is its default, and it must not go on to the main window.
        key(Qt::Key_Return);
        QTRY_VERIFY(!dialog.isVisible()); // the dialog's own default action
        QVERIFY(ran.empty());
    }

    void menuItemsDispatchTheirNumbers() {
        RecordCommands();
        // Save as is held back while there are no records, so one is added before the items are
        // triggered.
        AddRecord("Camera");
        window->MenuAction(301)->trigger();
        window->MenuAction(304)->trigger();
        window->MenuAction(1006)->trigger();
        window->MenuAction(311)->trigger();
        QCOMPARE(ran, (std::vector<int>{kCmdNew, kCmdSaveAs, kCmdProductInfo, kCmdExportColumns}));
    }

    // The items are greyed when their menu opens, not when the document changes. Every change
    // below is therefore followed by OpenMenu before the new state is checked.
    void greyingFollowsRecordsAndSearchText() {
        // Each submenu with those of its items that need at least one record. In File the entry
        // 306 is the Export submenu itself, not a command.
        const std::vector<std::pair<int, std::vector<int>>> recordRules = {
            {300, {306, 303, 304}}, {400, {402, 403}}, {700, {701, 702, 703, 704, 790}}};
        for (const auto& [submenu, items] : recordRules) {
            OpenMenu(submenu);
            for (int id : items) QVERIFY2(!Enabled(id), qPrintable(QString::number(id)));
        }
        // The items outside the rules stay enabled, also with an empty database.
        for (int id : {301, 302, 305, 307, 308, 309, 401, 501, 801, 802, 803, 805, 1004})
            QVERIFY2(Enabled(id), qPrintable(QString::number(id)));
        // Greying Export greys its whole submenu: it cannot be opened.
        QVERIFY(!window->MenuAction(306)->menu()->menuAction()->isEnabled());

        AddRecord("Camera");
        for (const auto& [submenu, items] : recordRules) {
            OpenMenu(submenu);
            for (int id : items) QVERIFY2(Enabled(id), qPrintable(QString::number(id)));
        }

        // There is a record by now but no search text, so what greys the four items here is the
        // missing text.
        OpenMenu(500);
        for (int id : {502, 503, 504, 505}) QVERIFY(!Enabled(id));
        QVERIFY(Enabled(501));
        // No search is run: the text in the document is enough to enable the four items.
        Doc().search.text = "cam";
        OpenMenu(500);
        for (int id : {502, 503, 504, 505}) QVERIFY(Enabled(id));
        // Emptying the database greys again on the next opening only.
        ListFreeAll(Doc().anchor);
        QVERIFY(Enabled(303));
        OpenMenu(300);
        QVERIFY(!Enabled(303));
    }

    void toolBarButtonsAreNamedByTheirCommands() {
        // The names carry neither the mnemonic mark nor the dots of the menu texts: button 201 is
        // "Open" where the menu item is "&Open...".
        const std::pair<int, const char*> names[] = {
            {201, "Open"},
            {202, "Save"},
            {203, "Add a record"},
            {204, "Delete a record"},
            {205, "Change a record"},
            {206, "Find"},
            {207, "Find Prev"},
            {208, "Find Next"},
            {209, "View the selected record's photo"},
            {210, "Print the selected record"},
            {211, "Copy the selected record to the clipboard"},
            {212, "Value of assets"},
            {213, "Help index"},
        };
        for (const auto& [id, name] : names) {
            QToolButton* b = Button(id);
            QCOMPARE(b->accessibleName(), QString::fromLatin1(name));
            QCOMPARE(b->toolTip(), QString::fromLatin1(name));
            // Also asks the accessibility interface, because a screen reader gets its name from
            // there and not from the widget's property.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), QString::fromLatin1(name));
        }
    }

    // The buttons stay enabled whatever the database holds. Clicks that make no sense without
    // records are dropped by the dispatch, so ran shows the rule at work and not the look of the
    // buttons.
    void toolBarButtonsDispatchAndAreNeverGreyed() {
        RecordCommands();
        window->resize(500, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // 13 buttons, left to right, ids 201..213, each with a 24 x 24 picture.
        int lastX = -1;
        for (int id = 201; id <= 213; ++id) {
            QToolButton* b = Button(id);
            QVERIFY2(b, qPrintable(QString::number(id)));
            QVERIFY(b->isEnabled());
            QCOMPARE(b->iconSize(), QSize(24, 24));
            // Strictly growing positions show both the order and that all thirteen buttons stand
            // in one row at this width; a second row would start again at the left.
            QVERIFY(b->x() > lastX);
            lastX = b->x();
        }
        QCOMPARE(window->Tools()->findChildren<QToolButton*>().size(), 13);
        // With an empty database only Open, Add, Value of assets and Help run.
        for (int id = 201; id <= 213; ++id) QTest::mouseClick(Button(id), Qt::LeftButton);
        QCOMPARE(ran, (std::vector<int>{kCmdOpen, kCmdAdd, kToolValueOfAssets, kCmdHelpIndex}));
        ran.clear();
        AddRecord("Camera");
        for (int id = 201; id <= 213; ++id) QTest::mouseClick(Button(id), Qt::LeftButton);
        QCOMPARE(ran.size(), 13u);
        // The position in ran is the button's number less 201: index 8 is button 209, the photo,
        // and index 10 is button 211, the copy to the clipboard.
        QCOMPARE(ran[8], kToolPhoto);
        QCOMPARE(ran[10], kCmdPrintRecordClipboard);
        for (int id = 201; id <= 213; ++id) QVERIFY(Button(id)->isEnabled());
    }

    void toolBarWrapsWhenNarrowAndTheTableFillsTheRest() {
        loading = false;
        window->resize(500, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        CreateTable();
        QWidget* table = window->Client()->Table();
        QVERIFY(table);
        QWidget* bar = window->Tools();
        // Height of the bar with all its buttons in one row; the measure for the wrapped bar and
        // for the return to the full width.
        const int wideBar = bar->height();
        const QPoint clientTop = window->Client()->mapTo(window.get(), QPoint(0, 0));
        // The bar sits right under the menu bar and the client right under the bar.
        QCOMPARE(bar->mapTo(window.get(), QPoint(0, 0)).y(), window->menuBar()->height());
        QCOMPARE(clientTop.y(), window->menuBar()->height() + wideBar);
        QCOMPARE(table->geometry(), window->Client()->rect());
        // The client's lower edge, kept to show that a higher bar takes its room from the client
        // and does not push it out of the window.
        const int clientBottom = clientTop.y() + window->Client()->height();

        window->resize(200, 300);
        QTRY_VERIFY(bar->width() <= 200);
        // Lets events still waiting after the change of width be handled, so that the heights
        // below are the final ones.
        QTest::qWait(0);
        // At 200 pixels the buttons need three rows or more. The 10 pixels are slack, as three
        // rows need not be exactly three times as high as a bar of one: a bar of 30 has to grow to
        // at least 80.
        QVERIFY2(bar->height() >= 3 * wideBar - 10, qPrintable(QString::number(bar->height())));
        QCOMPARE(window->Client()->mapTo(window.get(), QPoint(0, 0)).y(),
                 window->menuBar()->height() + bar->height());
        QCOMPARE(window->Client()->mapTo(window.get(), QPoint(0, 0)).y() +
                     window->Client()->height(),
                 clientBottom);
        // The table has to follow the client when it shrinks, or its last rows would lie outside
        // the visible part.
        QCOMPARE(table->geometry(), window->Client()->rect());
        // Every button is still inside the bar.
        for (int id = 201; id <= 213; ++id) QVERIFY(bar->rect().contains(Button(id)->geometry()));

        window->resize(500, 300);
        QTRY_COMPARE(bar->height(), wideBar);
    }

    void theTableIsCreatedHiddenAndFirstFilledByItsOwnRefill() {
        // Both records are in the list before the table exists, so its first fill must find two
        // rows even though it is still hidden.
        AddRecord("Camera");
        AddRecord("Bicycle");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // During the start-up load the table stays hidden.
        CreateTable();
        QWidget* table = window->Client()->Table();
        QVERIFY(table);
        QVERIFY(!table->isVisible());
        QVERIFY(Table());
        QCOMPARE(Table()->RowCount(), 2);
        // A later refill after the load shows it.
        loading = false;
        AddRecord("Amplifier");
        // A record added to the list does not reach the table by itself. The refill event rebuilds
        // the rows, from two to three, and with the loading flag now false it also shows the
        // table.
        QCoreApplication::postEvent(window->Client(), new QEvent(UM_REFILL));
        QCoreApplication::sendPostedEvents(window->Client());
        QVERIFY(table->isVisible());
        QCOMPARE(Table()->RowCount(), 3);
        // The keyboard goes to the table.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(QApplication::focusWidget(), table);
    }

    void onlyADoubleClickOnTheClientItselfRunsChange() {
        RecordCommands();
        loading = false;
        // Change is dropped on an empty database. With a record present, the empty ran at the end
        // can only mean that the table kept the double clicks to itself.
        AddRecord("Camera");
        window->resize(500, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Before the table exists the client gets the click.
        QTest::mouseDClick(window->Client(), Qt::LeftButton);
        QCOMPARE(ran, std::vector<int>{kCmdChange});
        ran.clear();
        CreateTable();
        auto* view = qobject_cast<QAbstractItemView*>(window->Client()->Table());
        QVERIFY(view && view->isVisible());
        const QRect row = view->visualRect(view->model()->index(0, 0));
        // The click goes to the viewport, because that is the widget of an item view that gets the
        // mouse; the row's rectangle is in the viewport's coordinates too.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           QPoint(10, view->viewport()->height() - 5)); // below the rows
        QVERIFY(ran.empty());
    }

    void placementDefaultsToTheLowerLeftCornerAndRoundTrips() {
        // All zeros stand for no stored placement, so the window falls back to 500 by 300 in the
        // lower left corner.
        const int zero[5] = {0, 0, 0, 0, 0};
        window->PlacementApply(zero);
        const QRect screen = window->screen()->virtualGeometry();
        // The top edge is worked out from the bottom: on a screen that starts at 0 and is 1080
        // high it is 1080 - 300 = 780.
        QCOMPARE(window->geometry(), QRect(0, screen.y() + screen.height() - 300, 500, 300));
        // Height 320, width 610, 40 pixels up from the bottom and 30 from the left. Four different
        // values, so that two swapped fields cannot pass unnoticed.
        const int stored[5] = {0, 320, 610, 40, 30};
        window->PlacementApply(stored);
        int back[5];
        window->PlacementQuery(back);
        for (int i = 0; i < 5; ++i) QCOMPARE(back[i], stored[i]);
    }

    void theFirstWindowOpensRoomyCentredAndWhollyOnTheScreen() {
        const QRect area = window->screen()->availableGeometry();
        window->PlacementFirstOpen();
        // The wanted size is 900 by 600, cut to the free area in each direction on its own: an
        // area of 1280 by 560 gives 900 by 560.
        const QSize size(std::min(900, area.width()), std::min(600, area.height()));
        QCOMPARE(window->geometry().size(), size);
        // Halving an odd difference in whole pixels can shift the centre by one.
        QVERIFY(std::abs(window->geometry().center().x() - area.center().x()) <= 1);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Checked only after showing, because the frame's borders are known only once the window
        // system has drawn them around the window.
        QVERIFY(area.contains(window->frameGeometry()));
        // A placement with a size is stored, which the next start applies.
        int back[5];
        window->PlacementQuery(back);
        QVERIFY(back[kPlaceWidth] >= window->width() && back[kPlaceHeight] >= window->height());
    }

    void aPlacementOffTheScreenIsBroughtBackButStaysStored() {
        const QRect area = window->screen()->availableGeometry();
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge:
        // 1079 becomes 1080 on a screen 1080 high.
        const int bottom = window->screen()->virtualGeometry().bottom() + 1;
        struct Case {
            const char* what;
            int stored[5]; // Flags, Height, Width, Y (up from the bottom), X
            QSize size;    // after fitting
        };
        // The first two cases only have to be moved and keep their size. The third cannot fit at
        // all and is cut to the free area.
        const Case cases[] = {
            {"title bar above the screen", {0, 320, 600, bottom + 200, 40}, {600, 320}},
            {"saved on a larger screen, far right", {0, 300, 500, 100, 3000}, {500, 300}},
            {"larger than the screen", {0, 2000, 3000, 0, -40}, area.size()},
        };
        // Each case has a window of its own, so that the resize at the end of one does not count
        // as the user's change in the next.
        for (const Case& c : cases) {
            MainWindow w;
            w.PlacementApply(c.stored);
            QVERIFY2(area.contains(w.geometry()), c.what);
            QVERIFY2(w.geometry().size() == c.size, c.what);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY2(area.contains(w.frameGeometry()), c.what);
            // Not moved by the user: the stored values stay as they were.
            int back[5];
            w.PlacementQuery(back);
            // The window stands elsewhere than stored, yet the query returns the stored values. A
            // stay on a smaller screen therefore does not lose the place chosen on a larger one.
            for (int i = 0; i < 5; ++i) QVERIFY2(back[i] == c.stored[i], c.what);
            // Nor when it is minimised: only the flags say so.
            w.showMinimized();
            QTRY_VERIFY(w.isMinimized());
            w.PlacementQuery(back);
            // The flags were 0 in every case, so the minimised mark must come from the window's
            // present state.
            QVERIFY2(back[0] == kPlacementMinimized, c.what);
            for (int i = 1; i < 5; ++i) QVERIFY2(back[i] == c.stored[i], c.what);
            w.showNormal();
            QTRY_VERIFY(!w.isMinimized());
            // Resized by the user: the new placement is stored.
            const QSize before = w.size();
            // A change of size after showing counts as the user's own, and from then on the query
            // reports the real geometry in place of the stored one.
            w.resize(before - QSize(20, 20));
            QTRY_VERIFY(w.size() != before);
            w.PlacementQuery(back);
            const QRect g = w.geometry();
            // Y is the distance from the screen's bottom edge to the window's: with an edge of
            // 1080, a top of 100 and a height of 280 it is 700.
            QVERIFY2(back[4] == g.x() && back[3] == bottom - g.y() - g.height(), c.what);
            QVERIFY2(back[2] == g.width() && back[1] == g.height(), c.what);
        }
    }

    void closingWritesSettingsAndAFailedSaveKeepsRunning() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QSignalSpy closed(window.get(), &MainWindow::closed);
        AddRecord("Camera");
        // The mark for unsaved changes makes closing ask first; each close below takes one
        // scripted answer.
        Doc().modified = true;
        // An earlier slot may have left this file behind. With it removed, finding it later proves
        // that this close wrote it.
        QFile::remove(QStringLiteral("tav.cnf"));
        // Enter on an untitled database goes to Save As; cancelling it keeps the program.
        ws->AnswerNext(Answer::Enter);
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(closed.count(), 0);
        // The settings are written although the close was refused, so they do not depend on what
        // becomes of the database.
        QVERIFY(QFile::exists(QStringLiteral("tav.cnf")));
        // Exactly one request for a file name shows that the answer led to Save As and that its
        // cancelling was not followed by a second try.
        QCOMPARE(ws->Of("save").size(), 1u);
        // Cancel discards and closes.
        ws->AnswerNext(Answer::Cancel);
        QVERIFY(window->close());
        QCOMPARE(closed.count(), 1);
    }

    void f1OnAHighlightedMenuItemShowsItsHelp() {
        HelpSearchPathsSet({TAVIMO_TEST_DATA "/../../resources/TAV.HLP"});
        InitHelp(window.get());
        QVERIFY(HelpAvailable());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        struct Case {
            int item;  // highlighted item, 0 for none
            int panel; // panel shown
        };
        // Product info has its own panel; with nothing highlighted the Help submenu's shows.
        for (const Case c : {Case{1006, 2940}, Case{1004, 2915}, Case{0, 2910}}) {
            QMenu* menu = window->MenuAction(1000)->menu();
            menu->popup(window->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            // With no active item, F1 has only the submenu itself to go by.
            menu->setActiveAction(c.item ? window->MenuAction(c.item) : nullptr);
            QTest::keyClick(menu, Qt::Key_F1);
            QVERIFY(HelpViewerLast());
            QCOMPARE(HelpViewerLast()->ShownPanel(), c.panel);
            QTRY_VERIFY(!menu->isVisible()); // the menu makes way for the help
        }
        // Outside the menus, F1 shows the main window's general help.
        loading = false;
        CreateTable();
        QTest::keyClick(window->Client()->Table(), Qt::Key_F1);
        QCOMPARE(HelpViewerLast()->ShownPanel(), 2100);
        // The fixture's cleanup does not touch the help, so the slot takes it down itself, while
        // the window given to InitHelp still exists.
        HelpDestroy();
        HelpSearchPathsSet({});
    }

    void keyboardFocusReturnsToTheTableWhenAnyWindowCloses() {
        HelpSearchPathsSet({TAVIMO_TEST_DATA "/../../resources/TAV.HLP"});
        InitHelp(window.get());
        QVERIFY(HelpAvailable());
        loading = false;
        // Each case ends with one step down in the table, so there must be rows left below the
        // selected one.
        for (const char* item : {"Amplifier", "Bicycle", "Camera", "Drill", "Easel"})
            AddRecord(item);
        window->resize(500, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        CreateTable();
        QWidget* table = window->Client()->Table();
        QTRY_COMPARE(QApplication::focusWidget(), table);
        // Keys go where the user's keyboard sends them: to the widget with the focus.
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(static_cast<QWidget*>(nullptr), k, m);
        };
        // Each case opens a window over the main window and closes it again.
        const std::vector<std::pair<const char*, std::function<void()>>> cases = {
            {"F1 on a highlighted menu item, Escape out of help",
             [&] {
                 // Alt+F opens the File menu by its mnemonic and Down moves the highlight, so F1
                 // is pressed on an item as a user would do it.
                 key(Qt::Key_F, Qt::AltModifier);
                 QTRY_VERIFY(QApplication::activePopupWidget());
                 key(Qt::Key_Down);
                 key(Qt::Key_F1);
                 QVERIFY(HelpViewerLast());
                 QTRY_VERIFY(HelpViewerLast()->isActiveWindow());
                 key(Qt::Key_Escape);
                 // HelpViewerLast gives null once the viewer is gone, so this waits for the
                 // closing and not just for the loss of focus.
                 QTRY_VERIFY(!HelpViewerLast());
             }},
            {"a dialog of the client with a field of its own",
             [&] {
                 // Deleted on close: the pointer turns null once Qt has deleted it.
                 QPointer<QDialog> dialog = new QDialog(window->Client());
                 dialog->setAttribute(Qt::WA_DeleteOnClose);
                 auto* field = new QLineEdit(dialog);
                 dialog->show();
                 QVERIFY(QTest::qWaitForWindowActive(dialog));
                 field->setFocus();
                 QTRY_COMPARE(QApplication::focusWidget(), field);
                 key(Qt::Key_Escape);
                 // The dialog may already be deleted or may so far only be hidden; either one
                 // counts as closed.
                 QTRY_VERIFY(!dialog || !dialog->isVisible());
             }},
        };
        for (const auto& [name, leave] : cases) {
            leave();
            // A failed check inside the function object returns from that function only. Without
            // this test the slot would go on in a wrong state, and the report would not name the
            // case.
            if (QTest::currentTestFailed()) QFAIL(name);
            window->activateWindow(); // as the window manager does when the other window goes
            QTRY_VERIFY(window->isActiveWindow());
            QVERIFY2(QApplication::focusWidget() == table, name);
            // Having the focus is not taken as enough: a real Down key must move the selection by
            // one row, which shows that the table can be used again without a click.
            const int before = Table()->FirstSelectedRow();
            key(Qt::Key_Down);
            QVERIFY2(Table()->FirstSelectedRow() == before + 1, name);
        }
        HelpDestroy();
        HelpSearchPathsSet({});
    }

    void quitPostsTheClose() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QSignalSpy closed(window.get(), &MainWindow::closed);
        // The runner has not been replaced here, so the number runs the real Quit command. It must
        // return before the window closes, since the close waits in the event queue.
        window->Dispatch(307);
        QVERIFY(window->isVisible()); // posted, not yet handled
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
