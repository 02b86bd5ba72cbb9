#include "app/ui/SplashScreen.h"

#include "app/SplashSequence.h"
#include "kit/ui/Artwork.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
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
          frame_(SplashFrame(0)) {
        setObjectName(QStringLiteral("SplashWindow"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kSplashWidth, kSplashHeight);
        qApp->installEventFilter(this);
    }
    void SetStep(int step) {
        frame_ = SplashFrame(step);
        repaint();
    }

  protected:
    // A window of the program that comes up while the picture is on the screen (a message
    // box of the start-up) goes above it: the picture stops staying on top and steps back
    // before the window is mapped, and may finish its fade beneath.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip) StepBack();
        }
        return false;
    }
    void StepBack() {
        if (!(windowFlags() & Qt::WindowStaysOnTopHint)) return;
        const Qt::WindowFlags flags = windowFlags() & ~Qt::WindowStaysOnTopHint;
        // Told to the window system on the window itself, so it is not unmapped and
        // mapped again, which would bring it back above the new window.
        overrideWindowFlags(flags);
        if (QWindow* handle = windowHandle()) handle->setFlags(flags);
        lower();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, frame_);
    }

  private:
    QImage frame_;
};

struct QueuedStep {
    int run = 0;
    SplashStep step = SplashStep::Fade;
    int pattern = 0;
};

struct SplashState {
    std::thread thread;
    std::deque<QueuedStep> steps; // under mutex: posted by the thread, run by the interface
    std::mutex mutex;
    std::condition_variable wake;
    bool cancel = false;
    std::atomic<double> scale{1.0};
    QPointer<SplashWidget> window;
    QPointer<QWidget> mainWindow;
    const std::atomic<bool>* loading = nullptr; // the start-up loading flag the thread polls
    bool cleanupInstalled = false;
    std::atomic<int> run{0}; // steps queued by an earlier, stopped run are dropped
    std::function<void(SplashStep, int)> observer;
    int fadeStep = 0; // the fade step on view

    // A process that ends while the thread still waits (an early exit) stops it first; a
    // thread left running would end the process abnormally.
    ~SplashState() {
        if (thread.joinable()) {
            {
                std::lock_guard lock(mutex);
                cancel = true;
            }
            wake.notify_all();
            thread.join();
        }
    }
};

SplashState& Splash() {
    static SplashState state;
    return state;
}

void StepRun(SplashStep step, int pattern);

// Runs on the user-interface thread: carries out the oldest queued step, unless a later run
// has started since it was queued.
void StepsRun() {
    SplashState& s = Splash();
    QueuedStep next;
    {
        std::lock_guard lock(s.mutex);
        if (s.steps.empty()) return;
        next = s.steps.front();
        s.steps.pop_front();
    }
    if (next.run == s.run.load()) StepRun(next.step, next.pattern);
}

// Receives the queued calls that say a step waits; it lives on the user-interface thread.
// The call is made by name, so that Qt itself builds the queued call.
class StepReceiver : public QObject {
    Q_OBJECT
  public:
    Q_INVOKABLE void Run() { StepsRun(); }
};

StepReceiver& StepReceiverInstance() {
    static StepReceiver receiver;
    return receiver;
}

// Runs on the user-interface thread. Showing a window can deliver queued steps before it
// returns, so a step may arrive while an earlier one is still being carried out: the fade
// only ever moves forward.
void StepRun(SplashStep step, int pattern) {
    SplashState& s = Splash();
    if (s.observer) s.observer(step, pattern);
    switch (step) {
    case SplashStep::Fade:
        if (!s.window) {
            s.window = new SplashWidget;
            s.window->SetStep(pattern);
            s.fadeStep = pattern;
            QScreen* screen = QGuiApplication::primaryScreen();
            QRect area = screen ? screen->geometry() : QRect(0, 0, kSplashWidth, kSplashHeight);
            SplashPoint at = SplashOrigin(area.width(), area.height());
            s.window->move(area.x() + at.x, area.y() + at.y);
            s.window->show();
        } else if (pattern > s.fadeStep) {
            s.fadeStep = pattern;
            s.window->SetStep(pattern);
        }
        break;
    case SplashStep::Remove:
        delete s.window.data();
        break;
    case SplashStep::ShowMain:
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
        auto span = std::chrono::duration<double, std::milli>(ms * s.scale.load());
        std::unique_lock lock(s.mutex);
        s.wake.wait_for(lock, span, [&s] { return s.cancel; });
    };
    hooks.loading = [&s] { return s.loading->load(); };
    hooks.cancelled = [&s] {
        std::lock_guard lock(s.mutex);
        return s.cancel;
    };
    // The step goes through a queue of our own, under our own lock, so that the hand-over
    // between the threads does not rest on the event queue's locking alone; the queued
    // call only says that a step waits.
    hooks.post = [&s, run = s.run.load()](SplashStep step, int pattern) {
        {
            std::lock_guard lock(s.mutex);
            s.steps.push_back({run, step, pattern});
        }
        QMetaObject::invokeMethod(&StepReceiverInstance(), "Run", Qt::QueuedConnection);
    };
    SplashRun(hooks);
}

} // namespace

void SplashStart(QWidget* mainWindow, const std::atomic<bool>& loading) {
    SplashState& s = Splash();
    StepReceiverInstance(); // made here, on the user-interface thread, before the thread runs
    SplashStop();
    s.mainWindow = mainWindow;
    s.loading = &loading;
    {
        std::lock_guard lock(s.mutex);
        s.cancel = false;
    }
    if (!s.cleanupInstalled) {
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
        s.thread.join();
    }
    ++s.run;
    delete s.window.data();
}

QImage SplashFrame(int step) {
    static const QImage picture = ArtworkSplashPicture();
    if (step < 0 || step >= kSplashFadeSteps) step = kSplashFadeSteps - 1;
    QImage frame = picture.copy();
    // The picture through the pattern: black where the pattern is set, as a bitwise AND of
    // picture and pattern gives.
    if (kFadePatterns[step] != Qt::NoBrush) {
        QPainter p(&frame);
        p.fillRect(frame.rect(), QBrush(Qt::black, kFadePatterns[step]));
    }
    return frame;
}

void SplashStepObserverSet(std::function<void(SplashStep, int)> observer) {
    Splash().observer = std::move(observer);
}

void SplashTimeScaleSet(double scale) {
    Splash().scale = scale;
}

QWidget* SplashWindow() {
    return Splash().window;
}

#include "SplashScreen.moc"
