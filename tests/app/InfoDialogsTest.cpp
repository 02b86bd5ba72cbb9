// Product Information and Telephone Support: their contents, closing, F1, and that they
// open also when help is not available.
#include "app/ui/InfoDialogs.h"

#include "kit/ui/Help.h"
#include "kit/ui/HelpViewer.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "support/DialogControls.h"
#include "support/ScriptedWindowSystem.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Checks the two information dialogs in two ways: as widgets from their Create functions, and
// through the commands that hand them to a dialog runner. Before each slot a scripted window
// system is installed and a plain parent widget built; afterwards the process-wide settings a slot
// may have made are undone, namely the runner, the help and its search paths. The helpers read a
// dialog through its child widgets, by label order and by control number, so the slots compare
// what the user sees. The slots that need help must set the search paths before they call
// InitHelp.
QStringList Texts(QDialog* d) {
    QStringList out;
    // A label that holds only a picture has an empty text and is skipped, so the sizes checked in
    // the slots count lines of text.
    for (QLabel* l : d->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    return out;
}

// Both dialogs number their closing button 1001, so one lookup serves for either.
QPushButton* Ok(QDialog* d) {
    return Control<QPushButton>(d, 1001);
}

} // namespace

class InfoDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedWindowSystem> ws;
    // Parent of the dialogs. A slot holds its dialog in a local unique_ptr, which deletes it
    // before cleanup deletes this parent, so it is not deleted twice.
    std::unique_ptr<QWidget> main;

  private slots:
    void init() {
        ws = std::make_unique<ScriptedWindowSystem>();
        // The help speaks through the installed window system.
        WindowSystemInstall(ws.get());
        main = std::make_unique<QWidget>();
    }
    void cleanup() {
        // The runner set in bothOpenWithoutHelp captures that slot's locals by reference, so it
        // must not outlive the slot, also when a failed check ends the slot early.
        DialogExecRunnerSet(nullptr);
        // The help was given the main widget by InitHelp, so it goes while that widget still
        // exists.
        HelpDestroy();
        HelpSearchPathsSet({});
        main.reset();
        // The installed window system is a plain pointer to what ws owns; it is taken out before
        // ws frees it.
        WindowSystemInstall(nullptr);
        ws.reset();
    }

    void productInformationShowsNameVersionPictureAndNotice() {
        std::unique_ptr<QDialog> d(ProductInfoCreate(main.get()));
        QCOMPARE(d->objectName(), QStringLiteral("1000"));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Product Information"));
        QCOMPARE(d->parentWidget(), main.get());
        const QStringList texts = Texts(d.get());
        QCOMPARE(texts.size(), 5); // name, version and three lines of notice
        QCOMPARE(texts[0], QStringLiteral("Tavimo/2"));
        QCOMPARE(texts[1], QStringLiteral("Version 1.0"));
        bool picture = false;
        // The picture is recognised by its size alone. A label without one gives a null pixmap of
        // 0 by 0, which cannot match.
        for (QLabel* l : d->findChildren<QLabel*>())
            picture = picture || l->pixmap().size() == QSize(248, 165);
        QVERIFY(picture);
        QCOMPARE(Ok(d.get())->text(), QStringLiteral("OK"));
        QVERIFY(Ok(d.get())->isDefault());
    }

    void telephoneSupportShowsThreeContacts() {
        std::unique_ptr<QDialog> d(SupportInfoCreate(main.get()));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Telephone Support"));
        const QStringList texts = Texts(d.get());
        QCOMPARE(texts.size(), 6);
        QCOMPARE(texts[0], QStringLiteral("Tavimo/2"));
        QCOMPARE(texts[1], QStringLiteral("Version 1.0"));
        QCOMPARE(texts[2], QStringLiteral("For product questions/bug reports"));
        // Of the three contact lines the first and the last are checked by a fragment; the middle
        // one is covered only by the count of six.
        QVERIFY(texts[3].contains(QStringLiteral("555")));
        QVERIFY(texts[5].contains(QStringLiteral("@example.com")));
        // The comparison is case-sensitive: this dialog says "Ok" where Product Information says
        // "OK".
        QCOMPARE(Ok(d.get())->text(), QStringLiteral("Ok"));
    }

    void anyButtonOrEscapeClosesAndTheWindowMenuIsTrimmed() {
        using Create = QDialog* (*)(QWidget*);
        for (Create create : {ProductInfoCreate, SupportInfoCreate}) {
            // Two dialogs by two ways of closing make four runs, each on a new dialog so that no
            // earlier result remains.
            for (bool escape : {false, true}) {
                std::unique_ptr<QDialog> d(create(main.get()));
                const Qt::WindowFlags f = d->windowFlags();
                QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
                QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
                QVERIFY(!(f & Qt::WindowContextHelpButtonHint));
                QVERIFY(f & Qt::WindowCloseButtonHint);
                d->show();
                QVERIFY(QTest::qWaitForWindowExposed(d.get()));
                if (escape)
                    QTest::keyClick(d.get(), Qt::Key_Escape);
                else
                    QTest::keyClick(Ok(d.get()), Qt::Key_Return);
                QVERIFY(!d->isVisible());
                QCOMPARE(d->result(), escape ? int(QDialog::Rejected) : int(QDialog::Accepted));
            }
        }
    }

    void f1ShowsThePanelOfTheButton() {
        HelpSearchPathsSet({TAVIMO_TEST_DATA "/../../resources/TAV.HLP"});
        InitHelp(main.get());
        QVERIFY(HelpAvailable());
        std::unique_ptr<QDialog> d(ProductInfoCreate(main.get()));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // A widget gets the real keyboard focus only in the active window, so the dialog is
        // activated before the button takes the focus.
        QApplication::setActiveWindow(d.get());
        Ok(d.get())->setFocus();
        QTest::keyClick(d.get(), Qt::Key_F1);
        QVERIFY(HelpViewerLast());
        QCOMPARE(HelpViewerLast()->ShownPanel(), 3110);
        QVERIFY(ws->Messages().empty());
    }

    void bothOpenWithoutHelp() {
        HelpSearchPathsSet({"/nonexistent/TAV.HLP"});
        InitHelp(main.get());
        QCOMPARE(ws->Messages(), (std::vector<std::string>{"Can't create help instance"}));
        QStringList opened;
        // Takes the place of the modal loop: it notes the title, presses the button and returns
        // the result, so the commands come back without a user.
        DialogExecRunnerSet([&](QDialog& d) -> int {
            opened << d.windowTitle();
            if (d.parentWidget() != main.get())
                opened << QStringLiteral("not owned by the main window");
            Ok(&d)->click();
            return d.result();
        });
        ProductInfoCommand(main.get());
        SupportInfoCommand(main.get());
        QCOMPARE(opened, (QStringList{QStringLiteral("TAV/2 - Product Information"),
                                      QStringLiteral("TAV/2 - Telephone Support")}));
        // The one event is the message from InitHelp; opening the two dialogs added none.
        QCOMPARE(ws->events.size(), std::size_t(1));
    }

    void screenshots() {
        const QByteArray dir = qgetenv("TAVIMO_SHOTS");
        if (dir.isEmpty()) QSKIP("set TAVIMO_SHOTS to a folder to write screenshots");
        using Create = QDialog* (*)(QWidget*);
        const std::pair<Create, const char*> dialogs[] = {{ProductInfoCreate, "product-info"},
                                                          {SupportInfoCreate, "support-info"}};
        for (auto [create, name] : dialogs) {
            std::unique_ptr<QDialog> d(create(main.get()));
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            // For a folder "shots" the files are shots/product-info.png and
            // shots/support-info.png. The folder must exist, since saving does not create it and a
            // failed save fails the slot.
            QVERIFY(d->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') +
                                   QLatin1String(name) + QStringLiteral(".png")));
        }
    }
};

QTEST_MAIN(InfoDialogsTest)
#include "InfoDialogsTest.moc"
