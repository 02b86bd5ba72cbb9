// The question of a spreadsheet import about the columns it does not know: its rows with the
// guesses, the order of ambiguous dates, Enter, Escape, Help, and what the import then reads.
#include "exchange/ui/SpreadsheetColumnsDialog.h"

#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "kit/ui/Help.h"
#include "kit/ui/HelpViewer.h"
#include "support/DialogControls.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const std::string kLibrary = TAVIMO_TEST_DATA "/../../resources/TAV.HLP";

// Every slashed date could be day first or month first.
constexpr char kSheet[] = "Name,Price,Purchase date,Room,Serial #\n"
                          "Camera,125.50,03/05/2021,Kitchen,x\n"
                          "Bike,80,04/06/2019,Garage,y\n";

// Gathers the text of every label whatever its place, so the tests check which texts appear but
// not where.
QStringList Texts(const QWidget* d) {
    QStringList out;
    for (const QLabel* l : d->findChildren<QLabel*>()) out << l->text();
    return out;
}

} // namespace

// Each test writes the sample sheet to a fresh folder and runs the real import command on it.
// Import() queues the path as the file dialog's answer and lets a script act on the columns
// dialog. Checks on the dialog belong in the script, checks on the records after Import() has
// returned.
class SpreadsheetColumnsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDocument> t;
    // Owns the folder that path points into, so the sheet can be read only until cleanup() resets
    // it.
    std::unique_ptr<TempDir> dir;
    std::string path;
    // Imports the sheet with `script` answering the question (shown first).
    void Import(std::function<void(SpreadsheetColumnsDialog&)> script) {
        DialogScriptSet<SpreadsheetColumnsDialog>([script](SpreadsheetColumnsDialog& d) {
            d.show();
            // QVERIFY returns from the lambda alone, so if the window never shows, the script is
            // skipped and Import() still carries on.
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            script(d);
        });
        // Has to be queued before the command, which asks for the file before it can read any
        // columns.
        t->ws.FileNext(path);
        ImportSpreadsheetCommand(t->ctx, nullptr);
        // Removes the script at once, as it may hold references to locals of the calling test.
        DialogScriptSet<SpreadsheetColumnsDialog>(nullptr);
    }
    QString Shown(const QWidget* d, int id) { return Control<QComboBox>(d, id)->currentText(); }

  private slots:
    // The record "Old" gives the cancel test something to find unchanged.
    void init() {
        t = std::make_unique<TestDocument>();
        dir = std::make_unique<TempDir>("tavimo-columns-dialog");
        path = dir->path() + "/mine.csv";
        WriteFile(path, kSheet);
        t->doc.anchor = ListInsert(nullptr, MakeItem("Old"), t->doc.settings.SortKeys);
    }
    void cleanup() {
        DialogExecRunnerSet(nullptr);
        t.reset();
        dir.reset();
    }

    void rowsShowTheColumnsTheirValuesAndTheGuesses() {
        // Set by the script and checked after the import, since the checks inside prove nothing if
        // the dialog never came up.
        bool ran = false;
        Import([&](SpreadsheetColumnsDialog& d) {
            ran = true;
            QCOMPARE(d.objectName(), QStringLiteral("3500"));
            QCOMPARE(d.windowTitle(), QStringLiteral("TAV/2 - Spreadsheet Columns"));
            const QStringList texts = Texts(&d);
            // Each row shows a column's header and its values from the sheet joined by commas, so
            // the two prices become "125.50, 80".
            for (const char* text : {"Name", "Price", "Purchase date", "Room", "Camera, Bike",
                                     "125.50, 80", "03/05/2021, 04/06/2019", "Kitchen, Garage"})
                QVERIFY2(texts.contains(QString::fromLatin1(text)), text);
            // The known column (Serial #) has no row.
            QVERIFY(!texts.contains(QStringLiteral("Serial #")));
            // Row ids count up from 3510 over the unknown columns only. Four of the five headers
            // need a row, which gives 3510 to 3513 and leaves 3514 unused.
            QCOMPARE(Shown(&d, 3510), QStringLiteral("Item"));
            QCOMPARE(Shown(&d, 3511), QStringLiteral("Cost (new)"));
            QCOMPARE(Shown(&d, 3512), QStringLiteral("Date (day, month, year)"));
            QCOMPARE(Shown(&d, 3513), QStringLiteral("Leave out"));
            QVERIFY(!ControlOf<QWidget>(&d, 3514));
            auto* list = Control<QComboBox>(&d, 3513);
            // The list offers every record field plus two further choices. A field's id is also
            // its index in the list, which the group name check and the later choice of Place rely
            // on.
            QCOMPARE(list->count(), kRecordFieldCount + 2);
            QCOMPARE(list->itemText(kFieldGroup1),
                     QString::fromLatin1(t->doc.settings.GroupNames[0]));
            // Every date could be read both ways: the order is asked, day first to begin with.
            auto* order = Control<QComboBox>(&d, kColumnsOrder);
            QVERIFY(order->isEnabled());
            QCOMPARE(order->currentText(), QStringLiteral("Day first"));
            QVERIFY(texts.contains(
                QStringLiteral("In dates such as 03/05/2021, the first number is the:")));
            // Tab does not follow the ids: 3504 comes straight after the rows, before 3501 to
            // 3503.
            QCOMPARE(TabOrder(&d),
                     (QStringList{"3510", "3511", "3512", "3513", "3504", "3501", "3502", "3503"}));
            QCOMPARE(Control<QPushButton>(&d, kColumnsImport)->text(), QStringLiteral("Import"));
            QVERIFY(Control<QPushButton>(&d, kColumnsImport)->isDefault());
            // The order is asked only while a column that needs it goes to the date.
            Control<QComboBox>(&d, 3512)->setCurrentIndex(Control<QComboBox>(&d, 3512)->count() -
                                                          1);
            QVERIFY(!order->isEnabled());
            Control<QComboBox>(&d, 3512)->setCurrentIndex(kColumnDate);
            QVERIFY(order->isEnabled());
            // The room goes to Place, the dates month first.
            list->setCurrentIndex(static_cast<int>(FieldId::Place));
            // Index 1 is "Month first", the reading that differs from the default and so shows in
            // the imported dates.
            order->setCurrentIndex(1);
            Press(&d, kColumnsImport);
        });
        QVERIFY(ran);
        // Bike is the second row of the sheet but the first record in the sorted list.
        InventoryRecord* bike = ListFirst(t->doc.anchor);
        QCOMPARE(QString::fromLatin1(RecordField(bike, FieldId::Item)), QStringLiteral("Bike"));
        QCOMPARE(QString::fromLatin1(RecordField(bike, FieldId::Place)), QStringLiteral("Garage"));
        QCOMPARE(QString::fromLatin1(RecordField(bike, FieldId::Cost)), QStringLiteral("80"));
        QCOMPARE(QString::fromLatin1(RecordField(bike, FieldId::Serial)), QStringLiteral("y"));
        // 04/06/2019 read month first is 6 April; read day first it would be 4 June. Day and month
        // together therefore prove that the chosen order was used.
        QCOMPARE(QString::fromLatin1(RecordField(bike, FieldId::Day)), QStringLiteral("6"));
        QCOMPARE(QString::fromLatin1(RecordField(bike, FieldId::Month)), QStringLiteral("Apr"));
        QCOMPARE(QString::fromLatin1(RecordField(bike, FieldId::Year)), QStringLiteral("2019"));
        QCOMPARE(t->ws.Messages(), std::vector<std::string>{"2 records were read."});

        // The next import of the same header starts from that choice; Enter takes it.
        Import([&](SpreadsheetColumnsDialog& d) {
            QCOMPARE(Shown(&d, 3513), QStringLiteral("Place"));
            QCOMPARE(Control<QComboBox>(&d, kColumnsOrder)->currentText(),
                     QStringLiteral("Month first"));
            // The key goes to whichever widget has the focus, not to the button, so this checks
            // Enter as a user would press it on opening the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        // Messages add up over both imports of this test, so two means that the second import
        // reported once as well.
        QCOMPARE(t->ws.Messages().size(), size_t{2});
        QCOMPARE(QString::fromLatin1(RecordField(ListFirst(t->doc.anchor), FieldId::Month)),
                 QStringLiteral("Apr"));
    }

    void escapeAndCancelImportNothing() {
        // Both ways out run on the same document, so the second pass also relies on the first
        // having left it alone.
        for (bool escape : {true, false}) {
            Import([&](SpreadsheetColumnsDialog& d) {
                if (escape)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                else
                    Press(&d, kColumnsCancel);
                QVERIFY(!d.isVisible());
            });
            QCOMPARE(QString::fromLatin1(RecordField(t->doc.anchor, FieldId::Item)),
                     QStringLiteral("Old"));
            // A finished import reports how many records it read, so an empty list shows that it
            // never got that far.
            QVERIFY(t->ws.Messages().empty());
            QVERIFY(!t->doc.importedUnsaved);
        }
    }

    void helpShowsTheDialogsPanel() {
        HelpSearchPathsSet({kLibrary});
        QWidget main;
        InitHelp(&main);
        int shown = 0;
        Import([&](SpreadsheetColumnsDialog& d) {
            Press(&d, kColumnsHelp);
            QVERIFY(d.isVisible());
            // Read while the dialog is still up. The value stays 0 if there is no viewer, and the
            // comparison after the import then fails.
            shown = HelpViewerLast() ? HelpViewerLast()->ShownPanel() : 0;
            // Gives the event loop a moment to finish painting before the picture is taken.
            QTest::qWait(50);
            QVERIFY(d.grab().save(QStringLiteral(TAVIMO_SHOTS "/spreadsheet-columns.png")));
        });
        QCOMPARE(shown, kColumnsHelpPanel);
        HelpDestroy();
        HelpSearchPathsSet({});
    }
};

QTEST_MAIN(SpreadsheetColumnsDialogTest)
#include "SpreadsheetColumnsDialogTest.moc"
