// Every window that a command of the command table opens, read as a screen reader reads it:
// each control that Tab reaches has an accessible name that is more than a number, Tab
// visits every control once and nothing hidden, a dialog opens with the focus on its first
// control, and Escape closes a dialog that has a Cancel button. The windows are found from
// the command table alone (each command run in place of the user, every file dialog
// answered with a spreadsheet whose columns must be chosen), so a dialog that a new command
// opens is checked without this test naming it.
#include "app/ui/CommandDispatch.h"
#include "app/ui/MainWindow.h"
#include "db/TestRecords.h"
#include "kit/ui/AccessibleNames.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/Help.h"
#include "kit/ui/UserMessages.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "support/ScriptedWindowSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

const std::string kLibrary = TAVIMO_TEST_DATA "/../../resources/TAV.HLP";
const QString kSheet = QStringLiteral(TAVIMO_TEST_DATA "/spreadsheet/own-sheet.csv");

// A Tab stop: the control, or for a button of a radio group the group (its buttons' parent),
// which Tab enters once, on its checked button.
QObject* StopOf(QWidget* w) {
    auto* radio = qobject_cast<QRadioButton*>(w);
    return radio && radio->autoExclusive() ? radio->parentWidget() : w;
}

// What a fault line calls a stop: its class, its id and the name a reader says.
QString Described(QObject* stop) {
    auto* w = qobject_cast<QWidget*>(stop);
    if (!w) return QStringLiteral("?");
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) text += QLatin1Char(' ') + w->objectName();
    const QString name = ControlAccessibleName(w);
    if (!name.isEmpty()) text += QStringLiteral(" \"%1\"").arg(name);
    return text;
}

// The controls of `window` that Tab should reach, as stops.
std::vector<QObject*> ExpectedStops(QWidget* window) {
    std::vector<QObject*> stops;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || w->window() != window ||
            !w->isVisibleTo(window) || !w->isEnabled())
            continue;
        QObject* stop = StopOf(w);
        if (std::find(stops.begin(), stops.end(), stop) == stops.end()) stops.push_back(stop);
    }
    return stops;
}

// Where a stop lies in the window.
QRect PlaceOf(QWidget* window, QObject* stop) {
    auto* w = static_cast<QWidget*>(stop);
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The stop a reader meets first: the top-most, and of those beside it on its line the
// left-most.
QObject* FirstInReading(QWidget* window, const std::vector<QObject*>& stops) {
    QObject* top = nullptr;
    for (QObject* s : stops)
        if (!top || PlaceOf(window, s).top() < PlaceOf(window, top).top()) top = s;
    QObject* first = top;
    const QRect line = PlaceOf(window, top);
    for (QObject* s : stops) {
        const QRect r = PlaceOf(window, s);
        const bool beside = r.top() <= line.bottom() && r.bottom() >= line.top();
        if (beside && r.left() < PlaceOf(window, first).left()) first = s;
    }
    return first;
}

// The presses of Tab that one control may keep the focus over.
constexpr int kStaysMost = 60;

// One window checked: its title, how many controls Tab reached, what is wrong with it.
struct Checked {
    QString title;
    int stops = 0;
    QStringList faults;
};

// Walks the shown, active `window` with Tab from the control that has the focus, once round.
void TabWalk(QWidget* window, Checked& out) {
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window) {
        out.faults << QStringLiteral("nothing has the keyboard focus when it opens");
        return;
    }
    const std::vector<QObject*> expected = ExpectedStops(window);
    std::vector<QObject*> order{StopOf(start)};
    QWidget* at = start;
    // A control may keep the focus over a few presses, as a text steps through its links.
    int stayed = 0;
    for (size_t i = 0; i <= expected.size() + kStaysMost; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (!next || next->window() != window) {
            out.faults << QStringLiteral("Tab leaves the window from ") + Described(at);
            break;
        }
        if (next == at) {
            if (expected.size() == 1 && StopOf(at) == expected.front()) break; // one stop only
            if (++stayed <= kStaysMost) continue;
            out.faults << QStringLiteral("Tab stays in ") + Described(at);
            break;
        }
        stayed = 0;
        QObject* stop = StopOf(next);
        if (stop == order.front()) break;
        if (std::find(order.begin(), order.end(), stop) != order.end()) {
            out.faults << QStringLiteral("Tab comes to %1 twice before the round ends")
                              .arg(Described(stop));
            break;
        }
        order.push_back(stop);
        at = next;
    }
    out.stops = static_cast<int>(order.size());
    for (QObject* s : expected)
        if (std::find(order.begin(), order.end(), s) == order.end())
            out.faults << QStringLiteral("Tab never reaches ") + Described(s);
    for (QObject* s : order)
        if (std::find(expected.begin(), expected.end(), s) == expected.end())
            out.faults
                << QStringLiteral("Tab reaches %1, which is hidden or disabled").arg(Described(s));
    if (qobject_cast<QDialog*>(window) && !expected.empty()) {
        QObject* first = FirstInReading(window, expected);
        if (StopOf(start) != first)
            out.faults << QStringLiteral("it opens with the focus on %1, not on %2")
                              .arg(Described(StopOf(start)), Described(first));
    }
}

bool HasCancel(QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisibleTo(window) && b->text().remove(QLatin1Char('&')) == "Cancel") return true;
    return false;
}

// Shows `window`, checks it, and for a dialog with a Cancel button presses Escape.
Checked WindowCheck(QWidget* window) {
    Checked out{window->windowTitle(), 0, {}};
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        out.faults << QStringLiteral("it never becomes the active window");
        return out;
    }
    out.faults << AccessibleNameFaults(window);
    TabWalk(window, out);
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog && HasCancel(window)) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
        if (dialog->isVisible()) out.faults << QStringLiteral("Escape leaves it open");
    }
    return out;
}

} // namespace

class AccessibleWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QString previousFolder;
    std::map<QString, Checked> checked; // by title
    std::map<QString, QStringList> openedBy;
    std::set<QString> mainFaults;

    void Record(const Checked& c, const char* command) {
        Checked& kept = checked[c.title];
        kept.title = c.title;
        kept.stops = std::max(kept.stops, c.stops);
        for (const QString& f : c.faults)
            if (!kept.faults.contains(f)) kept.faults << f;
        openedBy[c.title] << QString::fromLatin1(command);
    }

    // Runs the command of `row` on a main window with three records, each of its dialogs
    // checked in place of its modal loop, and then each other window it left open.
    void RunChecked(const CommandSpec& row) {
        auto ws = std::make_unique<ScriptedWindowSystem>();
        WindowSystemInstall(ws.get());
        // Every file dialog names a fresh copy of a spreadsheet whose columns must be chosen.
        const QString sheet = folder.filePath(QStringLiteral("sheet-%1.csv").arg(row.id));
        QFile::remove(sheet);
        QVERIFY(QFile::copy(kSheet, sheet));
        for (int i = 0; i < 4; ++i) ws->FileNext(sheet.toStdString());
        {
            MainWindow window(ws.get());
            Document& doc = window.Doc();
            SettingsSetDefaults(doc.settings);
            for (const char* item : {"Lamp", "Camera", "Bicycle"})
                doc.anchor = ListInsert(doc.anchor, MakeItem(item), doc.settings.SortKeys);
            // Printer ports that are not there: a print job fails to open, and writes nothing.
            for (PortDevice& port : window.Ports().devices)
                port.path = folder.filePath(QStringLiteral("no-port")).toStdString();
            HelpSearchPathsSet({kLibrary});
            InitHelp(&window);
            window.show();
            QCoreApplication::postEvent(window.Client(), new QEvent(UM_CREATETABLE));
            QCoreApplication::sendPostedEvents(window.Client());
            QCoreApplication::sendPostedEvents(window.Client());
            const char* text = row.text ? row.text : row.tip;
            // The main window itself, with its table: its controls are named too.
            for (const QString& f : AccessibleNameFaults(&window))
                mainFaults.insert(QStringLiteral("main window: ") + f);
            DialogExecRunnerSet([&](QDialog& d) {
                Record(WindowCheck(&d), text);
                return d.result();
            });
            window.RunDirect(row.id);
            DialogExecRunnerSet(nullptr);
            QCoreApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &window && w->isVisible() && !w->windowTitle().isEmpty()) {
                    Record(WindowCheck(w), text);
                    w->close();
                }
            HelpDestroy();
            window.hide();
        }
        HelpSearchPathsSet({});
        WindowSystemInstall(nullptr);
    }

  private slots:
    void initTestCase() {
        previousFolder = QDir::currentPath();
        QVERIFY(folder.isValid());
        // Closing the main window writes "tav.cnf" to the current folder.
        QVERIFY(QDir::setCurrent(folder.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(previousFolder); }

    // A label names its control without changing what it draws, and the check finds a control
    // without a name, or one that a reader would only call by a number.
    void namesComeFromLabelsAndFaultsAreFound() {
        struct Case {
            const char* label;
            const char* spoken;
            bool buddy; // a label with "&" would draw it as a mnemonic underline
        } cases[] = {{"Item", "Item", true},
                     {"Office & garden", "Office  garden", false},
                     {"Ins &Policy #", "Ins Policy #", false},
                     {"Tom && Jerry", "Tom & Jerry", false}};
        for (const Case& c : cases) {
            QWidget window;
            auto* label = new QLabel(QString::fromLatin1(c.label), &window);
            auto* spin = new QSpinBox(&window);
            ControlLabelTie(label, spin, QStringLiteral("said after"));
            QCOMPARE(ControlAccessibleName(spin), QString::fromLatin1(c.spoken));
            QCOMPARE(spin->accessibleDescription(), QStringLiteral("said after"));
            QCOMPARE(label->buddy() == spin, c.buddy);
            QCOMPARE(label->text(), QString::fromLatin1(c.label));
            QVERIFY(AccessibleNameFaults(&window).isEmpty());
        }
        struct Fault {
            const char* name;
            bool fault;
        } names[] = {{"", true},         {"4", true},     {" 12.50 ", true}, {"1-2", true},
                     {"Group 1", false}, {"Year", false}, {"#", false}};
        for (const Fault& f : names) {
            QWidget window;
            auto* spin = new QSpinBox(&window);
            spin->setObjectName(QStringLiteral("705"));
            spin->setAccessibleName(QString::fromLatin1(f.name));
            // A hidden control, and one that passes its focus on, are not read.
            (new QSpinBox(&window))->hide();
            (new QLineEdit(&window))->setFocusProxy(spin);
            const QStringList faults = AccessibleNameFaults(&window);
            QCOMPARE(faults.size(), f.fault ? 1 : 0);
            if (f.fault) QVERIFY2(faults.front().startsWith("QSpinBox 705: "), f.name);
        }
    }

    void everyWindowACommandOpensIsNamedAndWalkedByTab() {
        for (const CommandSpec& row : CommandTable())
            if (row.run) RunChecked(row);

        // The table of what was checked, and every fault found.
        QStringList faults(mainFaults.begin(), mainFaults.end());
        for (const auto& [title, c] : checked) {
            qInfo("%-45s %3d tab stops  %s", qPrintable(title), c.stops,
                  qPrintable(openedBy[title].join(QStringLiteral(", "))));
            for (const QString& f : c.faults) faults << title + QStringLiteral(": ") + f;
        }
        // The walk found the windows at all: those every command table has today.
        for (const char* title :
             {"TAV/2 - Add Record", "TAV/2 - Change A Record", "TAV/2 - Find",
              "TAV/2 - Value of Assets", "TAV/2 - Display Setup", "TAV/2 - Sort Order Setup",
              "TAV/2 - Print Record Setup", "TAV/2 - Multimedia Setup",
              "TAV/2 - Import Data Comma Delimited", "TAV/2 - Import Data in Columnar Format",
              "TAV/2 - Export Data Comma Delimited", "TAV/2 - Export Data in Columnar Format",
              "TAV/2 - Spreadsheet Columns", "TAV/2 - Product Information",
              "TAV/2 - Telephone Support"})
            QVERIFY2(checked.count(QString::fromLatin1(title)), title);
        for (const QString& f : faults) qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), "a window above is not named or walked as it should be");
    }
};

QTEST_MAIN(AccessibleWindowsTest)
#include "AccessibleWindowsTest.moc"
