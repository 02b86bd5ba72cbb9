// The Sort Order Setup dialog: its buttons by id, opening from "tav.cnf", Accept, Cancel and
// Help, and the command that runs it.
#include "settings/ui/SortOrderSetupDialog.h"

#include "settings/SetupDialogScene.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Ids of the buttons of SortKey 1 .. 12 in the primary, secondary and tertiary column.
const int kIds[12][3] = {
    {1401, 1412, 1423}, {1402, 1413, 1424}, {1403, 1414, 1425}, {1404, 1415, 1426},
    {1405, 1416, 1427}, {1406, 1417, 1428}, {1437, 1438, 1439}, {1407, 1418, 1429},
    {1408, 1419, 1430}, {1409, 1420, 1431}, {1410, 1421, 1432}, {1411, 1422, 1433},
};

// The checked key of each column, 0 for none.
QList<int> Checked(QDialog* d) {
    // Rows of kIds start at 0 and keys at 1, so a hit in row k is reported as k + 1: a checked
    // 1413 (row 1, column 1) makes the second entry 2. Were two buttons of one column checked, the
    // later row would win.
    QList<int> keys;
    for (int column = 0; column < 3; ++column) {
        int key = 0;
        for (int k = 0; k < 12; ++k)
            if (Control<QRadioButton>(d, kIds[k][column])->isChecked()) key = k + 1;
        keys << key;
    }
    return keys;
}

} // namespace

// Qt Test calls init before and cleanup after each test slot, so no keys, files or recorded events
// carry over from one test to the next. Each test's dialog is destroyed when its slot returns,
// before cleanup destroys the scene whose `owner` is the dialog's parent; the other way round, the
// parent would already have deleted the dialog.
class SortOrderSetupDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SetupDialogScene> scene;

  private slots:
    void init() { scene = std::make_unique<SetupDialogScene>(); }
    void cleanup() { scene.reset(); }

    void opensWithTheKeysOfTavCnfAndTheButtonsOfTheirIds() {
        scene->doc.settings.SortKeys[0] = 10;
        scene->doc.settings.SortKeys[1] = 11;
        scene->doc.settings.SortKeys[2] = 0;
        scene->GlobalFileFromCurrent();
        // Changed after the file was written, so that memory says 1 and the file 10. The 10
        // expected below shows that opening goes by the file.
        scene->doc.settings.SortKeys[0] = 1;
        std::unique_ptr<QDialog> d(SortOrderSetupDialogCreate(scene->ctx, scene->owner.get()));
        QCOMPARE(d->objectName(), QStringLiteral("1400"));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Sort Order Setup"));
        QCOMPARE(d->parentWidget(), scene->owner.get());
        // Key 10 is button 1409 in the first column and key 11 is button 1421 in the second; 0 has
        // no button, so the third column stays unchecked.
        QCOMPARE(Checked(d.get()), (QList<int>{10, 11, 0}));

        const QStringList labels = {"Item",          "Serial #",       "Cost (new)",
                                    "Value (today)", "Date Purchased", "Place Purchased",
                                    "Quantity",      "Warranty",       "Manufacturer",
                                    "Ins Policy #",  "Ins Company",    "Description"};
        const QStringList titles = {"Primary Key", "Secondary Key", "Tertiary Key"};
        for (int column = 0; column < 3; ++column) {
            for (int k = 0; k < 12; ++k) {
                QRadioButton* b = Control<QRadioButton>(d.get(), kIds[k][column]);
                QVERIFY(b);
                QCOMPARE(b->text(), labels[k]);
                // The group box must be the direct parent: for a parent of another class the cast
                // gives null, and the next check stops the test before the title is read.
                auto* box = qobject_cast<QGroupBox*>(b->parentWidget());
                QVERIFY(box);
                QCOMPARE(box->title(), titles[column]);
            }
        }
        // 12 keys in 3 columns make 36, so a radio button beyond the table of ids would show here.
        QCOMPARE(d->findChildren<QRadioButton*>().size(), 36);
        QVERIFY(Control<QPushButton>(d.get(), 1434)->isDefault());
        QCOMPARE(Control<QPushButton>(d.get(), 1434)->text(), QStringLiteral("Accept"));
        QCOMPARE(Control<QPushButton>(d.get(), 1435)->text(), QStringLiteral("Cancel"));
        QCOMPARE(Control<QPushButton>(d.get(), 1436)->text(), QStringLiteral("Help"));
        QVERIFY(!(d->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void choosingAButtonClearsOnlyItsOwnColumn() {
        std::unique_ptr<QDialog> d(SortOrderSetupDialogCreate(scene->ctx, scene->owner.get()));
        Control<QRadioButton>(d.get(), 1405)->click();
        // 1405 is key 5 of the first column. The other two columns still show 2 and 3, the keys
        // they opened with.
        QCOMPARE(Checked(d.get()), (QList<int>{5, 2, 3}));
        Control<QRadioButton>(d.get(), 1423)->click();
        // 1423 is key 1 of the third column, so only the last entry changes, from 3 to 1.
        QCOMPARE(Checked(d.get()), (QList<int>{5, 2, 1}));
    }

    void tabLandsOnEachColumnsCheckedButtonAndTheArrowsChoose() {
        scene->doc.settings.SortKeys[2] = 0;
        // Opening rereads the global file, so the cleared third key has to be written there first.
        scene->GlobalFileFromCurrent();
        std::unique_ptr<QDialog> d(SortOrderSetupDialogCreate(scene->ctx, scene->owner.get()));
        d->show();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // key clicks below are sent to that widget.
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        Control<QRadioButton>(d.get(), 1401)->setFocus(Qt::TabFocusReason);
        // An arrow key moves the focus within the column and checks the button it reaches: from
        // 1401 to 1402, which makes the first key 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("1402"));
        // Tab leaves the column at once instead of visiting 1403 and the rest, and lands on 1413,
        // the checked button for key 2 of the second column.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("1413"));
        // No key chosen in the third column: Tab lands on its first button, unchecked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("1423"));
        // The first 2 was chosen by the arrow key. The last entry is still 0, so focus alone does
        // not check a button.
        QCOMPARE(Checked(d.get()), (QList<int>{2, 2, 0}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("1413"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("1402"));
    }

    void acceptStoresTheKeysKeepsAKeyOutsideTheButtonsAndResorts() {
        // A key of 0 has no button, so the second column opens with nothing checked and Accept has
        // no choice to store for it.
        scene->doc.settings.SortKeys[1] = 0;
        scene->GlobalFileFromCurrent();
        // Each pair is an Item and its Serial #. The two orders are opposite (Apple, Bell, Cat by
        // Item; Cat, Bell, Apple by number), so a missing resort cannot go unnoticed.
        scene->Load({{"Cat", "1"}, {"Apple", "3"}, {"Bell", "2"}});
        std::unique_ptr<QDialog> d(SortOrderSetupDialogCreate(scene->ctx, scene->owner.get()));
        QCOMPARE(Checked(d.get()), (QList<int>{1, 0, 3}));
        Control<QRadioButton>(d.get(), 1402)->click(); // Serial # first
        Press(d.get(), 1434);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(scene->doc.settings.SortKeys[0], 2);
        QCOMPARE(scene->doc.settings.SortKeys[1], 0);
        QCOMPARE(scene->doc.settings.SortKeys[2], 3);
        QCOMPARE(Items(scene->doc.anchor), (std::vector<std::string>{"Cat", "Bell", "Apple"}));
        // The table is checked apart from the list, because it shows the new order only once it
        // has been filled again after the resort.
        QVERIFY(scene->Row(0).startsWith(QStringLiteral("Cat")));
        QVERIFY(scene->Row(2).startsWith(QStringLiteral("Apple")));
        // Both settings files must hold the same line. Its eighth to tenth numbers are the three
        // keys, here 2 0 3.
        for (const std::string& path : {scene->Global(), scene->Own()})
            QCOMPARE(SetupDialogScene::Line(path, 3), std::string("1 0 0 0 0 0 1 2 0 3 0 1 0"));
    }

    void cancelAndEscapeChangeNothingAndHelpStaysOpen() {
        scene->Load({{"B", ""}, {"A", ""}});
        // The first pass closes the dialog with the Cancel button, the second with Escape. Both
        // make a choice first, so there is something to discard.
        for (int way = 0; way < 2; ++way) {
            std::unique_ptr<QDialog> d(SortOrderSetupDialogCreate(scene->ctx, scene->owner.get()));
            d->show();
            Control<QRadioButton>(d.get(), 1402)->click();
            // Help is pressed once in each pass, which gives the two help events counted at the
            // end.
            Press(d.get(), 1436);
            QVERIFY(d->isVisible());
            if (way == 0)
                Press(d.get(), 1435);
            else
                QTest::keyClick(d.get(), Qt::Key_Escape);
            QCOMPARE(d->result(), int(QDialog::Rejected));
            QVERIFY(!d->isVisible());
        }
        // 1402 was clicked in both passes, yet the first key is still 1 and not 2.
        QCOMPARE(scene->doc.settings.SortKeys[0], 1);
        QVERIFY(!Exists(scene->Own()));
        QVERIFY(!Exists(scene->Global())); // opening only reads it
        const auto help = scene->ws.Of("help");
        QCOMPARE(help.size(), size_t(2));
        QCOMPARE(help[0].number, 2840);
    }

    void theCommandRunsTheDialogAndTabGoesColumnByColumn() {
        QStringList order;
        DialogExecRunnerSet([&](QDialog& d) {
            // Read inside the script, while the dialog exists. `order` is captured by reference,
            // so the checks after the command can still use it.
            order = TabOrder(&d);
            Control<QRadioButton>(&d, 1433)->click();
            Press(&d, 1434);
            return d.result();
        });
        SortOrderSetupCommand(scene->ctx, nullptr);
        // 1433 is the twelfth button of the third column, hence key 12.
        QCOMPARE(scene->doc.settings.SortKeys[2], 12);
        // The checked button of each column, then the push buttons.
        QCOMPARE(order.mid(order.size() - 3), (QStringList{"1434", "1435", "1436"}));
        QCOMPARE(order.first(), QStringLiteral("1401"));
        // 1411 ends the first column and 1412 begins the second; likewise 1422 and 1423 for the
        // next pair.
        QVERIFY(order.indexOf("1411") < order.indexOf("1412"));
        QVERIFY(order.indexOf("1422") < order.indexOf("1423"));
    }
};

// The Q_OBJECT class is defined in this source file, so the generated .moc has to be included
// after it; without it the class's meta-object would be missing at link time.
QTEST_MAIN(SortOrderSetupDialogTest)
#include "SortOrderSetupDialogTest.moc"
