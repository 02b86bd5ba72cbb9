// The program's pictures: sizes, transparency, and the splash picture's layout; with
// TAVIMO_SHOTS set, also written out as PNG files to look at.
#include "kit/ui/Artwork.h"

#include <QPainter>
#include <QtTest>

namespace {

// Pixels close to `c` inside `area`.
int Near(const QImage& img, QColor c, QRect area, int tolerance = 40) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QColor p = img.pixelColor(x, y);
            n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                             std::abs(p.blue() - c.blue()) <=
                         tolerance
                     ? 1
                     : 0;
        }
    return n;
}

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT
  private slots:
    void toolBarPicturesAreDistinct24PixelPicturesOnClear() {
        QList<QImage> seen;
        for (int id = 1101; id <= 1113; ++id) {
            const QImage img = ArtworkToolBarPicture(id).toImage();
            QCOMPARE(img.size(), QSize(24, 24));
            QVERIFY2(img.hasAlphaChannel(), qPrintable(QString::number(id)));
            int opaque = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x) opaque += qAlpha(img.pixel(x, y)) == 255 ? 1 : 0;
            // Something drawn, on a clear ground that takes the button's face colour.
            QVERIFY2(opaque > 60 && opaque < 500, qPrintable(QString::number(id)));
            QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
            QVERIFY2(!seen.contains(img), qPrintable(QString::number(id)));
            seen << img;
        }
        QVERIFY(ArtworkToolBarPicture(1100).isNull());
        QVERIFY(ArtworkToolBarPicture(1114).isNull());
    }

    void programIconComesInEverySize() {
        const QIcon icon = ArtworkProgramIcon();
        for (int s : {16, 24, 32, 48, 64, 128, 256}) {
            QVERIFY(icon.availableSizes().contains(QSize(s, s)));
            const QImage img = ArtworkProgramIconImage(s);
            QCOMPARE(img.size(), QSize(s, s));
            QCOMPARE(qAlpha(img.pixel(s / 2, s * 2 / 3)), 255); // the house's wall
            QCOMPARE(qAlpha(img.pixel(0, s - 1)), 0);
        }
    }

    void splashPicturesHaveFrameNameAndNotice() {
        for (const QImage& img : {ArtworkSplashPicture(), ArtworkProductPicture()}) {
            const bool large = img.width() == 385;
            QCOMPARE(img.size(), large ? QSize(385, 258) : QSize(248, 165));
            const int w = img.width(), h = img.height();
            // Dark blue at the outer edge, white inside.
            for (QPoint p : {QPoint(0, 0), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)}) {
                QColor c = img.pixelColor(p);
                QVERIFY(c.blue() > 100 && c.red() < 60 && c.green() < 80);
            }
            QCOMPARE(img.pixelColor(w / 10 + 10, h / 2), QColor(Qt::white));
            // Large pink letters in the lower half, small black text below them.
            QVERIFY(Near(img, QColor(0xf0, 0x48, 0x98), QRect(0, h / 2, w, h / 4 + 10)) >
                    w * h / 60);
            QVERIFY(Near(img, Qt::black, QRect(w / 8, h * 4 / 5, w * 3 / 4, h / 10), 300) > 30);
            // The mascot above the name.
            QVERIFY(Near(img, QColor(0xd8, 0x40, 0x30), QRect(0, 0, w, h / 3), 80) > 100);
        }
    }

    void screenshots() {
        const QByteArray dirText = qgetenv("TAVIMO_SHOTS");
        if (dirText.isEmpty()) QSKIP("set TAVIMO_SHOTS to a folder to write screenshots");
        const QString dir = QString::fromLocal8Bit(dirText);
        // The tool-bar pictures enlarged eight times, then at their own size, on button grey.
        const int z = 8, cell = 24 * z + 8;
        QImage sheet(13 * cell + 8, cell + 48, QImage::Format_RGB32);
        sheet.fill(QColor(0xd4, 0xd0, 0xc8));
        QPainter p(&sheet);
        for (int i = 0; i < 13; ++i) {
            const QImage img = ArtworkToolBarPicture(1101 + i).toImage();
            p.drawImage(QRect(8 + i * cell, 8, 24 * z, 24 * z), img);
            p.drawImage(8 + i * 32, cell + 12, img);
        }
        p.end();
        QVERIFY(sheet.save(dir + QStringLiteral("/toolbar-pictures.png")));
        QVERIFY(ArtworkSplashPicture().save(dir + QStringLiteral("/splash.png")));
        QVERIFY(ArtworkProductPicture().save(dir + QStringLiteral("/product-picture.png")));
        QVERIFY(ArtworkProgramIconImage(256).save(dir + QStringLiteral("/icon-256.png")));
        QVERIFY(ArtworkProgramIconImage(16).scaled(128, 128).save(
            dir + QStringLiteral("/icon-16x8.png")));
    }
};

QTEST_MAIN(ArtworkTest)
#include "ArtworkTest.moc"
