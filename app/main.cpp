/*
 * Opens an empty, titled main window and runs Qt's event loop.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("Tavimo/2 - Untitled");
    w.setGeometry(0, 0, 500, 300);
    w.show();
    return app.exec();
}
