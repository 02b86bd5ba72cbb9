// The four import and export layout dialogs: their form, the spin fields, the clash and
// width messages, and the hand-over to the import and export.
#include "exchange/ui/LayoutDialog.h"

#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "exchange/FieldLayout.h"
#include "kit/ui/DialogTitleFit.h"
#include "kit/ui/Help.h"
#include "kit/ui/HelpViewer.h"
#include "support/DialogControls.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The compiler joins the two adjacent literals, so TAVIMO_TEST_DATA has to be a string literal.
// The help file is then found two levels above the test data folder.
const std::string kLibrary = TAVIMO_TEST_DATA "/../../resources/TAV.HLP";

// One row of expectations per dialog. The numbers serve as lookup keys for Control<>(), and id is
// also the dialog's objectName. firstWidth and lastWidth are read only where widths is true, so
// the comma forms can leave them 0.
struct Form {
    // Two ways to the same dialog: kind builds it directly through LayoutDialogCreate() for
    // inspection, while command runs the whole menu path, including what follows the dialog.
    LayoutDialogKind kind;
    void (*command)(CommandContext& ctx, QWidget* owner);
    int id;
    const char* title;
    bool widths;
    // action, help and cancel are button ids. panel is not a control: it is the number the help
    // viewer must report after Help is pressed.
    int action, help, panel, cancel;
    const char* actionText;
    // The highest position the arrows reach. It does not limit typing: the comma export stops at
    // 16 with the arrows, yet 17 can be typed.
    int positionOffered;
    int firstPosition, lastPosition, firstWidth, lastWidth; // ids of Item and Description
};

// clashesKeepTheDialogOpen_data() stores indexes into this table and loops to a fixed 4, so a row
// added here needs that bound raised too. Some tests also write button ids such as 814, 1625 and
// 1513 directly.
const Form kForms[] = {
    {LayoutDialogKind::ImportColumns, ImportColumnsCommand, 800,
     "TAV/2 - Import Data in Columnar Format", true, 814, 842, 2280, 843, "Import", 255, 801, 852,
     825, 853},
    {LayoutDialogKind::ImportComma, ImportCommaCommand, 1300, "TAV/2 - Import Data Comma Delimited",
     false, 1313, 1314, 2270, 1315, "Import", 255, 1301, 1322, 0, 0},
    {LayoutDialogKind::ExportColumns, ExportColumnsCommand, 1600,
     "TAV/2 - Export Data in Columnar Format", true, 1625, 1626, 2294, 1627, "Export", 255, 1601,
     1635, 1613, 1636},
    {LayoutDialogKind::ExportComma, ExportCommaCommand, 1500, "TAV/2 - Export Data Comma Delimited",
     false, 1513, 1514, 2292, 1515, "Export", 16, 1501, 1520, 0, 0},
};

// Keystrokes have to go to the line edit inside the spin box, which is a child widget, to count as
// typing in the field.
QLineEdit* Edit(LayoutSpin* spin) {
    return spin->findChild<QLineEdit*>();
}

// Selecting everything first makes the digits replace the 0 already there instead of joining it.
// Unlike stepBy(), this takes the path of a user's typing.
void Type(LayoutSpin* spin, const char* text) {
    Edit(spin)->selectAll();
    QTest::keyClicks(Edit(spin), QString::fromLatin1(text));
}

} // namespace

// Each behaviour test first hands a body to RunNext(), then calls Run(). The command opens its
// dialog, the body acts on it, and once the command returns the test checks stillOpen, the calls
// recorded in ws and the document's layout. RunNext() has to come first, because the command does
// not return until its dialog has been dealt with.
class LayoutDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDocument> t;
    // Points into *t and owns nothing, so it is valid only between init() and cleanup().
    ScriptedWindowSystem* ws = nullptr;
    // Returns a reference, so tests can plant values before a run as well as read what the dialog
    // stored.
    FieldLayout& Layout() { return t->doc.layout; }
    // Runs a File menu command as the dispatch does, without a main window to own the dialog.
    void Run(void (*command)(CommandContext&, QWidget*)) { command(t->ctx, nullptr); }
    // Runs the next dialog through `body` (the dialog is shown), then closes it if still up.
    int runs = 0;
    // Sampled after the body and before the runner returns, so it says something only after a
    // Run() whose dialog came up.
    bool stillOpen = false;
    // The body is copied into the runner because it is called later, from inside the command.
    // Whatever a test's body captures by reference has to live until Run() returns.
    void RunNext(std::function<void(LayoutDialog&)> body) {
        DialogExecRunnerSet([this, body](QDialog& d) {
            ++runs;
            d.show();
            // The cast is unchecked: the next dialog given to the runner has to be a LayoutDialog.
            // File dialogs and messages are observed through ws instead.
            body(static_cast<LayoutDialog&>(d));
            stillOpen = d.isVisible();
            return d.result();
        });
    }

  private slots:
    void init() {
        t = std::make_unique<TestDocument>();
        ws = &t->ws;
        runs = 0;
        // Something to export.
        t->doc.anchor = ListInsert(nullptr, MakeItem("Lamp", "L1"), t->doc.settings.SortKeys);
    }
    // The runner goes first because it holds this and a body that may refer to locals of the
    // finished test. ws is cleared before the document it points into is destroyed.
    void cleanup() {
        DialogExecRunnerSet(nullptr);
        ws = nullptr;
        t.reset();
    }

    void formOfEachDialog() {
        for (const Form& form : kForms) {
            // With no parent widget, the unique_ptr is the sole owner and the dialog is destroyed
            // at the end of each pass.
            std::unique_ptr<LayoutDialog> d(LayoutDialogCreate(t->ctx, form.kind, nullptr));
            QCOMPARE(d->objectName(), QString::number(form.id));
            QCOMPARE(d->windowTitle(), QString::fromLatin1(form.title));
            auto* action = Control<QPushButton>(d.get(), form.action);
            QVERIFY(action);
            QCOMPARE(action->text(), QString::fromLatin1(form.actionText));
            QCOMPARE(Control<QPushButton>(d.get(), form.help)->text(), QStringLiteral("Help"));
            QCOMPARE(Control<QPushButton>(d.get(), form.cancel)->text(), QStringLiteral("Cancel"));
            // Comparing pointers ties an id to a field index. Only the two ends are checked, as
            // the ids do not run on evenly: 801 to 852 covers just 16 fields.
            QVERIFY(Control<LayoutSpin>(d.get(), form.firstPosition) == d->PositionSpin(0));
            QVERIFY(Control<LayoutSpin>(d.get(), form.lastPosition) == d->PositionSpin(15));
            QCOMPARE(d->findChildren<LayoutSpin*>().size(), form.widths ? 32 : 16);
            if (form.widths) {
                QVERIFY(Control<LayoutSpin>(d.get(), form.firstWidth) == d->WidthSpin(0));
                QVERIFY(Control<LayoutSpin>(d.get(), form.lastWidth) == d->WidthSpin(15));
            }
            QStringList labels;
            for (QLabel* l : d->findChildren<QLabel*>()) labels << l->text();
            QVERIFY(labels.contains(QStringLiteral("Field")));
            QVERIFY(labels.contains(QStringLiteral("Column")));
            QCOMPARE(labels.contains(QStringLiteral("Width")), form.widths);
            // The two export forms shorten the label to "City St Zip" and the two imports spell it
            // out. Checking both texts also shows that neither form carries the other's wording.
            const bool exporting = form.id == 1600 || form.id == 1500;
            QCOMPARE(labels.contains(QStringLiteral("City St Zip")), exporting);
            QCOMPARE(labels.contains(QStringLiteral("City State Zip")), !exporting);
            QCOMPARE(labels.contains(QStringLiteral("Place Bought")), form.id == 1300);

            // Every spin field at 0; arrows offer 0 to the listed maximum; digits typed are
            // taken as they are.
            for (LayoutSpin* s : d->findChildren<LayoutSpin*>()) QCOMPARE(s->Shown(), 0);
            LayoutSpin* item = d->PositionSpin(0);
            // Stepping down from 0 must stay at 0 rather than wrap round to the maximum.
            item->stepBy(-1);
            QCOMPARE(item->Shown(), 0);
            // A step far beyond the range stops at the top, so from 0 it lands on 255, or on 16
            // for the comma export.
            item->stepBy(1000);
            QCOMPARE(item->Shown(), form.positionOffered);
            if (form.widths) {
                // Pairs of field index and highest width the arrows offer: field 0 stops at 32,
                // field 10 at 6 and field 15 at 255.
                const int offered[3][2] = {{0, 32}, {10, 6}, {15, 255}};
                for (const auto& [field, max] : offered) {
                    d->WidthSpin(field)->stepBy(1000);
                    QCOMPARE(d->WidthSpin(field)->Shown(), max);
                }
                // 300 lies above the 255 the arrows offer for this field, and must be kept as
                // typed rather than cut down.
                Type(d->WidthSpin(15), "300");
                QCOMPARE(d->WidthSpin(15)->Shown(), 300);
            }
            // An emptied field counts as 0, the same as one never filled in.
            Edit(d->PositionSpin(1))->clear();
            QCOMPARE(d->PositionSpin(1)->Shown(), 0);

            // Tab goes down the position column, then the widths, then the buttons.
            d->show();
            // Qt reports a focus widget only for an active window, so the Tab walk cannot start
            // before this.
            QApplication::setActiveWindow(d.get());
            QVERIFY(QTest::qWaitForWindowActive(d.get()));
            QList<QWidget*> order;
            for (int f = 0; f < 16; ++f) order << d->PositionSpin(f);
            if (form.widths)
                for (int f = 0; f < 16; ++f) order << d->WidthSpin(f);
            // The first spin field is listed again at the end to prove that Tab wraps round. That
            // makes 36 entries with widths (16 + 16 + 3 + 1) and 20 without.
            order << Control<QWidget>(d.get(), form.action) << Control<QWidget>(d.get(), form.help)
                  << Control<QWidget>(d.get(), form.cancel) << d->PositionSpin(0);
            QCOMPARE(QApplication::focusWidget(), order[0]);
            for (int i = 1; i < order.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), order[i]);
            }

            // Wide enough for the window frame to show the whole title.
            QVERIFY2(d->width() >= DialogTitleWidth(d.get()), form.title);
        }
    }

    void opensAtZeroEvenAfterOtherValues() {
        RunNext([](LayoutDialog& d) {
            d.PositionSpin(0)->setValue(3);
            d.WidthSpin(0)->setValue(9);
            QTest::mouseClick(Control<QPushButton>(&d, 1625),
                              Qt::LeftButton); // file dialog: Cancel
        });
        Run(ExportColumnsCommand);
        // No file was chosen, yet the 3 is in the document: the layout is stored before the file
        // dialog is answered. This also proves there was a value the second dialog could have
        // shown.
        QCOMPARE(Layout().position[0], 3);
        // Starts false and turns true only inside the body, so the test also fails if the second
        // dialog never appears.
        bool zero = false;
        RunNext([&](LayoutDialog& d) {
            zero = true;
            for (LayoutSpin* s : d.findChildren<LayoutSpin*>()) zero = zero && s->Shown() == 0;
        });
        Run(ExportColumnsCommand);
        QVERIFY(zero);
    }

    // Qt Test runs the slot of the same name once per row, here 12 times: three cases for each of
    // the four forms. In {1, 2, 2, 3, 3} Price Paid clashes with Serial Number at 2, and the later
    // pair at 3 goes unreported. In {1, 1, 1} both later fields are reported against Item.
    void clashesKeepTheDialogOpen_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QStringList>("messages");
        const QString sameAs = QStringLiteral(" cannot be located at the same position as ");
        for (int f = 0; f < 4; ++f) {
            const QByteArray n = QByteArray::number(kForms[f].id);
            QTest::newRow(n + " two at 3")
                << f << QList<int>{3, 3} << QStringList{"Serial Number" + sameAs + "Item."};
            QTest::newRow(n + " three at 1")
                << f << QList<int>{1, 1, 1}
                << QStringList{"Serial Number" + sameAs + "Item.", "Price Paid" + sameAs + "Item."};
            QTest::newRow(n + " first clashing field only")
                << f << QList<int>{1, 2, 2, 3, 3}
                << QStringList{"Price Paid" + sameAs + "Serial Number."};
        }
    }
    // Fields that are not typed stay at 0 and must not clash with each other: with {3, 3} the
    // other 14 fields share 0, yet one message is expected.
    void clashesKeepTheDialogOpen() {
        QFETCH(int, form);
        QFETCH(QList<int>, positions);
        QFETCH(QStringList, messages);
        const Form& f = kForms[form];
        RunNext([&](LayoutDialog& d) {
            for (int i = 0; i < positions.size(); ++i)
                Type(d.PositionSpin(i), QByteArray::number(positions[i]).constData());
            if (f.widths) Type(d.WidthSpin(15), "100"); // no width notice after a clash
            QTest::mouseClick(Control<QPushButton>(&d, f.action), Qt::LeftButton);
        });
        Run(f.command);
        QStringList shown;
        for (const std::string& m : ws->Messages()) shown << QString::fromStdString(m);
        QCOMPARE(shown, messages);
        // The texts were compared above; this checks their kind, one warning box for each message.
        QCOMPARE(ws->Of("warning").size(), size_t(messages.size()));
        QVERIFY(stillOpen);
        QVERIFY2(ws->Of("open").empty(), "no file dialog");
    }

    void widthNoticeThenImportGoesOn() {
        RunNext([](LayoutDialog& d) {
            Type(d.PositionSpin(15), "1");
            Type(d.WidthSpin(15), "100");
            QTest::mouseClick(Control<QPushButton>(&d, 814), Qt::LeftButton);
        });
        Run(ImportColumnsCommand);
        QCOMPARE(ws->Messages(),
                 std::vector<std::string>{"Description width will be truncated at 80 characters."});
        QCOMPARE(ws->Of("info").size(), size_t(1));
        // The typed 100 is stored as 80, so the import works with the shortened width the notice
        // announced.
        QCOMPARE(Layout().width[15], 80);
        QCOMPARE(ws->Of("open").size(), size_t(1)); // then the Import file dialog
        QCOMPARE(ws->Of("open")[0].text, std::string("Import"));
        QVERIFY(!stillOpen);
    }

    void escapeAndCancelCloseChangingNothing() {
        for (const Form& f : kForms) {
            for (const bool escape : {true, false}) {
                Layout() = FieldLayout{};
                // A marker the dialog does not show, since its fields open at 0. If closing wrote
                // the form back, this 7 would be overwritten.
                Layout().position[4] = 7;
                RunNext([&](LayoutDialog& d) {
                    Type(d.PositionSpin(0), "5");
                    // Escape is sent to the spin field, not the dialog, so the test also shows
                    // that the field lets the key through.
                    if (escape)
                        QTest::keyClick(d.PositionSpin(0), Qt::Key_Escape);
                    else
                        QTest::mouseClick(Control<QPushButton>(&d, f.cancel), Qt::LeftButton);
                });
                Run(f.command);
                QVERIFY(!stillOpen);
                QCOMPARE(Layout().position[0], 0); // untouched
                QCOMPARE(Layout().position[4], 7);
                // ws is renewed only in init(), so these lists cover all the passes so far, not
                // just the latest.
                QVERIFY(ws->Of("open").empty() && ws->Of("save").empty());
            }
        }
    }

    void exportWritesTheTypedLayout() {
        TempDir tmp("tavimo-layout-dialog");
        const std::string path = tmp.path() + "/out.csv";
        // A second record makes the order of lines visible: Desk is added after Lamp but is
        // written first.
        t->doc.anchor = ListInsert(t->doc.anchor, MakeItem("Desk", "D2"), t->doc.settings.SortKeys);
        RunNext([](LayoutDialog& d) {
            Type(d.PositionSpin(1), "1");   // Serial # first
            Type(d.PositionSpin(0), "2");   // then Item
            Type(d.PositionSpin(15), "17"); // beyond the 16 offered, typed: not written
            QTest::mouseClick(Control<QPushButton>(&d, 1513), Qt::LeftButton);
        });
        // The answer to the file dialog has to be queued before the command runs, as the dialog is
        // asked for inside it.
        ws->FileNext(path);
        Run(ExportCommaCommand);
        QVERIFY(!stillOpen);
        // Serial number at 1 and item at 2 give "D2,Desk". Each record, the last included, ends in
        // \n\r, in that order.
        QCOMPARE(ReadFile(path), std::string("D2,Desk\n\rL1,Lamp\n\r"));
    }

    void helpShowsTheDialogsPanel() {
        HelpSearchPathsSet({kLibrary});
        QWidget main;
        InitHelp(&main);
        for (const Form& f : kForms) {
            // 0 stands for "no viewer" and matches none of the expected panels, so a Help button
            // that does nothing fails the comparison.
            int shown = 0;
            RunNext([&](LayoutDialog& d) {
                QTest::mouseClick(Control<QPushButton>(&d, f.help), Qt::LeftButton);
                QVERIFY(d.isVisible());
                // The viewer belongs to the dialog while it is open.
                shown = HelpViewerLast() ? HelpViewerLast()->ShownPanel() : 0;
            });
            Run(f.command);
            QCOMPARE(shown, f.panel);
        }
        QVERIFY(ws->Messages().empty());
        HelpDestroy();
        HelpSearchPathsSet({});
    }

    // Pictures of the four dialogs for a person to look at.
    void screenshots() {
        // The folder may not exist yet, and saving a picture does not create it. Files are named
        // by form id, for example dialog-800.png.
        QDir().mkpath(QStringLiteral(TAVIMO_SHOTS));
        for (const Form& f : kForms) {
            std::unique_ptr<LayoutDialog> d(LayoutDialogCreate(t->ctx, f.kind, nullptr));
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            QVERIFY(d->grab().save(QStringLiteral(TAVIMO_SHOTS "/dialog-%1.png").arg(f.id)));
        }
    }
};

// Supplies main() with a QApplication. The .moc include below is needed because the Q_OBJECT class
// is defined in this source file rather than in a header.
QTEST_MAIN(LayoutDialogTest)
#include "LayoutDialogTest.moc"
