// The value-of-assets dialog: its labels and figures for the viewed group.
#include "views/ui/TotalsDialog.h"

#include "db/TestRecords.h"
#include "support/DialogControls.h"
#include "support/TestDocument.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Gives a marker text when the label does not exist, so the comparison fails with a readable
// message instead of reading through a null pointer.
QString Text(QDialog* d, int id) {
    auto* label = ControlOf<QLabel>(d, id);
    return label ? label->text() : QStringLiteral("<missing>");
}

} // namespace

// Qt Test runs init before and cleanup after each test slot, so each one starts with a new
// document.
class TotalsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDocument> t;

  private slots:
    void init() { t = std::make_unique<TestDocument>(); }
    void cleanup() {
        // The runner captures local variables of its test by reference, so it must not outlive
        // that test.
        DialogExecRunnerSet(nullptr);
        t.reset();
    }

    void showsTheTotalsOfTheViewedGroup() {
        Document& doc = t->doc;
        // Three pieces at 10.50 and 8 give 31.50 and 24.00. The record below adds 12345678.91 and
        // 1.00, hence 12345710.41 and 25.00.
        doc.anchor = ListInsert(doc.anchor, MakeRecord({{10, "3"}, {2, "10.50"}, {3, "8"}}),
                                t->doc.settings.SortKeys);
        doc.anchor = ListInsert(
            doc.anchor,
            MakeRecord({{10, "1"}, {2, "12345678.91"}, {3, "1"}, {kFieldGroup1 + 1, "1"}}),
            t->doc.settings.SortKeys);
        std::unique_ptr<QDialog> d(TotalsDialogCreate(t->ctx, nullptr));
        QCOMPARE(d->objectName(), QStringLiteral("900"));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Value of Assets"));
        QCOMPARE(Text(d.get(), 902), QStringLiteral("The following information is for group"));
        QCOMPARE(Text(d.get(), 901), QStringLiteral("All items in database"));
        QCOMPARE(Text(d.get(), 903), QStringLiteral("Cost (new)"));
        QCOMPARE(Text(d.get(), 905), QStringLiteral("Value (today)"));
        QCOMPARE(Text(d.get(), 909), QStringLiteral("Item count for group"));
        // Amounts are padded on the left to 12 characters, and the blanks are part of the label's
        // text.
        QCOMPARE(Text(d.get(), 908), QStringLiteral(" 12345710.41"));
        QCOMPARE(Text(d.get(), 906), QStringLiteral("       25.00"));
        // Counts records, not pieces: the quantities add up to 4.
        QCOMPARE(Text(d.get(), 910), QStringLiteral("2"));
        QVERIFY(Control<QLabel>(d.get(), 901)->alignment() & Qt::AlignHCenter);
        QVERIFY(Control<QLabel>(d.get(), 908)->alignment() & Qt::AlignRight);
        auto* ok = Control<QPushButton>(d.get(), 907);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());

        // GroupNames starts at group 1 while ViewFlags keeps index 0 for all records, so name 1
        // and flag 2 both mean group 2.
        strcpy(doc.settings.GroupNames[1], "Gar\x84ge"); // CP437 ä
        doc.settings.ViewFlags[0] = 0;
        doc.settings.ViewFlags[2] = 1;
        // The dialog is created again to take up the changed settings.
        d.reset(TotalsDialogCreate(t->ctx, nullptr));
        QCOMPARE(Text(d.get(), 901), QString::fromUtf8("Gar\xC3\xA4ge"));
        QCOMPARE(Text(d.get(), 908), QStringLiteral(" 12345678.91"));
        QCOMPARE(Text(d.get(), 910), QStringLiteral("1"));
    }

    void anEmptyDatabaseShowsZerosAndOkOrEscapeCloses() {
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
            QStringList figures;
            bool closed = false;
            // Takes the place of the dialog's own event loop: it reads the figures, presses the
            // key and returns the result to the command.
            DialogExecRunnerSet([&](QDialog& d) {
                figures << Text(&d, 908) << Text(&d, 906) << Text(&d, 910);
                // The dialog must be visible first, or `closed` would be true without the key
                // having done anything.
                d.show();
                QTest::keyClick(&d, Qt::Key(key));
                closed = !d.isVisible();
                return d.result();
            });
            ValueOfAssetsCommand(t->ctx, nullptr);
            QCOMPARE(figures, (QStringList{QStringLiteral("        0.00"),
                                           QStringLiteral("        0.00"), QStringLiteral("0")}));
            QVERIFY(closed);
        }
    }
};

QTEST_MAIN(TotalsDialogTest)
#include "TotalsDialogTest.moc"
