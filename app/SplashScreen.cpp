#include "app/SplashScreen.h"

#include <QWidget>

void SplashStart(QWidget* mainWindow) {
    if (mainWindow) {
        mainWindow->show();
        mainWindow->raise();
        mainWindow->activateWindow();
    }
}
