// The Display Setup dialog: its controls by id, opening from "tav.cnf", the position check on
// Accept, the refill that keeps the highlighted row, Cancel, Help and the command.
#include "settings/ui/DisplaySetupDialog.h"

#include "settings/SetupDialogScene.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cstring>

namespace {

// The index is that of the view flag, 0 for All and 1 to 5 for the groups. The ids do not rise
// with the groups (Group 5 is 624), so they have to be looked up here, not computed.
const int kViewIds[6] = {605, 622, 623, 625, 626, 624}; // All, Group 1 .. Group 5

// Types each character as a key press carrying its text, as a keyboard layout would.
void TypeText(QWidget* w, const QString& text) {
    // The key code is 0 because a character such as the euro sign has no key of its own; the line
    // edit goes by the event's text. The event is sent straight to the widget, so focus does not
    // matter.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Column c has the control id 301 + c, so the fourteen columns take 301 to 314.
QSpinBox* Spin(QDialog* d, int column) {
    return Control<QSpinBox>(d, 301 + column);
}

} // namespace

// Each test works on a fresh scene. The dialogs are locals of the test and so are destroyed before
// cleanup drops the scene whose context and owner they were given.
class DisplaySetupDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SetupDialogScene> scene;

  private slots:
    void init() { scene = std::make_unique<SetupDialogScene>(); }
    void cleanup() { scene.reset(); }

    void opensWithTheSettingsOfTavCnf() {
        Settings& s = scene->doc.settings;
        s.DisplaySequence[static_cast<int>(ColumnId::Description)] = 16;
        s.DisplaySequence[static_cast<int>(ColumnId::Place)] = 21; // no such entry: shows 0
        strcpy(s.GroupNames[4], "Garden");
        s.ViewFlags[0] = 0;
        s.ViewFlags[5] = 1;
        s.FontFlags[1] = 0;
        s.FontFlags[2] = 1;
        scene->GlobalFileFromCurrent();
        // Changed in memory after the file was written. The dialog must still show 1 for this
        // column, which proves that opening reads the file again.
        s.DisplaySequence[0] = 9;
        std::unique_ptr<QDialog> d(DisplaySetupDialogCreate(scene->ctx, scene->owner.get()));
        QCOMPARE(d->objectName(), QStringLiteral("300"));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Display Setup"));

        // The last entry is Description at 16, the highest position offered and so kept, while the
        // 21 given to Place is out of range and reads 0.
        const QList<int> shown = {1, 2, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 16};
        for (int c = 0; c < kColumnIdCount; ++c) {
            QSpinBox* spin = Spin(d.get(), c);
            QVERIFY(spin);
            QCOMPARE(spin->value(), shown[c]);
            QCOMPARE(spin->minimum(), 0);
            QCOMPARE(spin->maximum(), 16);
        }
        // Read-only: typing does not change the shown entry; the arrow keys do.
        QSpinBox* item = Spin(d.get(), 0);
        item->setFocus();
        // With the text selected, a typed 7 would replace it if the field took typing, so an
        // unchanged value is real proof.
        item->selectAll();
        QTest::keyClicks(item, "7");
        QCOMPARE(item->value(), 1);
        QTest::keyClick(item, Qt::Key_Up);
        QCOMPARE(item->value(), 2);

        // The five names have the ids 616 to 619 and then 621, because 620 is the Cancel button.
        QCOMPARE(Control<QLineEdit>(d.get(), 616)->text(), QStringLiteral("Group 1 not used"));
        QCOMPARE(Control<QLineEdit>(d.get(), 621)->text(), QStringLiteral("Garden"));
        const QStringList views = {"All",     "Group 1", "Group 2",
                                   "Group 3", "Group 4", "Group 5 (Garden)"};
        for (int v = 0; v < 6; ++v) {
            QRadioButton* b = Control<QRadioButton>(d.get(), kViewIds[v]);
            QCOMPARE(b->text(), views[v]);
            QCOMPARE(b->isChecked(), v == 5);
        }
        // A group's button follows its name as it is typed.
        struct Typed {
            int nameId, viewId;
            const char* name;
            const char* label;
        };
        // The cases run in order on the same dialog, each replacing the name left before. An
        // ampersand is doubled in the label because Qt reads a single one as the mark of a
        // shortcut key. An empty name and the default "Group 5 not used" both give the plain
        // label.
        for (const Typed& t :
             {Typed{616, 622, "Living room", "Group 1 (Living room)"},
              Typed{616, 622, "Tom & Jerry", "Group 1 (Tom && Jerry)"},
              Typed{621, 624, "", "Group 5"}, Typed{621, 624, "Group 5 not used", "Group 5"}}) {
            QLineEdit* name = Control<QLineEdit>(d.get(), t.nameId);
            name->selectAll();
            QTest::keyClicks(name, QString::fromLatin1(t.name));
            // An empty name types nothing, so the selected old text has to be deleted by a key of
            // its own.
            if (!*t.name) QTest::keyClick(name, Qt::Key_Delete);
            QCOMPARE(Control<QRadioButton>(d.get(), t.viewId)->text(),
                     QString::fromLatin1(t.label));
        }
        // Follows the font flags set above: FontFlags[2] belongs to button 319.
        QVERIFY(Control<QRadioButton>(d.get(), 319)->isChecked());
        QVERIFY(!Control<QRadioButton>(d.get(), 318)->isChecked());
        QCOMPARE(Control<QRadioButton>(d.get(), 317)->text(), QStringLiteral("Small"));
        QVERIFY(Control<QPushButton>(d.get(), 610)->isDefault());
        QCOMPARE(Control<QPushButton>(d.get(), 620)->text(), QStringLiteral("Cancel"));
        QCOMPARE(Control<QPushButton>(d.get(), 640)->text(), QStringLiteral("Help"));
        QStringList boxes;
        for (QGroupBox* box : d->findChildren<QGroupBox*>()) boxes << box->title();
        QCOMPARE(boxes, (QStringList{"Display Sequence", "Printing / Viewing Categories",
                                     "Group to View", "Font Size"}));
    }

    // Two entries are changed, the clashing position and a font that would be valid alone, to show
    // that a refusal stores neither.
    void aClashIsRefusedAndTheDialogStaysOpenThenCancelChangesNothing() {
        scene->Load({{"A", ""}, {"B", ""}});
        scene->GlobalFileFromCurrent();
        const std::string before = ReadFile(scene->Global());
        std::unique_ptr<QDialog> d(DisplaySetupDialogCreate(scene->ctx, scene->owner.get()));
        // Without this the dialog would count as hidden from the start, and the check that it
        // stays open could not pass.
        d->show();
        Spin(d.get(), 1)->setValue(1); // Serial # onto Item
        Control<QRadioButton>(d.get(), 319)->click();
        Press(d.get(), 610);
        QCOMPARE(scene->ws.Messages(),
                 (std::vector<std::string>{
                     "Serial Number cannot be located at the same position as Item."}));
        QVERIFY(d->isVisible());
        QCOMPARE(Spin(d.get(), 1)->value(), 1); // the entries stay for correction
        // The spin button shows 1 while the settings still hold 2: entries reach the settings only
        // through an accepted form.
        QCOMPARE(scene->doc.settings.DisplaySequence[1], 2);
        Press(d.get(), 620);
        QVERIFY(!d->isVisible());
        QCOMPARE(scene->doc.settings.DisplaySequence[1], 2);
        QCOMPARE(scene->doc.settings.FontFlags[2], 0);
        // The global file is unchanged byte for byte, and the document's own file was never
        // created.
        QCOMPARE(ReadFile(scene->Global()), before);
        QVERIFY(!Exists(scene->Own()));
    }

    // Position 0 hides a column, and Date may share a position with another column, so this layout
    // passes the check that refuses Serial Number on Item.
    void acceptStoresWritesAndRefillsKeepingTheHighlightedRow() {
        scene->Load({{"A", "s1"}, {"B", "s2"}, {"C", "s3"}, {"D", "s4"}});
        scene->TableSelect(2);
        std::unique_ptr<QDialog> d(DisplaySetupDialogCreate(scene->ctx, scene->owner.get()));
        // Serial # first, Item hidden, Date beside Serial # at 1.
        Spin(d.get(), 0)->setValue(0);
        Spin(d.get(), 1)->setValue(1);
        Spin(d.get(), 4)->setValue(1);
        QLineEdit* name = Control<QLineEdit>(d.get(), 617);
        name->clear();
        TypeText(name, QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC") + QString(40, 'x'));
        // Of the 46 characters typed, the euro sign is dropped and the limit of 32 cuts the rest:
        // "Café " takes 5, which leaves room for 27 x.
        QCOMPARE(name->text().size(), 32); // the euro sign has no CP437 byte: refused
        QVERIFY(name->text().startsWith(QString::fromUtf8("Caf\xC3\xA9 x")));
        Control<QLineEdit>(d.get(), 618)->clear();
        Control<QRadioButton>(d.get(), 317)->click();
        Press(d.get(), 610);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(scene->ws.Messages().empty());

        QCOMPARE(scene->TableSelection(), 2);
        // Row 2 is still record C, and its text now begins with the serial number because Item is
        // hidden.
        QVERIFY(scene->Row(2).startsWith(QStringLiteral("s3  ")));
        QCOMPARE(scene->table->font().pointSize(), 8);
        // Accept writes the same values to both files, so each line is checked in each.
        for (const std::string& path : {scene->Global(), scene->Own()}) {
            // The 4 is at index 9 in the dialog but at index 10 here, because the file puts
            // Manufacturer before Quantity and Warranty.
            QCOMPARE(SetupDialogScene::Line(path, 2), std::string("0 1 0 0 1 0 0 0 0 0 4 0 0 0"));
            // The first six numbers are the view flags, here All, and the last three the font
            // flags, here Small.
            QCOMPARE(SetupDialogScene::Line(path, 3), std::string("1 0 0 0 0 0 1 1 2 3 1 0 0"));
            // The name is written in code page 437, where é is the single byte 0x82.
            QCOMPARE(SetupDialogScene::Line(path, 9), "Caf\x82 " + std::string(27, 'x'));
            QCOMPARE(SetupDialogScene::Line(path, 10), std::string(""));
        }
    }

    // The current row is set by creating the dialog, before anything is accepted, so the refill
    // after Accept can return to it.
    void openingTakesTheHighlightedRowForTheRefill() {
        scene->Load({{"A", "s1"}, {"B", "s2"}, {"C", "s3"}, {"D", "s4"}});
        scene->TableSelect(2);
        std::unique_ptr<QDialog> d(DisplaySetupDialogCreate(scene->ctx, scene->owner.get()));
        QCOMPARE(scene->doc.currentRow, 2);
        // No highlighted row: the row count, so the refill highlights the first row.
        scene->table->selectionModel()->clearSelection();
        std::unique_ptr<QDialog> again(DisplaySetupDialogCreate(scene->ctx, scene->owner.get()));
        // Four records have the rows 0 to 3, so 4 matches none of them.
        QCOMPARE(scene->doc.currentRow, 4);
    }

    void choosingAGroupShowsOnlyItsMembers() {
        // Three records with the same item differ only in their group 3 flag. Two are members,
        // hence the two rows at the end.
        for (const char* flags : {"1", "0", "1"})
            scene->doc.anchor =
                ListInsert(scene->doc.anchor, MakeRecord({{0, "x"}, {kFieldGroup1 + 2, flags}}),
                           scene->doc.settings.SortKeys);
        // Fills the table with all three records first, so the later count shows that Accept
        // refilled it.
        TableUpdate(scene->ctx);
        std::unique_ptr<QDialog> d(DisplaySetupDialogCreate(scene->ctx, scene->owner.get()));
        Control<QRadioButton>(d.get(), 625)->click(); // Group 3
        Press(d.get(), 610);
        QCOMPARE(SetupDialogScene::Line(scene->Global(), 3),
                 std::string("0 0 0 1 0 0 1 1 2 3 0 1 0"));
        QCOMPARE(scene->table->model()->rowCount(), 2);
    }

    void helpStaysOpenAndTheCommandRunsTheDialogTopToBottom() {
        QStringList order;
        // The runner takes the place of the modal loop: the command hands it the dialog, it
        // presses the buttons, and it returns the result as exec would. Help is pressed before the
        // change and Accept, so a dialog that closed on Help would not get through the rest as
        // expected.
        DialogExecRunnerSet([&](QDialog& d) {
            order = TabOrder(&d);
            Press(&d, 640);
            Spin(&d, 13)->setValue(5);
            Press(&d, 610);
            return d.result();
        });
        DisplaySetupCommand(scene->ctx, nullptr);
        QCOMPARE(scene->doc.settings.DisplaySequence[13], 5);
        QCOMPARE(scene->ws.Of("help").size(), size_t(1));
        QCOMPARE(scene->ws.Of("help")[0].number, 2820);
        // The order follows the layout, not the numbers: positions, group names, views in the
        // order of kViewIds, font sizes, then the three buttons.
        QStringList expected;
        for (int id = 301; id <= 314; ++id) expected << QString::number(id);
        expected << "616"
                 << "617"
                 << "618"
                 << "619"
                 << "621";
        for (int id : kViewIds) expected << QString::number(id);
        expected << "317"
                 << "318"
                 << "319"
                 << "610"
                 << "620"
                 << "640";
        QCOMPARE(order, expected);
    }
};

QTEST_MAIN(DisplaySetupDialogTest)
#include "DisplaySetupDialogTest.moc"
