// Tavimo/2: start-up, message loop and shut-down.
#include "app/ui/MainWindow.h"
#include "app/ui/SplashScreen.h"
#include "commands/FileCommands.h"
#include "commands/Startup.h"
#include "db/RecordPool.h"
#include "kit/ui/Artwork.h"
#include "kit/ui/Help.h"
#include "kit/ui/QtWindowSystem.h"
#include "kit/ui/UserMessages.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// While the window system starts, a fatal error (no display, no platform plugin) ends the
// program with exit code 1 after a beep, instead of an abort.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (previousHandler)
        previousHandler(type, context, msg);
    else
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    if (type == QtFatalMsg) {
        if (isatty(STDERR_FILENO)) std::fputc('\a', stderr);
        std::fflush(stderr);
        _exit(1);
    }
}

// Waits `ms` milliseconds while the events keep flowing, so the splash screen can draw.
void SleepProcessingEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    RecordMemorySettle();
    // Set while the start-up load runs; the splash thread polls it. It outlives the
    // application object, whose end stops the splash thread.
    std::atomic<bool> loading{true};

    previousHandler = qInstallMessageHandler(StartupMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    // The splash window comes and goes while the main window is still hidden; only the
    // main window's close ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ArtworkProgramIcon()); // also for the dialogs

    QtWindowSystem windowSystem;
    WindowSystemInstall(&windowSystem);

    MainWindow mainWindow(&windowSystem); // hidden until the splash screen shows it
    windowSystem.SetWindows(&mainWindow, mainWindow.Client());
    CommandContext ctx = mainWindow.Context();
    ctx.doc.startupLoading = &loading;
    TitleUpdate(ctx);
    QObject::connect(&mainWindow, &MainWindow::closed, &app, &QCoreApplication::quit);

    SplashStart(&mainWindow, loading);
    SleepProcessingEvents(500);
    InitHelp(&mainWindow);
    StartupLoad(ctx, loading);
    ctx.doc.startupLoading = nullptr;

    const int* placement = ctx.doc.settings.WindowPlacement;
    if (placement[kPlaceWidth] > 0 && placement[kPlaceHeight] > 0)
        mainWindow.PlacementApply(placement);
    else
        mainWindow.PlacementFirstOpen();
    TitleUpdate(ctx);
    windowSystem.PlacementSourceSet(
        [&mainWindow](int placement[kPlacementCount]) { mainWindow.PlacementQuery(placement); });

    // Posted only now: the wait above and the start-up load's message boxes deliver posted
    // events, and the table's first fill must come after the records have been read.
    QCoreApplication::postEvent(mainWindow.Client(), new QEvent(UM_CREATETABLE));
    app.exec();

    windowSystem.PlacementSourceSet(nullptr);
    HelpDestroy();
    WindowSystemInstall(nullptr);
    return 0;
}
