// The value-of-assets dialog: its labels and figures for the viewed group.
#include "views/ui/TotalsDialog.h"

#include "db/TestRecords.h"
#include "support/CurrentOrder.h"
#include "support/DialogControls.h"
#include "support/ScriptedWindowSystem.h"
#include "uikit/DialogOwner.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

QString Text(QDialog* d, int id) {
    auto* label = ControlOf<QLabel>(d, id);
    return label ? label->text() : QStringLiteral("<missing>");
}

} // namespace

class TotalsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedWindowSystem> ws;

  private slots:
    void init() {
        FreshState();
        ws = std::make_unique<ScriptedWindowSystem>();
    }
    void cleanup() {
        DialogExecRunnerSet(nullptr);
        ws.reset();
        AppStateReset();
    }

    void showsTheTotalsOfTheViewedGroup() {
        App().anchor = ListInsert(App().anchor, MakeRecord({{10, "3"}, {2, "10.50"}, {3, "8"}}));
        App().anchor = ListInsert(
            App().anchor,
            MakeRecord({{10, "1"}, {2, "12345678.91"}, {3, "1"}, {kFieldGroup1 + 1, "1"}}));
        std::unique_ptr<QDialog> d(TotalsDialogCreate(nullptr));
        QCOMPARE(d->objectName(), QStringLiteral("900"));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Value of Assets"));
        QCOMPARE(Text(d.get(), 902), QStringLiteral("The following information is for group"));
        QCOMPARE(Text(d.get(), 901), QStringLiteral("All items in database"));
        QCOMPARE(Text(d.get(), 903), QStringLiteral("Cost (new)"));
        QCOMPARE(Text(d.get(), 905), QStringLiteral("Value (today)"));
        QCOMPARE(Text(d.get(), 909), QStringLiteral("Item count for group"));
        QCOMPARE(Text(d.get(), 908), QStringLiteral(" 12345710.41"));
        QCOMPARE(Text(d.get(), 906), QStringLiteral("       25.00"));
        QCOMPARE(Text(d.get(), 910), QStringLiteral("2"));
        QVERIFY(Control<QLabel>(d.get(), 901)->alignment() & Qt::AlignHCenter);
        QVERIFY(Control<QLabel>(d.get(), 908)->alignment() & Qt::AlignRight);
        auto* ok = Control<QPushButton>(d.get(), 907);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());

        strcpy(CurrentSettings().GroupNames[1], "Gar\x84ge"); // CP437 ä
        CurrentSettings().ViewFlags[0] = 0;
        CurrentSettings().ViewFlags[2] = 1;
        d.reset(TotalsDialogCreate(nullptr));
        QCOMPARE(Text(d.get(), 901), QString::fromUtf8("Gar\xC3\xA4ge"));
        QCOMPARE(Text(d.get(), 908), QStringLiteral(" 12345678.91"));
        QCOMPARE(Text(d.get(), 910), QStringLiteral("1"));
    }

    void anEmptyDatabaseShowsZerosAndOkOrEscapeCloses() {
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
            QStringList figures;
            bool closed = false;
            DialogExecRunnerSet([&](QDialog& d) {
                figures << Text(&d, 908) << Text(&d, 906) << Text(&d, 910);
                d.show();
                QTest::keyClick(&d, Qt::Key(key));
                closed = !d.isVisible();
                return d.result();
            });
            ValueOfAssetsCommand(DialogOwner());
            QCOMPARE(figures, (QStringList{QStringLiteral("        0.00"),
                                           QStringLiteral("        0.00"), QStringLiteral("0")}));
            QVERIFY(closed);
        }
    }
};

QTEST_MAIN(TotalsDialogTest)
#include "TotalsDialogTest.moc"
