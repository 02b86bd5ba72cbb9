// Makes sure the Qt Test harness runs on the offscreen platform.
#include <QMainWindow>
#include <QtTest>

class WidgetsSmokeTest : public QObject {
    Q_OBJECT
  private slots:
    void windowOpens() {
        QMainWindow w;
        w.resize(500, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
};

QTEST_MAIN(WidgetsSmokeTest)
#include "WidgetsSmokeTest.moc"
