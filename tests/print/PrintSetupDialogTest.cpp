// The Print Record Setup dialog: its controls by id, opening from "tav.cnf", the wrap
// controls that follow Autowrap, typed entries, Accept, Cancel, Help and the command.
#include "print/ui/PrintSetupDialog.h"

#include "commands/CommandContext.h"
#include "settings/SetupDialogScene.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The two wrap column entries and the labels beside them, which are enabled and disabled together.
const int kWrapIds[6] = {1805, 1806, 1812, 1813, 1814, 1815};

QSpinBox* Spin(QDialog* d, int id) {
    return Control<QSpinBox>(d, id);
}

// True only if all six controls exist and are in the wanted state. A mixed state fails for both
// true and false, so asking for false is not the same as negating a check for true.
bool WrapEnabled(QDialog* d, bool wanted) {
    for (int id : kWrapIds) {
        QWidget* w = Control<QWidget>(d, id);
        if (!w || w->isEnabled() != wanted) return false;
    }
    return true;
}

// Replaces the text of a spin button that takes typed digits, as the user would.
void Type(QSpinBox* spin, const QString& text) {
    // The old text is deleted before typing, so refused keys leave the entry empty instead of
    // showing the former number.
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, text);
}

} // namespace

// Opening reads the settings from the global file when there is one, so a test that changes a
// setting in memory writes it out with GlobalFileFromCurrent before it creates the dialog. Accept
// then updates the document's settings and writes both the global file and the database's own
// file.
class PrintSetupDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SetupDialogScene> scene;
    // The dialog's context: the scene's document, the installed one, and its window system.
    std::unique_ptr<CommandContext> ctx;

  private slots:
    void init() {
        scene = std::make_unique<SetupDialogScene>();
        ctx = std::make_unique<CommandContext>(CommandContext{scene->doc, scene->ws});
    }
    void cleanup() {
        // The context is made from the scene's document and window system, so it is released
        // before them.
        ctx.reset();
        scene.reset();
    }

    // Tab runs row by row down the columns (line, then character column), then through the
    // page, the wrap, the ports (Printer after COM4) and the buttons.
    void tabGoesRowByRowThenDownTheRightSide() {
        scene->GlobalFileFromCurrent();
        std::unique_ptr<QDialog> d(PrintSetupDialogCreate(*ctx, scene->owner.get()));
        QStringList expected;
        // The two spin buttons of a row are 15 ids apart, so the order starts 2101, 2116, 2102,
        // 2117.
        for (int c = 0; c < kColumnIdCount; ++c)
            expected << QString::number(2101 + c) << QString::number(2116 + c);
        for (int id : {1816, 1804, 1802, 1803, 1805, 1806}) expected << QString::number(id);
        // The seven ports LPT1 to COM4 have the ids 1819 to 1825. Printer is 1829, out of
        // sequence, and so heads the next list, ahead of the three push buttons.
        for (int p = 0; p < 7; ++p) expected << QString::number(1819 + p);
        for (int id : {1829, 1826, 1827, 1828}) expected << QString::number(id);
        QCOMPARE(TabOrder(d.get()), expected);
    }

    void opensWithTheDefaultsItemAndInsCompanyAtColumnOne() {
        scene->GlobalFileFromCurrent();
        // Changed after the file was written, so the 63 expected below shows that the file wins
        // over memory.
        ctx->doc.settings.LinesPerPage = 5;
        std::unique_ptr<QDialog> d(PrintSetupDialogCreate(*ctx, scene->owner.get()));
        QCOMPARE(d->objectName(), QStringLiteral("1800"));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Print Record Setup"));
        const QList<int> lines = {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0};
        const QList<int> columns = {1, 20, 40, 1, 60, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        for (int c = 0; c < kColumnIdCount; ++c) {
            QSpinBox* line = Spin(d.get(), 2101 + c);
            QSpinBox* column = Spin(d.get(), 2116 + c);
            QVERIFY(line && column);
            QCOMPARE(line->value(), lines[c]);
            QCOMPARE(column->value(), columns[c]);
            QCOMPARE(line->maximum(), 20);
            QCOMPARE(column->minimum(), 1);
            QCOMPARE(column->maximum(), 132);
        }
        QCOMPARE(Spin(d.get(), 1816)->value(), 63);
        QCOMPARE(Spin(d.get(), 1804)->value(), 2);
        QCOMPARE(Spin(d.get(), 1805)->value(), 1);
        QCOMPARE(Spin(d.get(), 1806)->value(), 78);
        QCOMPARE(Control<QCheckBox>(d.get(), 1802)->text(), QStringLiteral("Print Labels At Top"));
        QVERIFY(Control<QCheckBox>(d.get(), 1802)->isChecked());
        QVERIFY(Control<QCheckBox>(d.get(), 1803)->isChecked());
        const QStringList ports = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
        for (int p = 0; p < 7; ++p) {
            QRadioButton* b = Control<QRadioButton>(d.get(), 1819 + p);
            QCOMPARE(b->text(), ports[p]);
            QCOMPARE(b->isChecked(), p == 0);
        }
        QCOMPARE(Control<QLabel>(d.get(), 1813)->text(), QStringLiteral("Leftmost"));
        QCOMPARE(Control<QLabel>(d.get(), 1815)->text(), QStringLiteral("Column"));
        QVERIFY(WrapEnabled(d.get(), true));
        QVERIFY(Control<QPushButton>(d.get(), 1826)->isDefault());

        // Accepting unchanged stores column 1 for Item and Ins Company, and the
        // Description's line again as the fifteenth number.
        Press(d.get(), 1826);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // Accept has to leave the same lines in both files.
        for (const std::string& path : {scene->Global(), scene->Own()}) {
            QCOMPARE(SetupDialogScene::Line(path, 4),
                     std::string("1 1 1 0 1 0 0 0 0 0 0 0 2 0 0 "));
            QCOMPARE(SetupDialogScene::Line(path, 5),
                     std::string("1 20 40 1 60 1 1 1 1 1 1 1 1 1 0 "));
            // The order is lines per page, lines between records, port, the two check boxes, then
            // the left and right wrap columns.
            QCOMPARE(SetupDialogScene::Line(path, 6), std::string("63 2 1 1 1 1 78"));
        }
    }

    void theWrapControlsFollowAutowrapAndCancelKeepsIt() {
        std::unique_ptr<QDialog> d(PrintSetupDialogCreate(*ctx, scene->owner.get()));
        d->show();
        QCheckBox* autowrap = Control<QCheckBox>(d.get(), 1803);
        autowrap->click();
        QVERIFY(WrapEnabled(d.get(), false));
        autowrap->click();
        QVERIFY(WrapEnabled(d.get(), true));
        // The third click leaves Autowrap off, so Cancel has a real change to drop. The setting
        // must still be 1 and no file of the database's own may appear.
        autowrap->click();
        Press(d.get(), 1827);
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(ctx->doc.settings.AutowrapDescription, 1);
        QVERIFY(!Exists(scene->Own()));
        // The new dialog is created before reset deletes the old one, so both exist for a moment
        // under the same owner.
        d.reset(PrintSetupDialogCreate(*ctx, scene->owner.get()));
        QVERIFY(Control<QCheckBox>(d.get(), 1803)->isChecked());

        // Stored off: the dialog opens with them disabled.
        ctx->doc.settings.AutowrapDescription = 0;
        // Puts the 0 into the file, since that is where the next dialog takes its state from.
        scene->GlobalFileFromCurrent();
        d.reset(PrintSetupDialogCreate(*ctx, scene->owner.get()));
        QVERIFY(!Control<QCheckBox>(d.get(), 1803)->isChecked());
        QVERIFY(WrapEnabled(d.get(), false));
    }

    void typedEntriesAreTakenAsTypedAndReadOnlyOnesRefuseTyping() {
        // No button stands for port 9, so none is checked. Accepting without a choice must keep
        // the 9 and not fall back to a first port.
        ctx->doc.settings.PrinterPort = 9;
        scene->GlobalFileFromCurrent();
        std::unique_ptr<QDialog> d(PrintSetupDialogCreate(*ctx, scene->owner.get()));
        d->show();
        for (QRadioButton* b : d->findChildren<QRadioButton*>()) QVERIFY(!b->isChecked());
        QSpinBox* item = Spin(d.get(), 2101);
        item->setFocus();
        item->selectAll();
        // The line entries refuse typed digits, so the value stays 1 even with all the text
        // selected. The arrow key still steps it to 2, and that is what Accept stores.
        QTest::keyClicks(item, "9");
        QCOMPARE(item->value(), 1);
        QTest::keyClick(item, Qt::Key_Up);
        QCOMPARE(item->value(), 2);
        // Typed numbers may go past the range of the arrows: 200 is stored although the list ends
        // at 132.
        Type(Spin(d.get(), 1816), "200");
        Type(Spin(d.get(), 1804), "x"); // refused: the entry stays empty
        QCOMPARE(Spin(d.get(), 1804)->cleanText(), QString());
        Type(Spin(d.get(), 1806), "90");
        Press(d.get(), 1826);
        const Settings& s = ctx->doc.settings;
        QCOMPARE(s.LinesPerPage, 200);
        // The entry was left empty, so the setting keeps its earlier value of 2.
        QCOMPARE(s.LinesBetweenRecords, 2);
        QCOMPARE(s.WrapRightColumn, 90);
        QCOMPARE(s.PrinterPort, 9);
        QCOMPARE(s.PrintLine[0], 2);

        // Reopened, the typed number shows as stored, and the arrows step back into the list.
        d.reset(PrintSetupDialogCreate(*ctx, scene->owner.get()));
        QSpinBox* perPage = Spin(d.get(), 1816);
        QCOMPARE(perPage->value(), 200);
        // Stepping up from 200 does not give 201: the value comes back to 132, the end of the
        // list.
        perPage->stepBy(1);
        QCOMPARE(perPage->value(), 132);
    }

    void thePrinterPortFollowsCom4() {
        // The button checked for each stored port; 0 and 9 check none.
        const int buttons[] = {1819, 1820, 1821, 1822, 1823, 1824, 1825, 1829};
        // Runs one past the valid ports at each end. For 0 and 9 the comparison below is false for
        // all eight buttons.
        for (int port = 0; port <= 9; ++port) {
            ctx->doc.settings.PrinterPort = port;
            scene->GlobalFileFromCurrent();
            std::unique_ptr<QDialog> d(PrintSetupDialogCreate(*ctx, scene->owner.get()));
            QRadioButton* printer = Control<QRadioButton>(d.get(), 1829);
            QVERIFY(printer);
            QCOMPARE(printer->text(), QStringLiteral("Printer"));
            for (int b = 0; b < 8; ++b)
                QVERIFY2(
                    Control<QRadioButton>(d.get(), buttons[b])->isChecked() == (b + 1 == port),
                    qPrintable(QStringLiteral("port %1, button %2").arg(port).arg(buttons[b])));
        }
        // Choosing Printer stores port 8 in both settings files; LPT1 afterwards stores 1.
        for (const auto& [button, port] : {std::pair{1829, 8}, std::pair{1819, 1}}) {
            // The file is not rewritten between the passes, so the second dialog opens with the
            // port 8 that the first one saved. Clicking LPT1 must therefore also clear Printer.
            std::unique_ptr<QDialog> d(PrintSetupDialogCreate(*ctx, scene->owner.get()));
            d->show();
            Control<QRadioButton>(d.get(), button)->click();
            Press(d.get(), 1826);
            QCOMPARE(ctx->doc.settings.PrinterPort, port);
            for (const std::string& path : {scene->Global(), scene->Own()})
                QCOMPARE(SetupDialogScene::Line(path, 6),
                         "63 2 " + std::to_string(port) + " 1 1 1 78");
        }
    }

    void helpStaysOpenAndTheCommandRunsTheDialogTopToBottom() {
        QStringList order;
        // The command runs its dialog itself and returns only when it is done, so the steps are
        // given beforehand as a runner. The tab order is copied out here because the dialog is not
        // at hand after the command returns.
        DialogExecRunnerSet([&](QDialog& d) {
            order = TabOrder(&d);
            // Help must not close the dialog, or the port choice and Accept that follow would have
            // no effect.
            Press(&d, 1828);
            Control<QRadioButton>(&d, 1825)->click();
            Press(&d, 1826);
            return d.result();
        });
        PrintingSetupCommand(*ctx, nullptr);
        // COM4 is the seventh port. The 7 shows that the choice made after Help was accepted.
        QCOMPARE(ctx->doc.settings.PrinterPort, 7);
        QCOMPARE(scene->ws.Of("help").size(), size_t(1));
        QCOMPARE(scene->ws.Of("help")[0].number, 2830);
        QStringList expected;
        for (int c = 0; c < kColumnIdCount; ++c)
            expected << QString::number(2101 + c) << QString::number(2116 + c);
        expected << "1816"
                 << "1804"
                 << "1802"
                 << "1803"
                 << "1805"
                 << "1806";
        // Printer is not part of this run of ids and follows it as 1829, before Accept, Cancel and
        // Help.
        for (int p = 1819; p <= 1825; ++p) expected << QString::number(p);
        expected << "1829"
                 << "1826"
                 << "1827"
                 << "1828";
        QCOMPARE(order, expected);
    }
};

QTEST_MAIN(PrintSetupDialogTest)
#include "PrintSetupDialogTest.moc"
