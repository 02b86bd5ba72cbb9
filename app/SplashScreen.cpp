/*
 * Shows the start-up picture and hands over to the main window, using two threads. SplashStart
 * launches a thread that runs SplashRun with the hooks built in ThreadMain, and the steps it posts
 * are queued to the user-interface thread, where StepRun creates, repaints or deletes the widget.
 * The mutex guards `cancel`, which also cuts a sleep short through `wake`. SplashStop joins the
 * thread first and then advances `run`, so steps still waiting in the event queue no longer match
 * and are dropped.
 */
#include "app/SplashScreen.h"

#include "app/AppState.h"
#include "app/Artwork.h"
#include "app/SplashSequence.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The fade patterns, from the densest cover to none: each step shows more of the picture.
constexpr Qt::BrushStyle kFadePatterns[kSplashFadeSteps] = {
    Qt::Dense2Pattern, Qt::Dense4Pattern, Qt::Dense6Pattern, Qt::Dense7Pattern, Qt::NoBrush};

class SplashWidget : public QWidget {
  public:
    SplashWidget()
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus),
          picture_(ArtworkSplashPicture()) {
        setObjectName(QStringLiteral("SplashWindow"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        // paintEvent covers the whole widget with the picture, so Qt need not erase the background
        // first, which could flicker between fade steps.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kSplashWidth, kSplashHeight);
    }
    void SetPattern(int step) {
        pattern_ = kFadePatterns[step];
        // Paints at once instead of scheduling an update, so the step is drawn before the next
        // queued one is handled.
        repaint();
    }
    Qt::BrushStyle Pattern() const { return pattern_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, picture_);
        // The picture through the pattern: black where the pattern is set, as a bitwise
        // AND of picture and pattern would give.
        if (pattern_ != Qt::NoBrush) p.fillRect(rect(), QBrush(Qt::black, pattern_));
    }

  private:
    QImage picture_;
    Qt::BrushStyle pattern_ = kFadePatterns[0];
};

struct SplashState {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool cancel = false;
    std::atomic<double> scale{1.0};
    QPointer<SplashWidget> window;
    QPointer<QWidget> mainWindow;
    bool cleanupInstalled = false;
    // Advanced by SplashStop; a queued step carries the number its thread started with.
    std::atomic<int> run{0}; // steps queued by an earlier, stopped run are dropped
};

SplashState& Splash() {
    static SplashState state;
    return state;
}

// Runs on the user-interface thread.
void StepRun(SplashStep step, int pattern) {
    SplashState& s = Splash();
    switch (step) {
    case SplashStep::Fade:
        if (!s.window) {
            s.window = new SplashWidget;
            QScreen* screen = QGuiApplication::primaryScreen();
            QRect area = screen ? screen->geometry() : QRect(0, 0, kSplashWidth, kSplashHeight);
            SplashPoint at = SplashOrigin(area.width(), area.height());
            s.window->move(area.x() + at.x, area.y() + at.y);
            s.window->show();
        }
        s.window->SetPattern(pattern);
        break;
    case SplashStep::Remove:
        delete s.window.data();
        break;
    case SplashStep::ShowMain:
        // The QPointer reads as null if the main window was destroyed while the splash was
        // running.
        if (QWidget* w = s.mainWindow) {
            w->setEnabled(true);
            w->show();
            w->raise();
            w->activateWindow();
        }
        break;
    }
}

// Runs on the splash thread: it only sleeps, reads the loading flag and queues steps for
// the user-interface thread (a thread-safe queued call).
void ThreadMain() {
    SplashState& s = Splash();
    SplashHooks hooks;
    hooks.sleep = [&s](int ms) {
        // A 3000 ms hold at scale 0.01 waits 30 ms.
        auto span = std::chrono::duration<double, std::milli>(ms * s.scale.load());
        std::unique_lock lock(s.mutex);
        // The predicate is checked before waiting and after each wake-up, so a cancel set just
        // before the wait is not missed and a spurious wake-up does not shorten the pause.
        s.wake.wait_for(lock, span, [&s] { return s.cancel; });
    };
    hooks.loading = [] { return StartupLoading().load(); };
    hooks.cancelled = [&s] {
        std::lock_guard lock(s.mutex);
        return s.cancel;
    };
    hooks.post = [run = s.run.load()](SplashStep step, int pattern) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [run, step, pattern] {
                if (run == Splash().run.load()) StepRun(step, pattern);
            },
            Qt::QueuedConnection);
    };
    SplashRun(hooks);
}

} // namespace

void SplashStart(QWidget* mainWindow) {
    SplashState& s = Splash();
    SplashStop();
    s.mainWindow = mainWindow;
    {
        std::lock_guard lock(s.mutex);
        // Cleared only after SplashStop has joined the old thread, which could otherwise miss its
        // cancel and run on.
        s.cancel = false;
    }
    if (!s.cleanupInstalled) {
        // Registered once; the flag keeps repeated starts from adding the routine again.
        qAddPostRoutine(SplashStop);
        s.cleanupInstalled = true;
    }
    s.thread = std::thread(ThreadMain);
}

void SplashStop() {
    SplashState& s = Splash();
    if (s.thread.joinable()) {
        {
            std::lock_guard lock(s.mutex);
            s.cancel = true;
        }
        s.wake.notify_all();
        // The join cannot deadlock with the user-interface thread, because posting a step queues
        // it without waiting.
        s.thread.join();
    }
    // Comes after the join: advanced earlier, a thread that had not yet read `run` could take the
    // new number, and its leftover steps would pass as current.
    ++s.run;
    delete s.window.data();
}

void SplashTimeScaleSet(double scale) {
    Splash().scale = scale;
}

QWidget* SplashWindow() {
    return Splash().window;
}
