// Help requests end to end: starting help with and without a library, the Help commands,
// their error messages, and the help window itself.
#include "kit/ui/Help.h"
#include "app/HelpLibrary.h"
#include "app/ui/CommandDispatch.h"
#include "app/ui/MainWindow.h"
#include "kit/ui/HelpViewer.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "support/ScriptedWindowSystem.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <fstream>
#include <memory>

namespace {

// The macro has to be a string literal, as the compiler joins it to the text that follows.
const std::string kLibrary = TAVIMO_TEST_DATA "/../../resources/TAV.HLP";

// Gives 0 when there is no help window, so a comparison with a panel number fails without touching
// a null pointer.
int Shown() {
    return HelpViewerLast() ? HelpViewerLast()->ShownPanel() : 0;
}

} // namespace

// Drives the help through its public calls and looks at two results: the events kept by the
// scripted window system and the last help window. Qt Test calls init before and cleanup after
// every test slot, so each test begins with its own window system and main window and with no help
// started. A test then calls Start, or sets the search path and calls InitHelp itself, before it
// asks for help.
class HelpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedWindowSystem> ws;
    std::unique_ptr<QWidget> main;
    // Lives as long as the test object, so files written by one test are still there in the next;
    // a new file needs a name of its own.
    QTemporaryDir folder;

    // The path is set first because InitHelp looks for the library and warns when it cannot use
    // it. A single path keeps a library elsewhere on the machine from being found.
    void Start(const std::string& library) {
        HelpSearchPathsSet({library});
        InitHelp(main.get());
    }
    // The temporary stream is closed at the end of its statement, so the whole text is on disk
    // when the path is returned.
    std::string Write(const char* name, const char* text) {
        std::string path = folder.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path) << text;
        return path;
    }
    // findChildren goes down through all levels, so a help window that belongs to a dialog of the
    // main window is counted too, for as long as that dialog lives.
    int Viewers() { return static_cast<int>(main->findChildren<HelpViewer*>().size()); }

  private slots:
    void init() {
        ws = std::make_unique<ScriptedWindowSystem>();
        // The help speaks through the installed window system.
        WindowSystemInstall(ws.get());
        main = std::make_unique<QWidget>();
    }
    // The order matters: help ends while its main window still exists, and the window system is
    // taken out of use before it is deleted, because WindowSystemInstall was given a bare pointer.
    void cleanup() {
        HelpDestroy();
        HelpSearchPathsSet({});
        main.reset();
        WindowSystemInstall(nullptr);
        ws.reset();
    }

    // Tries three kinds of failure, namely no file, a wrong first line and an empty file, and
    // expects the same single warning for them.
    void missingOrBadLibraryWarnsOnceAndHelpDoesNothing() {
        const std::string bad = Write("bad.hlp", "not a help library\n");
        const std::string empty = Write("empty.hlp", "");
        for (const std::string& path : {folder.filePath("none.hlp").toStdString(), bad, empty}) {
            // Drops the events of the previous path, so the counts below belong to this start
            // alone.
            ws->events.clear();
            Start(path);
            QVERIFY(!HelpAvailable());
            QCOMPARE(ws->Messages(), (std::vector<std::string>{"Can't create help instance"}));
            QCOMPARE(ws->Of("warning").size(), std::size_t(1));
            HelpIndexCommand();
            HelpGeneralCommand();
            HelpUsingCommand();
            HelpKeys();
            HelpPanelShowNow(2420);
            HelpMenuItemShow(CommandHelpPanel(1004));
            // Still the one warning from Start: six requests later nothing has been added, neither
            // a message nor another kind of event.
            QCOMPARE(ws->events.size(), std::size_t(1));
            QCOMPARE(Viewers(), 0);
            QVERIFY(!HelpViewerLast());
        }
    }

    // The library is a good one here, so the different message comes from the missing window
    // alone. The index request afterwards must stay silent, which keeps the count at one.
    void withoutMainWindowHelpCannotAssociate() {
        HelpSearchPathsSet({kLibrary});
        InitHelp(nullptr);
        QVERIFY(!HelpAvailable());
        QCOMPARE(ws->Messages(), (std::vector<std::string>{"Can't associate help instance"}));
        HelpIndexCommand();
        QCOMPARE(ws->events.size(), std::size_t(1));
    }

    void toolBarAndMenuShowTheSameIndex() {
        // A real MainWindow is needed, because Dispatch is what turns the command numbers 213 and
        // 1004 into help requests.
        MainWindow window(ws.get());
        HelpSearchPathsSet({kLibrary});
        InitHelp(&window);
        QVERIFY(HelpAvailable());
        window.Dispatch(213);
        HelpViewer* viewer = HelpViewerLast();
        QVERIFY(viewer);
        QCOMPARE(viewer->ShownPanel(), HelpViewer::kIndexShown);
        const QString fromToolBar = viewer->Text()->toHtml();
        // Moves away from the index in between; otherwise the checks after command 1004 would hold
        // even if that command did nothing.
        HelpPanelShowNow(2420);
        QCOMPARE(viewer->ShownPanel(), 2420);
        window.Dispatch(1004);
        QCOMPARE(HelpViewerLast(), viewer);
        QCOMPARE(viewer->ShownPanel(), HelpViewer::kIndexShown);
        QCOMPARE(viewer->Text()->toHtml(), fromToolBar);
        QVERIFY(fromToolBar.contains(QStringLiteral("Add Record")));
        QVERIFY(ws->Messages().empty());
        // The window is a local and goes at the end of this test, before cleanup runs, so help has
        // to be ended here while its window still exists.
        HelpDestroy();
    }

    void headingsAndLinksTakeThePalettesColours() {
        Start(kLibrary);
        HelpGeneralCommand();
        HelpViewer* viewer = HelpViewerLast();
        QVERIFY(viewer);
        // A dark desktop: light text on dark grey, light blue links.
        QPalette dark = viewer->palette();
        dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        dark.setColor(QPalette::Link, QColor(0x80, 0xc0, 0xff));
        // The palette changes after the panel is already on show, so the page has to take the new
        // colours without another help request.
        viewer->setPalette(dark);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QTextBrowser* text = viewer->Text();
        // Makes sure that the page begins from a heading in the HTML, since the pixel search below
        // could also be met by a link.
        QVERIFY(text->toHtml().contains(QStringLiteral("<h1")));
        const QImage shot = text->viewport()->grab().toImage();
        // The heading at the top is drawn in the link colour on the base colour, and nothing
        // in the old dark blue is left.
        QCOMPARE(shot.pixelColor(2, 2), dark.color(QPalette::Base));
        bool heading = false, oldBlue = false;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The search for the heading stops at row 80, because links further down have the
                // same colour. Smooth letter edges are mixed colours, but one fully covered pixel
                // is enough for an exact match.
                heading = heading || (y < 80 && c == dark.color(QPalette::Link));
                oldBlue = oldBlue || c == QColor(0x1c, 0x3d, 0x73) || c == QColor(0x1a, 0x5f, 0xb4);
            }
        QVERIFY(heading);
        QVERIFY(!oldBlue);
    }

    void commandsShowTheirPanels() {
        Start(kLibrary);
        QVERIFY(HelpAvailable());
        QVERIFY(ws->events.empty());
        struct Case {
            const char* name;
            // std::function lets the table hold plain functions and lambdas side by side.
            std::function<void()> request;
            int panel;
        };
        // The lambdas go through the same two steps as a menu item: CommandHelpPanel turns the
        // command into a panel number and HelpMenuItemShow shows it. Command 1004 gives 2915, the
        // panel about the index item, and not the index itself. Command 301 has no panel of its
        // own and ends on 2100, the same as general help.
        const Case cases[] = {
            {"general", HelpGeneralCommand, 2100},
            {"using", HelpUsingCommand, 2900},
            {"keys", HelpKeys, 2930},
            {"panel", [] { HelpPanelShowNow(4163); }, 4163},
            {"help submenu", [] { HelpMenuItemShow(CommandHelpPanel(1000)); }, 2910},
            {"help index item", [] { HelpMenuItemShow(CommandHelpPanel(1004)); }, 2915},
            {"general item", [] { HelpMenuItemShow(CommandHelpPanel(1002)); }, 2920},
            {"using item", [] { HelpMenuItemShow(CommandHelpPanel(1001)); }, 2925},
            {"product info item", [] { HelpMenuItemShow(CommandHelpPanel(1006)); }, 2940},
            {"item without a panel", [] { HelpMenuItemShow(CommandHelpPanel(301)); }, 2100},
        };
        for (const Case& c : cases) {
            c.request();
            // Shown is read straight after each request, as the next one replaces the panel in the
            // same window.
            QVERIFY2(Shown() == c.panel, c.name);
        }
        QVERIFY(ws->Messages().empty());
        // One window serves every request from the main window.
        QCOMPARE(Viewers(), 1);
        QVERIFY(HelpViewerLast()->isVisible());
        QCOMPARE(HelpViewerLast()->windowTitle(), QStringLiteral("Tavimo/2"));
    }

    void missingPanelsReportTheirOwnTexts() {
        // A library with neither the main window's panel nor the one on using help.
        Start(Write("few.hlp", "TAVIMO HELP 1\n[2930] Keys\nThe keys.\n"));
        // A library that parses is enough for help to start; a panel it lacks is noticed when it
        // is asked for.
        QVERIFY(HelpAvailable());
        struct Case {
            std::function<void()> request;
            const char* message;
        };
        // The text follows the kind of request, not the number: 2100 and 2900 are missing here
        // just as 9999 and 2915 are, yet general help and using help have messages of their own.
        const Case cases[] = {
            {HelpGeneralCommand, "Can't display general help panel"},
            {HelpUsingCommand, "Can't display help for help panel"},
            {[] { HelpPanelShowNow(9999); }, "Can't display help panel"},
            {[] { HelpMenuItemShow(CommandHelpPanel(1004)); }, "Can't display help panel"},
        };
        for (const Case& c : cases) {
            // Cleared for each case, so exactly one message must come from this request.
            ws->events.clear();
            c.request();
            QCOMPARE(ws->Messages(), (std::vector<std::string>{c.message}));
        }
        // A missing panel leaves the window on what it showed.
        HelpKeys();
        QCOMPARE(Shown(), 2930);
        HelpPanelShowNow(9999);
        QCOMPARE(Shown(), 2930);
        ws->events.clear();
        // The index is built from the panels the library has, so it opens without a message even
        // with a single panel.
        HelpIndexCommand();
        QVERIFY(ws->Messages().empty());
        QCOMPARE(Shown(), HelpViewer::kIndexShown);
    }

    void requestFromAModalDialogGetsAWindowOfItsOwn() {
        Start(kLibrary);
        HelpGeneralCommand();
        HelpViewer* mainViewer = HelpViewerLast();
        QCOMPARE(mainViewer->parentWidget(), main.get());
        {
            // The inner block ends the dialog's life before the checks that follow it.
            QDialog dialog(main.get());
            // Set before show, because Qt does not apply a new modality to a window that is
            // already visible.
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            // Confirms what the test rests on: without an active modal dialog the request would
            // belong to the main window.
            QCOMPARE(QApplication::activeModalWidget(), &dialog);
            HelpPanelShowNow(2420);
            HelpViewer* dialogViewer = HelpViewerLast();
            QVERIFY(dialogViewer != mainViewer);
            QCOMPARE(dialogViewer->parentWidget(), &dialog);
            QCOMPARE(dialogViewer->ShownPanel(), 2420);
            // The main window's viewer must keep its panel 2100 while the dialog's one shows 2420.
            QCOMPARE(mainViewer->ShownPanel(), 2100);
        }
        // The dialog took its help window with it; the main one is still there.
        QCOMPARE(Viewers(), 1);
        HelpKeys();
        // After the dialog's viewer is gone, the next request has to find the surviving one and
        // not a pointer to the deleted window.
        QCOMPARE(HelpViewerLast(), mainViewer);
    }

    void theHelpWindowOpensBesideTheWindowItHelps() {
        Start(kLibrary);
        const QRect screen = main->screen()->availableGeometry();
        // Room on the right, then room on the left only.
        const QRect owners[] = {QRect(screen.left() + 10, screen.top() + 30, 200, 150),
                                QRect(screen.right() - 250, screen.top() + 60, 200, 150)};
        for (const QRect& at : owners) {
            // Help is ended and started again for each position, so a new window is placed and not
            // one left from the previous owner.
            HelpDestroy();
            InitHelp(main.get());
            main->setGeometry(at);
            main->show();
            // The frame around a window is known once it is on the screen, and both the placing
            // and the checks depend on it.
            QVERIFY(QTest::qWaitForWindowExposed(main.get()));
            HelpGeneralCommand();
            HelpViewer* v = HelpViewerLast();
            QVERIFY(v && v->isVisible());
            const QRect o = main->frameGeometry(), g = v->frameGeometry();
            const QString where = QString("owner %1,%2 %3x%4, help %5,%6 %7x%8")
                                      .arg(o.x())
                                      .arg(o.y())
                                      .arg(o.width())
                                      .arg(o.height())
                                      .arg(g.x())
                                      .arg(g.y())
                                      .arg(g.width())
                                      .arg(g.height());
            // Looks at the horizontal direction alone: the help must lie wholly to the right or
            // wholly to the left of the owner.
            QVERIFY2(g.left() > o.right() || g.right() < o.left(),
                     qPrintable("overlaps: " + where));
            // Allows a gap of less than 40 pixels on whichever side was taken, which leaves room
            // for frames and a small distance.
            QVERIFY2(std::abs(g.left() - o.right()) < 40 || std::abs(o.left() - g.right()) < 40,
                     qPrintable("not next to it: " + where));
            QVERIFY2(screen.contains(v->geometry()), qPrintable("off the screen: " + where));
            QVERIFY2(v->width() >= 300, qPrintable(where));
        }
    }

    void theHelpWindowIsWhollyOnTheScreenWhereverItsOwnerIs() {
        Start(kLibrary);
        const QRect screen = main->screen()->availableGeometry();
        struct Case {
            const char* what;
            QRect owner; // null: the owner is not shown
        };
        // The low owner starts 120 above the bottom edge, so a help window level with its top
        // would run off the screen. The filling owner leaves no room on either side, so
        // overlapping it is allowed here and staying on the screen is what counts.
        const Case cases[] = {
            {"owner hidden", QRect()},
            {"owner low on the screen", QRect(screen.left() + 40, screen.bottom() - 120, 300, 100)},
            {"owner filling the screen", screen.adjusted(0, 30, 0, 0)},
        };
        for (const Case& c : cases) {
            HelpDestroy();
            InitHelp(main.get());
            // Hides the window left by the previous case, so that a case with a null rectangle
            // really has a hidden owner.
            main->hide();
            if (!c.owner.isNull()) {
                main->setGeometry(c.owner);
                main->show();
                QVERIFY(QTest::qWaitForWindowExposed(main.get()));
            }
            HelpGeneralCommand();
            HelpViewer* v = HelpViewerLast();
            QVERIFY(v && v->isVisible());
            // Waits until the help window is exposed, as its frame is part of the check and may
            // not be known before.
            QVERIFY(QTest::qWaitForWindowExposed(v));
            QVERIFY2(screen.contains(v->frameGeometry()), c.what);
        }
    }

    void viewerFollowsLinksAndHistory() {
        Start(kLibrary);
        HelpPanelShowNow(2420);
        HelpViewer* v = HelpViewerLast();
        // Found by object name, so renaming the buttons in the viewer breaks this test.
        auto* back = v->findChild<QToolButton*>(QStringLiteral("back"));
        auto* forward = v->findChild<QToolButton*>(QStringLiteral("forward"));
        QVERIFY(back && forward);
        QVERIFY(!back->isEnabled());
        // Sends the signal a mouse click on a link would send, so the test does not depend on
        // where the link is drawn.
        emit v->Text()->anchorClicked(QUrl(QStringLiteral("panel:2850")));
        QCOMPARE(v->ShownPanel(), 2850);
        QVERIFY(v->Text()->toPlainText().startsWith(QStringLiteral("Multimedia Setup")));
        QVERIFY(back->isEnabled());
        // The history holds 2420 and 2850. Back goes to the first and enables forward; forward
        // returns to the second, the end of the history, and is disabled again.
        back->click();
        QCOMPARE(v->ShownPanel(), 2420);
        QVERIFY(forward->isEnabled());
        forward->click();
        QCOMPARE(v->ShownPanel(), 2850);
        QVERIFY(!forward->isEnabled());
        // The index list holds every panel; typing narrows it and Enter opens the first.
        HelpLibrary lib;
        // A second copy of the library, loaded here, gives the number of entries to expect in the
        // index.
        QVERIFY(HelpLibraryLoad(kLibrary, lib));
        QCOMPARE(v->Index()->count(), static_cast<int>(lib.panels.size()));
        auto* filter = v->findChild<QLineEdit*>();
        // Part of a title typed in lower case has to be enough to narrow the list to one entry.
        QTest::keyClicks(filter, QStringLiteral("sort ord"));
        int visible = 0;
        // Filtered entries are hidden and not removed, so count() stays the same and the visible
        // ones have to be counted one by one.
        for (int i = 0; i < v->Index()->count(); ++i)
            visible += v->Index()->item(i)->isHidden() ? 0 : 1;
        QCOMPARE(visible, 1);
        QTest::keyClick(filter, Qt::Key_Return);
        QCOMPARE(v->ShownPanel(), 2840);
        // The help window's current panel is highlighted in the index.
        QCOMPARE(v->Index()->currentItem()->data(Qt::UserRole).toInt(), 2840);
    }

    void screenshotOfThePanel() {
        // Writes pictures when the variable names a folder; otherwise the test is skipped and does
        // not count as failed.
        const QByteArray dir = qgetenv("TAVIMO_SHOTS");
        if (dir.isEmpty()) QSKIP("set TAVIMO_SHOTS to a folder to write screenshots");
        Start(kLibrary);
        for (int panel : {2420, 2270, 2930}) {
            HelpPanelShowNow(panel);
            // A fixed size makes the pictures comparable from run to run, whatever size the window
            // opened with.
            HelpViewerLast()->resize(820, 580);
            // save returns false when the file cannot be written, for instance when the folder
            // does not exist, and that fails the test.
            QVERIFY(HelpViewerLast()->grab().save(QString::fromLocal8Bit(dir) +
                                                  QStringLiteral("/help-%1.png").arg(panel)));
        }
        HelpIndexCommand();
        QVERIFY(HelpViewerLast()->grab().save(QString::fromLocal8Bit(dir) +
                                              QStringLiteral("/help-index.png")));
    }
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
