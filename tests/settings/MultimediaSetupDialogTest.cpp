// The Multimedia Setup dialog: its fields filled from "tav.cnf", the Find buttons, the
// limits, and Accept (both settings files written) against Cancel (nothing changed).
#include "settings/ui/MultimediaSetupDialog.h"

#include "kit/ui/QtWindowSystem.h"

#include "db/TestRecords.h"
#include "settings/MediaSetup.h"
#include "support/DialogControls.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Path fields are multi-line controls and extensions single-line ones, so both types are tried. A
// wrong id gives "<missing>", which fails a comparison with a readable value instead of crashing.
QString Field(QDialog* d, int id) {
    if (auto* e = Control<QPlainTextEdit>(d, id)) return e->toPlainText();
    if (auto* e = Control<QLineEdit>(d, id)) return e->text();
    return QStringLiteral("<missing>");
}

void Click(QDialog* d, int id) {
    QTest::mouseClick(Control<QPushButton>(d, id), Qt::LeftButton);
}

} // namespace

// Qt Test runs init before and cleanup after each of the other private slots, so every test starts
// with a new document and an empty scratch folder as the working folder. Helpers have to stay
// outside the slots section, or they would be taken for tests.
class MultimediaSetupDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDocument> t;
    std::unique_ptr<TempDir> tmp;
    std::string oldCwd;

    // A "tav.cnf" in the current folder with this media directory and pair 2.
    void GlobalFile(const char* directory, const char* ext2, const char* player2) {
        Settings& s = t->doc.settings;
        SettingsSetDefaults(s);
        strcpy(s.MediaDirectory, directory);
        strcpy(s.Players[1].Extension, ext2);
        strcpy(s.Players[1].PlayerPath, player2);
        WriteFile("tav.cnf", SettingsFormat(s, ""));
        // Puts the document back to the defaults after writing, so a value seen later in the
        // dialog must have been read from the file.
        SettingsSetDefaults(s);
    }

  private slots:
    void init() {
        t = std::make_unique<TestDocument>();
        tmp = std::make_unique<TempDir>("tavimo-media-setup");
        char buffer[4096];
        oldCwd = getcwd(buffer, sizeof buffer) ? buffer : "/";
        QVERIFY(chdir(tmp->path().c_str()) == 0);
    }
    void cleanup() {
        // The runner outlives a single test, and one of them refers to local variables of its
        // test, so it is taken away here.
        DialogExecRunnerSet(nullptr);
        // The scratch folder is left before tmp removes it.
        QVERIFY(chdir(oldCwd.c_str()) == 0);
        tmp.reset();
        t.reset();
    }

    void opensWithWhatTavCnfHolds() {
        GlobalFile("/home/ann/pics", "jpg", "/usr/bin/eog");
        std::unique_ptr<QDialog> d(MultimediaSetupDialogCreate(t->ctx, nullptr));
        QCOMPARE(d->objectName(), QStringLiteral("2200"));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Multimedia Setup"));
        QCOMPARE(Field(d.get(), 2214), QStringLiteral("/home/ann/pics"));
        QCOMPARE(Field(d.get(), 2221), QStringLiteral("*"));
        QCOMPARE(Field(d.get(), 2241), QStringLiteral("xdg-open"));
        QCOMPARE(Field(d.get(), 2222), QStringLiteral("jpg"));
        QCOMPARE(Field(d.get(), 2242), QStringLiteral("/usr/bin/eog"));
        QCOMPARE(Field(d.get(), 2244), QString());
        QCOMPARE(Control<QLineEdit>(d.get(), 2224)->maxLength(), 32);
        QStringList labels;
        for (QLabel* l : d->findChildren<QLabel*>()) labels << l->text();
        QCOMPARE(labels.count(QStringLiteral("Multimedia Player")), 4);
        QVERIFY(labels.contains(QStringLiteral("Video File Directory")));
        QVERIFY(labels.contains(QStringLiteral("Full Pathname")));
        QVERIFY(labels.contains(QStringLiteral("Extension")));
        QCOMPARE(Control<QPushButton>(d.get(), 2217)->text(), QStringLiteral("Accept"));
        QVERIFY(Control<QPushButton>(d.get(), 2217)->isDefault());
        QCOMPARE(Control<QPushButton>(d.get(), 2218)->text(), QStringLiteral("Cancel"));
        QCOMPARE(Control<QPushButton>(d.get(), 2220)->text(), QStringLiteral("Help"));
        for (int id : {2216, 2231, 2232, 2233, 2234})
            QCOMPARE(Control<QPushButton>(d.get(), id)->text(), QStringLiteral("Find"));
        // Tab goes top to bottom, each row left to right.
        const int order[] = {2214, 2216, 2241, 2231, 2221, 2242, 2232, 2222, 2243,
                             2233, 2223, 2244, 2234, 2224, 2217, 2218, 2220};
        QWidget* w = Control(d.get(), 2214);
        for (size_t i = 1; i < std::size(order); ++i) {
            w = w->nextInFocusChain();
            // The chain also holds widgets that take no focus and inner parts of controls. A name
            // that is not a number converts to 0, so such a widget is passed over.
            while (w->focusPolicy() == Qt::NoFocus || !w->objectName().toInt())
                w = w->nextInFocusChain();
            QCOMPARE(w->objectName(), QString::number(order[i]));
        }
    }

    void acceptStoresTheFieldsAndWritesBothFiles() {
        GlobalFile("", "", "");
        t->doc.currentFileName = tmp->path() + "/house.tav";
        t->doc.settingsPath = tmp->path() + "/house.cnf";
        // Stands in for the dialog's own event loop: it fills the fields, presses Accept and hands
        // back the result as a user's session would.
        DialogExecRunnerSet([](QDialog& d) {
            // The text holds a tab, which is stored as a space: "/pics old".
            Control<QPlainTextEdit>(&d, 2214)->setPlainText(QStringLiteral("/pics\told"));
            // A program typed over two lines is stored with the break as a space.
            Control<QPlainTextEdit>(&d, 2242)->setPlainText(QStringLiteral("/usr/bin/\nfeh"));
            Control<QLineEdit>(&d, 2222)->setText(QStringLiteral("JPG"));
            Click(&d, 2217);
            return d.result();
        });
        PhotoViewingSetupCommand(t->ctx, nullptr);
        const Settings& s = t->doc.settings;
        QCOMPARE(std::string(s.MediaDirectory), std::string("/pics old"));
        QCOMPARE(std::string(s.Players[1].PlayerPath), std::string("/usr/bin/ feh"));
        QCOMPARE(std::string(s.Players[1].Extension), std::string("JPG"));
        // Built from the stored settings and the current file name, so one text checks both files:
        // tav.cnf in the working folder and the database's own house.cnf.
        const std::string expected = SettingsFormat(s, t->doc.currentFileName);
        QCOMPARE(ReadFile("tav.cnf"), expected);
        QCOMPARE(ReadFile(tmp->path() + "/house.cnf"), expected);
        QVERIFY(t->ws.Messages().empty());
    }

    void enterInAPathFieldPressesAcceptAndAddsNoLineBreak() {
        // Covers one field of each kind, the media folder and a player's program, since both are
        // multi-line controls in which Enter would normally break the line.
        for (const int field : {2214, 2242}) {
            // Written again on each pass, so the "/pics" accepted in the first one does not show
            // up in the second.
            GlobalFile("", "", "");
            QString typed;
            DialogExecRunnerSet([&](QDialog& d) {
                auto* edit = Control<QPlainTextEdit>(&d, field);
                d.show();
                edit->setFocus();
                QTest::keyClicks(edit, QStringLiteral("/pics"));
                // In a plain multi-line field these keys would add a line break. The text is read
                // right after them, so a break would show.
                for (Qt::KeyboardModifiers m : {Qt::ShiftModifier, Qt::KeypadModifier})
                    QTest::keyClick(edit, Qt::Key_Enter, m);
                typed = edit->toPlainText();
                // One of the keys above may already have accepted and closed the dialog, so Return
                // is sent only while it is still open.
                if (d.isVisible()) QTest::keyClick(edit, Qt::Key_Return);
                return d.result();
            });
            PhotoViewingSetupCommand(t->ctx, nullptr);
            QCOMPARE(typed, QStringLiteral("/pics"));
            const Settings& s = t->doc.settings;
            QCOMPARE(std::string(field == 2214 ? s.MediaDirectory : s.Players[1].PlayerPath),
                     std::string("/pics"));
        }
    }

    // Two limits apply to a player: the field takes 1023 characters and Accept stores 255 of them.
    // The media folder's field itself stops at 255.
    void playerFieldsTake1023CharactersAndKeep255() {
        GlobalFile("", "", "");
        std::unique_ptr<QDialog> d(MultimediaSetupDialogCreate(t->ctx, nullptr));
        auto* player = Control<QPlainTextEdit>(d.get(), 2243);
        // Traced: 1100 characters are offered, 1023 stay in the field and 255 reach the settings.
        player->setPlainText(QString(1100, QLatin1Char('p')));
        QCOMPARE(player->toPlainText().size(), 1023);
        auto* directory = Control<QPlainTextEdit>(d.get(), 2214);
        directory->setPlainText(QString(300, QLatin1Char('d')));
        QCOMPARE(directory->toPlainText().size(), 255);
        Click(d.get(), 2217);
        QCOMPARE(std::strlen(t->doc.settings.Players[2].PlayerPath), size_t{255});
        QCOMPARE(std::strlen(t->doc.settings.MediaDirectory), size_t{255});
        // A cut never leaves half a character behind.
        QCOMPARE(MediaPathClean(std::string(254, 'a') + "\xC3\xA9"), std::string(254, 'a'));
    }

    void findChangesOnlyItsFieldAndCancelKeepsEverything() {
        GlobalFile("/pics", "", "");
        std::unique_ptr<QDialog> d(MultimediaSetupDialogCreate(t->ctx, nullptr));
        // The chosen file only shows the folder; its own name is dropped from the field.
        t->ws.FileNext(std::string("/photos/2024/any.jpg"));
        Click(d.get(), 2216);
        QCOMPARE(Field(d.get(), 2214), QStringLiteral("/photos/2024"));
        // The dialog started from the field's old value, /pics, not from the folder that was
        // picked in it.
        QCOMPARE(t->ws.Of("open").back().detail, std::string("/pics/*.*"));
        t->ws.FileNext(std::string("/usr/bin/gimp"));
        // This is the Find button of the third player row, so it must fill 2243 and take the whole
        // path, not the folder.
        Click(d.get(), 2233);
        QCOMPARE(Field(d.get(), 2243), QStringLiteral("/usr/bin/gimp"));
        QCOMPARE(t->ws.Of("open").back().text,
                 std::string("Associate Full Pathname of exe with file Extension"));
        t->ws.FileNext(std::nullopt);
        Click(d.get(), 2231);
        QCOMPARE(Field(d.get(), 2241), QStringLiteral("xdg-open")); // the chooser was left
        // Taken after the Find buttons were used and before Cancel, so the comparison shows
        // whether Cancel itself changes the settings.
        const std::string before = SettingsFormat(t->doc.settings, "");
        Click(d.get(), 2218);
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(SettingsFormat(t->doc.settings, ""), before);
        // Shows that Find wrote only to the field: the document keeps the value from tav.cnf, not
        // /photos/2024.
        QCOMPARE(std::string(t->doc.settings.MediaDirectory), std::string("/pics"));
    }

    void theChoosersFileDialogOpensTheFolderOfAPattern() {
        // What MediaFileFind asks for in directory mode, as the real file dialog shows it.
        FileDialogRequest request;
        request.title = "Directory for MultiMedia files/objects";
        request.okText = "Select";
        // The request carries folder and pattern in one text; the dialog has to split them into
        // its starting folder and its name filter.
        request.initialName = tmp->path() + "/*.*";
        std::unique_ptr<QFileDialog> dialog(QtFileDialogBuild(request, nullptr));
        QCOMPARE(dialog->directory().absolutePath(), QString::fromStdString(tmp->path()));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.*")});
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Select"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Directory for MultiMedia files/objects"));
        // Here the folder is the root itself: cutting at the slash must leave "/" and not an empty
        // folder.
        request.initialName = "/*.*";
        dialog.reset(QtFileDialogBuild(request, nullptr));
        QCOMPARE(dialog->directory().absolutePath(), QStringLiteral("/"));
    }

    void helpButtonAndF1ShowTheSetupHelp() {
        GlobalFile("", "", "");
        std::unique_ptr<QDialog> d(MultimediaSetupDialogCreate(t->ctx, nullptr));
        d->show();
        // The key press below is meant for a window that is really on screen, so the test waits
        // for it to appear.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        Click(d.get(), 2220);
        QTest::keyClick(d.get(), Qt::Key_F1);
        // One call comes from the button and one from F1, and both must ask for the same help
        // number.
        QCOMPARE(t->ws.Of("help").size(), size_t{2});
        QCOMPARE(t->ws.Of("help")[0].number, 2850);
        QCOMPARE(t->ws.Of("help")[1].number, 2850);
    }
};

// Supplies main, which creates the application object the widgets need and runs the class's slots.
// The generated file below is included because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_MAIN(MultimediaSetupDialogTest)
#include "MultimediaSetupDialogTest.moc"
