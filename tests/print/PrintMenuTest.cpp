// The print commands from the real main window: the Print menu's items and the tool bar's
// printer and clipboard buttons, with the Qt clipboard and a pseudo-terminal as the port.
#include "app/ui/CommandDispatch.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ToolBar.h"
#include "commands/TableCommands.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "kit/ui/QtWindowSystem.h"
#include "kit/ui/UserMessages.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "support/Pty.h"
#include "support/TestDocument.h"
#include "views/TableFill.h"
#include "views/ui/RecordTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {

// Field numbers as MakeRecord takes them. Add passes the item under 0 and gives nothing for 3.
constexpr int kSerial = 1, kCost = 2, kDay = 4, kMonth = 5, kYear = 6;

QString Sp(int n) {
    return QString(n, QLatin1Char(' '));
}

// The clipboard's text: every carriage return of the printed text is a line feed here.
const QString kHeading = Sp(19) + "Serial #" + Sp(12) + "Cost" + Sp(16) + "Date Purchased\n" +
                         QString(74, QLatin1Char('_')) + "\n\n";
// The texts start at columns 20, 40 and 60: 19 spaces, the serial in 20 to 22, 17 spaces, the cost
// at 40, then its two trailing blanks and 14 more spaces up to the date at 60. A cost entered as
// "1.5" prints as "1.50", and the day 5 is padded to two places.
const QString kBlockA = Sp(19) + "S-A" + Sp(17) + "1.50  " + Sp(14) + " 5-Jan-1994\n\n";
const QString kBlockB = Sp(19) + "S-B" + Sp(17) + "2.25  " + Sp(14) + "15-Feb-2001\n\n";

} // namespace

class PrintMenuTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QtWindowSystem> qws;
    // Built on the raw pointer of qws, so it is declared after it and must be destroyed before it.
    std::unique_ptr<MainWindow> window;

    Document& Doc() { return window->Doc(); }
    QToolButton* Button(int id) { return ToolBarButtonOf(window.get(), id); }
    TableView* Table() { return RecordTableView(window->Client()->Table()); }
    // Inserts by the sort keys in the settings, so the defaults have to be set before the first
    // call. The list's anchor is replaced by the one ListInsert returns.
    void Add(const char* item, const char* serial, const char* cost, const char* day,
             const char* month, const char* year) {
        Doc().anchor = ListInsert(Doc().anchor,
                                  MakeRecord({{0, item},
                                              {kSerial, serial},
                                              {kCost, cost},
                                              {kDay, day},
                                              {kMonth, month},
                                              {kYear, year}}),
                                  Doc().settings.SortKeys);
    }

  private slots:
    void init() {
        qws = std::make_unique<QtWindowSystem>();
        WindowSystemInstall(qws.get());
        window = std::make_unique<MainWindow>(qws.get());
        SettingsSetDefaults(Doc().settings);
        qws->SetWindows(window.get(), window->Client());
        Add("A", "S-A", "1.5", "5", "Jan", "1994");
        Add("B", "S-B", "2.25", "15", "Feb", "2001");
        // The table is created when the client handles this event, so nothing may use
        // Context().table until the posted events are delivered. Qt deletes the event after
        // delivery.
        QCoreApplication::postEvent(window->Client(), new QEvent(UM_CREATETABLE));
        QCoreApplication::sendPostedEvents(window->Client());
        QCoreApplication::sendPostedEvents(window->Client());
        QVERIFY(window->Context().table);
        QCOMPARE(window->Context().table->RowCount(), 2);
        // A marker: a command that writes nothing leaves it in place, which tells "not copied"
        // from "copied empty text".
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void cleanup() {
        // The window goes first, while the window system it was built with is still installed and
        // alive.
        window.reset();
        WindowSystemInstall(nullptr);
        qws.reset();
    }

    void allRecordsToClipboardFromTheMenu() {
        // Copying all records puts two extra line feeds after each one, the last included.
        window->MenuAction(702)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 kHeading + kBlockA + "\n\n" + kBlockB + "\n\n");
    }

    void highlightedRecordToClipboardFromMenuAndToolBar() {
        // Row 1 is record B. A single record on the clipboard ends with its own block, without the
        // extra line feeds of the full list.
        window->Context().table->Select(1, 0);
        window->MenuAction(704)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), kHeading + kBlockB);

        window->Context().table->Select(0, 0);
        QToolButton* clipboard = Button(211);
        QVERIFY(clipboard);
        clipboard->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), kHeading + kBlockA);
    }

    void emptyViewedGroupCopiesNoRecord() {
        // Moves the view to a group that holds neither record, so the updated table has no rows.
        Doc().settings.ViewFlags[0] = 0;
        Doc().settings.ViewFlags[4] = 1;
        CommandContext ctx = window->Context();
        TableUpdate(ctx);
        QCOMPARE(ctx.table->RowCount(), 0);
        // With no row to copy the button leaves the clipboard alone, whereas item 702 still
        // replaces it with the bare heading.
        Button(211)->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        window->MenuAction(702)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), kHeading);
    }

    void printsToThePortFromMenuAndToolBar() {
        Pty pty;
        const int master = pty.master;
        QVERIFY(master >= 0);
        // Turns the heading off, so the port receives record blocks only.
        Doc().settings.LabelsAtTop = 0;
        // The commands run as the main window runs them, with LPT1 on the pseudo-terminal.
        window->Ports().devices[0].path = pty.path;

        // Collects output until the port has been silent for 200 ms. Each call drains what the
        // last command sent, so the next comparison starts clean.
        auto read = [&] {
            QByteArray out;
            char buffer[4096];
            pollfd p{master, POLLIN, 0};
            while (poll(&p, 1, 200) > 0) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                // poll also returns when the other end hangs up, and read then gives 0 or an
                // error. Without this exit the loop would spin.
                if (n <= 0) break;
                out.append(buffer, n);
            }
            return out;
        };
        // The port gets a line feed and then a carriage return for each line end, so "\n\n"
        // becomes "\n\r\n\r". The text is taken by value, which leaves the shared constants
        // unchanged.
        auto port = [](QString s) {
            return s.replace(QLatin1Char('\n'), QStringLiteral("\n\r")).toLatin1();
        };
        window->MenuAction(701)->trigger();
        QCOMPARE(read(), port(kBlockA + "\n\n" + kBlockB + "\n\n"));
        // The selection of record B holds for both commands below. On the port even a single
        // record is followed by the two extra line ends.
        window->Context().table->Select(1, 0);
        Button(210)->click();
        QCOMPARE(read(), port(kBlockB + "\n\n"));
        window->MenuAction(703)->trigger();
        QCOMPARE(read(), port(kBlockB + "\n\n"));
    }
};

QTEST_MAIN(PrintMenuTest)
#include "PrintMenuTest.moc"
