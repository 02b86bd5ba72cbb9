// The splash window on a fast clock: where it appears, how the fade looks, and that the
// main window comes only after the start-up load.
#include "app/ui/SplashScreen.h"
#include "app/SplashSequence.h"
#include "kit/ui/Artwork.h"

#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <atomic>
#include <functional>
#include <vector>

namespace {

// Masks off the alpha byte before the test, so a pixel counts as black when red, green and blue
// are all zero, whatever its opacity.
int BlackPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xffffff) == 0 ? 1 : 0;
    return n;
}

} // namespace

class SplashScreenTest : public QObject {
    Q_OBJECT

    struct Seen {
        SplashStep step;
        int pattern;
        // Whether the main window was on view at the moment the step was observed. The test that
        // only counts steps stores false here.
        bool mainVisible;
    };
    std::vector<Seen> seen;
    QRect splashGeometry;
    Qt::WindowFlags splashFlags;
    QImage splashShown;
    std::function<void()> onShow;
    // Atomic because the test clears it while the splash thread may be reading it.
    std::atomic<bool> loading{true}; // the start-up loading flag the splash thread polls

  protected:
    // Runs the current onShow hook when a watched object gets its show event. Returning false lets
    // the event go on to that object, so watching does not stop it from appearing.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show && onShow) onShow();
        return false;
    }

  private slots:
    void init() {
        seen.clear();
        // At a hundredth of the usual time the 3750 ms sequence takes about 38 ms, far inside the
        // five seconds that the QTRY macros wait by default.
        SplashTimeScaleSet(0.01);
        loading = true;
    }
    // Qt Test calls this after a failed check too, so a splash still running, its observer and the
    // fast clock do not reach the next test.
    void cleanup() {
        SplashStop();
        SplashStepObserverSet(nullptr);
        SplashTimeScaleSet(1.0);
        loading = false;
    }

    void fadeShowsMoreAtEachStepAndAllAtTheEnd() {
        std::vector<int> black;
        for (int step = 0; step < kSplashFadeSteps; ++step)
            black.push_back(BlackPixels(SplashFrame(step)));
        // The comparison is strict: a step that repeats the frame before it fails, and the message
        // gives the number of that step.
        for (int step = 1; step < kSplashFadeSteps; ++step)
            QVERIFY2(black[step] < black[step - 1], qPrintable(QString::number(step)));
        QVERIFY(black[0] > kSplashWidth * kSplashHeight / 2);
        QCOMPARE(SplashFrame(kSplashFadeSteps - 1), ArtworkSplashPicture());
        QCOMPARE(SplashFrame(0).size(), QSize(kSplashWidth, kSplashHeight));
    }

    void mainWindowFollowsTheLoadAndTheSplash() {
        QWidget mainWindow;
        QWidget* mw = &mainWindow;
        SplashStepObserverSet([&](SplashStep step, int pattern) {
            seen.push_back({step, pattern, mw->isVisible()});
            // The window still exists when Remove is observed but is gone by the checks below, so
            // its geometry, flags and picture are copied here.
            if (step == SplashStep::Remove && SplashWindow()) {
                splashGeometry = SplashWindow()->geometry();
                splashFlags = SplashWindow()->windowFlags();
                splashShown = SplashWindow()->grab().toImage();
            }
        });
        SplashStart(&mainWindow, loading);
        // Fades and removal come while the load still runs; the main window stays hidden.
        QTRY_COMPARE(seen.size(), std::size_t(6));
        QVERIFY(!SplashWindow());
        QVERIFY(!mainWindow.isVisible());
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(seen[i].step, SplashStep::Fade);
            QCOMPARE(seen[i].pattern, i);
            QVERIFY(!seen[i].mainVisible);
        }
        QCOMPARE(seen[5].step, SplashStep::Remove);

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const SplashPoint at = SplashOrigin(screen.width(), screen.height());
        // SplashOrigin knows only the size of a screen, so the screen's own corner is added for a
        // primary screen that does not start at 0,0.
        QCOMPARE(splashGeometry,
                 QRect(screen.x() + at.x, screen.y() + at.y, kSplashWidth, kSplashHeight));
        QVERIFY(splashFlags & Qt::FramelessWindowHint);
        QVERIFY(splashFlags & Qt::WindowStaysOnTopHint);
        // The mask leaves the window type alone, without the hint bits tested above.
        QCOMPARE(splashFlags & Qt::WindowType_Mask, Qt::SplashScreen); // no task-bar entry
        // Before it goes, the picture is on view whole.
        QCOMPARE(splashShown.convertToFormat(QImage::Format_RGB32),
                 ArtworkSplashPicture().convertToFormat(QImage::Format_RGB32));

        loading = false;
        QTRY_VERIFY(mainWindow.isVisible());
        // Five fades, one removal and one ShowMain make seven; an extra step would show up here.
        QCOMPARE(seen.size(), std::size_t(7));
        QCOMPARE(seen[6].step, SplashStep::ShowMain);
        QVERIFY(mainWindow.isEnabled());
    }

    void aMessageBoxDuringTheStartUpComesAboveThePicture() {
        QWidget mainWindow;
        SplashTimeScaleSet(1.0); // the picture stays for seconds
        SplashStart(&mainWindow, loading);
        QTRY_VERIFY(SplashWindow() && SplashWindow()->isVisible());
        QWidget* splash = SplashWindow();
        QVERIFY(splash->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        // A menu does not push it back; a box does, before the box is on the screen.
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        menu.popup(QPoint(0, 0));
        QVERIFY(splash->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        menu.close();
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tavimo/2"),
                        QStringLiteral("Thank-you"));
        bool splashOnTopWhenMapped = true;
        box.installEventFilter(this);
        onShow = [&] {
            // Qt sends this event just before the box is shown. The variable starts as true, so a
            // hook that never ran fails the check as well.
            splashOnTopWhenMapped = splash->windowHandle()->flags() & Qt::WindowStaysOnTopHint;
        };
        box.show();
        QVERIFY(!splashOnTopWhenMapped);
        QVERIFY(!(splash->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(splash->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
        // It stays on the screen, beneath the box, until its time is up.
        QVERIFY(SplashWindow() == splash && splash->isVisible());
        // The hook refers to locals of this test, while onShow lives on in the test object.
        onShow = nullptr;
    }

    void stoppedSplashShowsNothingMore() {
        QWidget mainWindow;
        SplashStepObserverSet([&](SplashStep step, int pattern) {
            seen.push_back({step, pattern, false});
        });
        SplashStart(&mainWindow, loading);
        // Waits for a first step so that the stop falls into a run already under way.
        QTRY_VERIFY(!seen.empty());
        SplashStop();
        QVERIFY(!SplashWindow());
        loading = false;
        const std::size_t steps = seen.size();
        // Gives anything still queued by the stopped run a chance to arrive. With loading already
        // false, a surviving run would be free to show the main window.
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), steps);
        QVERIFY(!mainWindow.isVisible());
    }
};

QTEST_MAIN(SplashScreenTest)
#include "SplashScreenTest.moc"
