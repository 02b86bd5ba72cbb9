// The Qt window system: message boxes, file dialogs, the clipboard, the wait pointer, the
// title and the refill, and the dialog decoration trim.
#include "kit/ui/QtWindowSystem.h"

#include "app/ui/MainWindow.h"
#include "db/Cp437.h"
#include "db/TestRecords.h"
#include "kit/ui/DialogSysMenuTrim.h"
#include "kit/ui/DialogTitleFit.h"
#include "kit/ui/Help.h"
#include "kit/ui/HelpViewer.h"
#include "kit/ui/UserMessages.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "support/TestDocument.h"
#include "views/TableFill.h"
#include "views/ui/RecordTable.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Mnemonic ampersands are stripped, so "&Yes" compares as "Yes". Button order depends on the
// platform's style, so the texts are sorted and callers must list the ones they expect in
// alphabetical order.
QStringList ButtonTexts(QMessageBox* box) {
    QStringList out;
    for (QAbstractButton* b : box->buttons()) out << b->text().remove(QLatin1Char('&'));
    out.sort();
    return out;
}

// The names the dialog's file list shows once it has read the folder.
QStringList Listed(QFileDialog* dialog) {
    QStringList names;
    // A QFileDialog holds several item views, such as the side bar and the list and detail forms
    // of the folder. A view that is hidden, or has no model or no root index, is not showing the
    // folder and is skipped; the others are read row by row below their root.
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model() || view->rootIndex() == QModelIndex()) continue;
        const QModelIndex root = view->rootIndex();
        for (int i = 0; i < view->model()->rowCount(root); ++i)
            names << view->model()->index(i, 0, root).data().toString();
    }
    // A name may be picked up from more than one view, and the order is the view's own. Dropping
    // duplicates and sorting leaves a list that can be compared directly.
    names.removeDuplicates();
    names.sort();
    return names;
}

} // namespace

class QtWindowSystemTest : public QObject {
    Q_OBJECT

  private slots:
    void messageBoxesHaveTheirCaptionIconAndOneOk() {
        struct Case {
            MessageKind kind;
            QMessageBox::Icon icon;
        };
        for (const Case c : {Case{MessageKind::Information, QMessageBox::Information},
                             Case{MessageKind::Warning, QMessageBox::Warning}}) {
            // The box has no parent that would delete it, so the unique_ptr must own it. With the
            // button argument left out, the box is expected to offer OK alone.
            std::unique_ptr<QMessageBox> box(
                QtMessageBoxBuild(c.kind, "Tavimo/2", "Can't open inputfile in FileOpen"));
            QCOMPARE(box->windowTitle(), QStringLiteral("Tavimo/2"));
            QCOMPARE(box->text(), QStringLiteral("Can't open inputfile in FileOpen"));
            QCOMPARE(box->icon(), c.icon);
            QCOMPARE(ButtonTexts(box.get()), QStringList{"OK"});
            QCOMPARE(box->parentWidget(), nullptr); // owned by the desktop
            QVERIFY(box->isModal());
            // Moved and closed, never minimised or maximised.
            const Qt::WindowFlags f = box->windowFlags();
            QVERIFY(f & Qt::WindowTitleHint && f & Qt::WindowCloseButtonHint);
            QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        }
    }

    void aMessageBoxIsAtLeastAsWideAsItsCaption() {
        // The last row has a two-letter text under a long caption, so a box sized from its text
        // alone risks cutting the caption. The empty caption is measured too, as the builder puts
        // a default title in its place.
        const struct {
            MessageKind kind;
            const char* caption;
            const char* text;
        } cases[] = {
            {MessageKind::Warning, "Tavimo/2", "Path not found"},
            {MessageKind::Information, "Tavimo/2", "Ok"},
            {MessageKind::Question, "", "FIle Exists, Overwrite?"},
            {MessageKind::Warning, "A caption far longer than the text of its box", "No"},
        };
        for (const auto& c : cases) {
            std::unique_ptr<QMessageBox> box(
                QtMessageBoxBuild(c.kind, c.caption, c.text, QuestionButtons::YesNoCancel));
            // The layout settles the size when the box is shown, so the widths are compared after
            // the window is exposed.
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            QVERIFY2(box->width() >= DialogTitleWidth(box.get()),
                     qPrintable(QString("%1: %2 < %3")
                                    .arg(c.text)
                                    .arg(box->width())
                                    .arg(DialogTitleWidth(box.get()))));
        }
    }

    void questionsAnswerWithTheButtonPressed() {
        struct Case {
            QuestionButtons buttons;
            QStringList texts;
            QString press; // text of the button pressed; empty = Escape
            Answer answer;
        };
        // Escape must pick the answer that does least: Cancel where there is such a button,
        // otherwise No. The texts in each row are in the sorted order that ButtonTexts returns.
        const std::vector<Case> cases = {
            {QuestionButtons::EnterCancel, {"Cancel", "Enter"}, "Enter", Answer::Enter},
            {QuestionButtons::EnterCancel, {"Cancel", "Enter"}, "Cancel", Answer::Cancel},
            {QuestionButtons::EnterCancel, {"Cancel", "Enter"}, "", Answer::Cancel},
            {QuestionButtons::YesNo, {"No", "Yes"}, "Yes", Answer::Yes},
            {QuestionButtons::YesNo, {"No", "Yes"}, "", Answer::No},
            {QuestionButtons::YesNoCancel, {"Cancel", "No", "Yes"}, "No", Answer::No},
            {QuestionButtons::YesNoCancel, {"Cancel", "No", "Yes"}, "Yes", Answer::Yes},
            {QuestionButtons::YesNoCancel, {"Cancel", "No", "Yes"}, "", Answer::Cancel},
        };
        for (const Case& c : cases) {
            std::unique_ptr<QMessageBox> box(
                QtMessageBoxBuild(MessageKind::Question, "", "FIle Exists, Overwrite?", c.buttons));
            QCOMPARE(box->icon(), QMessageBox::Question);
            // Without a caption of its own the box is captioned like every other one.
            QCOMPARE(box->windowTitle(), QStringLiteral("Tavimo/2"));
            QCOMPARE(ButtonTexts(box.get()), c.texts);
            // The first button is the default one, as Enter answers it.
            QVERIFY(box->defaultButton());
            // The texts are sorted, and in all three button sets the agreeing button comes last:
            // Cancel before Enter, No before Yes, and Cancel, No, Yes. So back() names the
            // expected default.
            QVERIFY(box->defaultButton()->text().remove('&') == c.texts.back());
            // The search starts from the escape button. An empty `press` matches no button text,
            // so those rows keep it; the other rows replace it with the button they name.
            QAbstractButton* pressed = box->escapeButton();
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove('&') == c.press) pressed = b;
            QVERIFY(pressed);
            box->show();
            // The click is handled at once, since the box is not running a loop of its own. The
            // answer is then asked of the box, together with the button set it was built from.
            pressed->click();
            QCOMPARE(QtMessageBoxAnswer(box.get(), c.buttons), c.answer);
        }
    }

    void escapeAndTheCloseBoxNeverDiscard() {
        // How the box is left, as the user does it: a key, or the close box (the window
        // manager's close request).
        enum class Leave { Escape, CloseBox, Return };
        struct Case {
            QuestionButtons buttons;
            Leave leave;
            Answer answer;
        };
        const std::vector<Case> cases = {
            {QuestionButtons::EnterCancel, Leave::Escape, Answer::Dismissed},
            {QuestionButtons::EnterCancel, Leave::CloseBox, Answer::Dismissed},
            {QuestionButtons::EnterCancel, Leave::Return, Answer::Enter},
            // The other questions keep their own harmless answer.
            {QuestionButtons::YesNo, Leave::Escape, Answer::No},
            {QuestionButtons::YesNo, Leave::CloseBox, Answer::No},
            {QuestionButtons::YesNoCancel, Leave::Escape, Answer::Cancel},
            {QuestionButtons::YesNoCancel, Leave::CloseBox, Answer::Cancel},
        };
        for (const Case& c : cases) {
            const std::string text = "Your Tavimo/2 database has been modified";
            std::unique_ptr<QMessageBox> box(
                QtMessageBoxBuild(MessageKind::Question, "Tavimo/2", text, c.buttons));
            const QStringList buttons = ButtonTexts(box.get());
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            switch (c.leave) {
            case Leave::Escape:
                QTest::keyClick(box.get(), Qt::Key_Escape);
                break;
            case Leave::CloseBox:
                box->close();
                break;
            case Leave::Return:
                QTest::keyClick(box.get(), Qt::Key_Return);
                break;
            }
            QVERIFY(!box->isVisible());
            QCOMPARE(QtMessageBoxAnswer(box.get(), c.buttons), c.answer);
            // The text and the buttons stay as they are.
            QCOMPARE(box->text(), QString::fromStdString(text));
            QCOMPARE(ButtonTexts(box.get()), buttons);
        }
        // The Cancel button itself still discards.
        std::unique_ptr<QMessageBox> box(QtMessageBoxBuild(MessageKind::Question, "Tavimo/2", "?",
                                                           QuestionButtons::EnterCancel));
        box->show();
        box->button(QMessageBox::Cancel)->click();
        QCOMPARE(QtMessageBoxAnswer(box.get(), QuestionButtons::EnterCancel), Answer::Cancel);
    }

    void openDialogFiltersWithoutRegardToCase() {
        QTemporaryDir dir;
        // Two names match "*.TAV" when case is ignored, one in lower and one in upper case, and
        // the third must be filtered out. Each file is left empty, because only its name matters.
        for (const char* name : {"house.tav", "BOAT.TAV", "notes.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString previous = QDir::currentPath();
        // The request names a pattern without a folder, so the dialog has to take the current
        // folder while it is being built.
        QVERIFY(QDir::setCurrent(dir.path()));
        FileDialogRequest request;
        request.title = "Open";
        request.okText = "Open";
        request.initialName = "*.TAV";
        request.helpPanel = 4163;
        std::unique_ptr<QFileDialog> dialog(QtFileDialogBuild(request, nullptr));
        // The current folder belongs to the whole process. It is put back before the checks begin,
        // because a failing QCOMPARE or QVERIFY returns from the function at once.
        QDir::setCurrent(previous);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Open"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Open"));
        // Qt's own dialog is required: the Help button and the file list are found as child
        // widgets, which a native dialog does not have.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help));
        dialog->show();
        // Qt reads the folder in the background, so the list is empty at first. The comparison is
        // repeated until it holds or five seconds have passed.
        QTRY_COMPARE_WITH_TIMEOUT(Listed(dialog.get()), (QStringList{"BOAT.TAV", "house.tav"}),
                                  5000);
    }

    void fileDialogHelpButtonsAndF1ShowTheirPanel() {
        QWidget owner;
        // The search path has to be set before InitHelp, and HelpAvailable then confirms that the
        // help file was found. Without it, the checks on the viewer below would say nothing about
        // the dialogs.
        HelpSearchPathsSet({TAVIMO_TEST_DATA "/../../resources/TAV.HLP"});
        InitHelp(&owner);
        QVERIFY(HelpAvailable());
        // Opening and saving carry different panel numbers, 4163 and 4210, so a dialog that
        // ignored its request and showed a fixed panel would fail one of the two passes.
        for (const auto& [save, panel] : {std::pair{false, 4163}, std::pair{true, 4210}}) {
            FileDialogRequest request;
            request.save = save;
            request.title = save ? "Save" : "Open";
            request.okText = request.title;
            request.initialName = save ? "" : "*.TAV";
            request.helpPanel = panel;
            for (const bool byKey : {false, true}) {
                std::unique_ptr<QFileDialog> dialog(QtFileDialogBuild(request, &owner));
                dialog->show();
                // The F1 pass sends its key to the widget with the focus, which exists only when
                // the dialog's window is active.
                QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
                // Help is torn down and set up again so that no viewer exists before the key or
                // click. Otherwise a viewer left from the previous pass would satisfy the checks
                // without help having been called.
                HelpDestroy();
                InitHelp(&owner);
                QVERIFY(!HelpViewerLast());
                // The cast selects the QWidget overload of keyClick; a bare nullptr would fit the
                // QWindow one as well.
                if (byKey) // to the widget with the focus, as the keyboard sends it
                    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_F1);
                else
                    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
                QVERIFY2(HelpViewerLast(), byKey ? "F1" : "Help");
                QCOMPARE(HelpViewerLast()->ShownPanel(), panel);
                QVERIFY(dialog->isVisible()); // help leaves the dialog open
            }
        }
        // Help was started with `owner`, a local widget, so it is ended while that widget still
        // exists. The search path outlives this test and is emptied for the next ones.
        HelpDestroy();
        HelpSearchPathsSet({});
    }

    void eachFileDialogStartsFromItsOwnRequestNotWhereAnotherWasLeft() {
        // Two separate folders are needed: `cwd` is where a request without a usable folder must
        // start, and `pics` is a different place that some requests name.
        QTemporaryDir cwd, pics;
        QVERIFY(QDir().mkpath(pics.filePath("album")));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        const QString here = QDir(cwd.path()).absolutePath();
        const struct {
            std::string initialName;
            bool save;
            QString folder;
        } cases[] = {
            // A player path whose folder is gone, then the dialogs that follow it.
            {"/no/such/folder/player", false, here},
            {"*.TAV", false, here},
            {"", true, here},
            {pics.filePath("album/*.*").toStdString(), false, pics.filePath("album")},
            {"*.txt", false, here},
            {"/no/such/folder/*.*", false, here},
            {pics.filePath("house.tav").toStdString(), true, QDir(pics.path()).absolutePath()},
            {"house.tav", true, here},
            {"/*.*", false, QStringLiteral("/")},
            {"*.TAV", false, here},
        };
        for (const auto& c : cases) {
            FileDialogRequest request;
            request.save = c.save;
            request.title = request.okText = c.save ? "Save" : "Open";
            request.initialName = c.initialName;
            std::unique_ptr<QFileDialog> dialog(QtFileDialogBuild(request, nullptr));
            dialog->show();
            // Both paths go through QDir, so differences in spelling such as a trailing slash do
            // not count. The message names the row, which a plain QCOMPARE would not do.
            QVERIFY2(dialog->directory().absolutePath() == QDir(c.folder).absolutePath(),
                     qPrintable(QString::fromStdString(c.initialName) + " starts at " +
                                dialog->directory().absolutePath()));
            // Cancelling ends the dialog as a user would, so the next row is built after a dialog
            // that has really been used.
            dialog->reject();
        }
        QDir::setCurrent(previous);
    }

    void saveAsDialogStartsAtTheCurrentFile() {
        QTemporaryDir dir;
        FileDialogRequest request;
        request.save = true;
        request.title = "Save";
        request.okText = "Save";
        // The full path has to be split by the builder: the folder part becomes the dialog's
        // directory and "house.tav" goes into the name field.
        request.initialName = dir.filePath("house.tav").toStdString();
        request.helpPanel = 4210;
        std::unique_ptr<QFileDialog> dialog(QtFileDialogBuild(request, nullptr));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Save"));
        QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
        // "fileNameEdit" is the object name of the name field inside Qt's own dialog, so this
        // lookup also depends on the native dialog being off.
        QCOMPARE(dialog->findChild<QLineEdit*>("fileNameEdit")->text(),
                 QStringLiteral("house.tav"));
        // The program asks about overwriting itself.
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help));
    }

    // In the path, the bytes C3 AB form one UTF-8 character and stay together as "ë". The
    // clipboard literal is split after \x81 because a hex escape takes in all hex digits that
    // follow, and "be" would be read as part of it.
    void textsAndClipboardConvertFromCodePage437() {
        // File paths are UTF-8; record texts are code page 437.
        QCOMPARE(QtTextFrom("/home/zo\xc3\xab/house.tav"),
                 QString::fromUtf8("/home/zoë/house.tav"));
        // A lone byte 94 is not valid UTF-8, so this text has to be read as code page 437, where
        // 94 is "ö".
        QCOMPARE(QtTextFrom("Not found: \"K\x94ln\""), QString::fromUtf8("Not found: \"Köln\""));
        // Clipboard lines end with a carriage return; this system's text uses line feeds.
        QCOMPARE(QtClipboardText("Camera\r\x81"
                                 "ber\r\n\r"),
                 QString::fromUtf8("Camera\nüber\n\n"));
        // Every byte but the carriage return becomes its own character, NUL included.
        for (int b = 0; b < 256; ++b) {
            if (b == '\r') continue;
            // The string is built from a count and a character. Built from a C string, the NUL
            // would give an empty text and go untested.
            const std::string one(1, static_cast<char>(b));
            QCOMPARE(QtClipboardText(one), QString::fromStdString(Cp437ToUtf8(one)));
        }
        // A carriage return gives one line feed, and a line feed directly behind it adds nothing.
        // So "\r\r\n" gives two, and "\n\r" also gives two because the pair is in the other order.
        // The last row passes its length, 5, as the text would otherwise end at the NUL.
        struct LineEnds {
            std::string cp437;
            QString shown;
        } ends[] = {{"\r\r\n", "\n\n"},
                    {"\n\r", "\n\n"},
                    {"a\r", "a\n"},
                    {std::string("a\0\r\nb", 5), QString("a") + QChar(0) + "\nb"}};
        for (const LineEnds& e : ends) QCOMPARE(QtClipboardText(e.cp437), e.shown);
        QtWindowSystem ws;
        ws.ClipboardSetText("Caf\x82\rTV\r");
        // The text is read back from the system clipboard, so this covers the setter as well as
        // the conversion. The final carriage return is kept as a final line feed.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("Café\nTV\n"));
    }

    void longClipboardTextsConvertTheSameInPieces() {
        // Byte by byte: what every text must give, however it is split up.
        auto byBytes = [](const std::string& cp437) {
            QString out;
            for (size_t i = 0; i < cp437.size(); ++i) {
                const auto b = static_cast<unsigned char>(cp437[i]);
                // The carriage return before this line feed has already produced the line end.
                // Looking back in the whole text keeps this reference independent of where a long
                // text is cut.
                if (b == '\n' && i > 0 && cp437[i - 1] == '\r') continue;
                out += b == '\r' ? QChar('\n') : QChar(Cp437ToUnicode(b));
            }
            return out;
        };
        // Texts of a few megabytes whose every stretch of 16 bytes is plain, or holds a
        // carriage return, a "\r\n", a high byte or a lone line feed; and the same pairs
        // astride the places where a long text is cut into pieces (every 2^20 bytes).
        const std::string stretches[] = {"Lamp 12.50     \r", "Camera\r\n 1994  \r",
                                         "K\x94ln \xdb\xb2   \r   ", "a\nb\n\n\r\r\nxxxxxxxx"};
        std::string text;
        // i * 7 % 4 runs through 0, 3, 2, 1 and repeats, so all four stretches alternate. The text
        // ends a little beyond 3 * 2^20 bytes, which puts three cuts inside it and leaves a short
        // last piece.
        for (size_t i = 0; text.size() < (size_t{3} << 20) + 100; ++i) text += stretches[i * 7 % 4];
        QCOMPARE(QtClipboardText(text), byBytes(text));
        const size_t piece = size_t{1} << 20;
        const std::string astride[] = {"\r\n", "\r\r", "\n\n", "\x81\r", "\r\x81", "\n\r"};
        for (const std::string& pair : astride)
            for (size_t shift : {0, 1, 15, 16, 17}) {
                std::string t(2 * piece + 40, 'x');
                // With shift 0 the pair lies across the first cut, one byte in each piece. Shift 1
                // puts it at the very start of the second piece, 15 at its bytes 14 and 15, 16
                // across the boundary between the first two blocks of 16, and 17 just behind that
                // boundary.
                t.replace(piece - 1 + shift, 2, pair);
                // The second cut has the pair across it in every pass. Both replacements exchange
                // two bytes for two, so the length and the cuts stay where they are.
                t.replace(2 * piece - 1, 2, pair);
                QCOMPARE(QtClipboardText(t), byBytes(t));
            }
    }

    void waitPointerDoesNotStack() {
        QtWindowSystem ws;
        // Qt stacks override cursors, and each one set needs its own restore. Two calls with true
        // must still be undone by the single call with false below.
        ws.WaitPointer(true);
        ws.WaitPointer(true);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ws.WaitPointer(false);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        ws.WaitPointer(false); // restores nothing that is not there
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void titleAndRefillGoToTheMainWindow() {
        QtWindowSystem ws;
        {
            MainWindow window(&ws);
            SettingsSetDefaults(window.Doc().settings);
            ws.SetWindows(&window, window.Client());
            ws.TitleSet("Tavimo/2 - /home/zo\xc3\xab/house.tav");
            QCOMPARE(window.windowTitle(), QString::fromUtf8("Tavimo/2 - /home/zoë/house.tav"));
            QCoreApplication::postEvent(window.Client(), new QEvent(UM_CREATETABLE));
            QCoreApplication::sendPostedEvents(window.Client());
            QCoreApplication::sendPostedEvents(window.Client());
            TableView* table = window.Context().table;
            QVERIFY(table);
            QCOMPARE(table->RowCount(), 0);
            Document& doc = window.Doc();
            doc.anchor = ListInsert(doc.anchor, MakeItem("Camera"), doc.settings.SortKeys);
            ws.PostRefill();
            QCOMPARE(table->RowCount(), 0); // posted, not sent
            QCoreApplication::sendPostedEvents(window.Client());
            QCOMPARE(table->RowCount(), 1);
        }
    }

    void dialogsOfferOnlyMoveAndClose() {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Version 1.0")));
        DialogSysMenuTrim(&dialog);
        const Qt::WindowFlags f = dialog.windowFlags();
        QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(f & Qt::WindowContextHelpButtonHint));
        QVERIFY(f & Qt::WindowCloseButtonHint);
        QVERIFY(f & Qt::WindowTitleHint);
        // Changing window flags can also change the window's type. The whole type field is
        // compared, so the window must still be a dialog and not merely share a bit with one.
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Dialog);
        dialog.show();
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // not resizable
        // Trimming a dialog that is already up leaves it up.
        DialogSysMenuTrim(&dialog);
        // Qt hides a visible widget when its window flags are set, so a trim that did not show the
        // dialog again would make it vanish here.
        QVERIFY(dialog.isVisible());
    }
};

// The macro creates the application object and runs the slots. As the Q_OBJECT class is defined in
// this source file, its moc output has to be included below.
QTEST_MAIN(QtWindowSystemTest)
#include "QtWindowSystemTest.moc"
