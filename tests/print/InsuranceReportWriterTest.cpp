// The insurance report written for real, with photos made here, and read back with the
// PDF tools: its text, its images, its pages and its fonts; and the command around it:
// Cancel, a failed write, an old file replaced.
#include "print/ui/InsuranceReportWriter.h"
#include "print/ui/InsuranceReportCommand.h"

#include "db/FileReplace.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <dirent.h>

namespace {

// Returns what the program prints, or an empty string if it does not start or is not done within
// 60 seconds, so a missing tool shows up as a text not found.
QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 0 stands for the whole document; otherwise the first and last page are set to the same
// number. The -layout option keeps the cells of a table row on one line, which the checks of whole
// rows need.
QString PdfText(const QString& pdf, int page = 0) {
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return Run("pdftotext", args << "-layout" << pdf << "-");
}

// -1 marks output without a page count, so it cannot be taken for a real number of pages.
int PdfPages(const QString& pdf) {
    const QString info = Run("pdfinfo", {pdf});
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString PdfPageSize(const QString& pdf) {
    const QString info = Run("pdfinfo", {pdf});
    const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([^\\n]*) pts").match(info);
    return m.captured(1).trimmed();
}

// The rows of `pdfimages -list` after its two heading lines.
QStringList PdfImages(const QString& pdf) {
    QStringList rows = Run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    return rows.mid(2);
}

// Every file in a folder, to see that nothing is left behind.
QStringList Files(const std::string& dir) {
    // Subfolders are left out, so the photos' folder does not appear in the lists the tests
    // expect.
    return QDir(QString::fromStdString(dir)).entryList(QDir::Files, QDir::Name);
}

// Qt Test runs the private slots as tests, with init before and cleanup after each, and calls a
// slot ending in _data for the rows of the one it is named after. The usual path is Inventory for
// records and photos, Job for the report's data, Write for the file, then the PDF tools to read it
// back.
class InsuranceReportWriterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDocument> t;
    std::unique_ptr<TempDir> dir;
    std::string media;

    InventoryRecord* Add(std::initializer_list<std::pair<int, const char*>> fields) {
        InventoryRecord* r = MakeRecord(fields);
        t->doc.anchor = ListInsert(t->doc.anchor, r, t->doc.settings.SortKeys);
        return r;
    }

    // A picture that shows whether it is stretched: a circle in a frame.
    static QImage Picture(int w, int h, bool alpha) {
        QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(alpha ? Qt::transparent : QColor(0x30, 0x70, 0xb0));
        QPainter p(&image);
        p.setPen(QPen(Qt::red, 6));
        p.drawRect(3, 3, w - 6, h - 6);
        p.setBrush(Qt::yellow);
        // The circle is 40 smaller than the shorter side and centred: at 600 x 400 it is 360
        // across and starts at x 120, y 20.
        const int d = std::min(w, h) - 40;
        p.drawEllipse((w - d) / 2, (h - d) / 2, d, d);
        return image;
    }

    // Six records: a JPEG and a PNG that can be read, a missing photo, none, a broken file,
    // and code page 437 text; then enough plain ones for several pages.
    void Inventory() {
        t = std::make_unique<TestDocument>();
        Settings& s = t->doc.settings;
        std::strcpy(s.MediaDirectory, media.c_str());
        std::strcpy(s.GroupNames[0], "Kitchen");
        std::strcpy(s.GroupNames[1], "Garage");
        // The sizes give the two photos shapes of 3:2 and 2:3, which coverAndRecordsReadBack
        // measures in the finished PDF.
        QVERIFY(Picture(600, 400, false).save(QString::fromStdString(media + "/cam.jpg"), "JPEG"));
        QVERIFY(Picture(200, 300, true).save(QString::fromStdString(media + "/lamp.png"), "PNG"));
        WriteFile(media + "/vase.jpg", std::string("\xFF\xD8\xFF\xE0 not really a JPEG"));
        Add({{0, "Camera"},
             {1, "SN-4411"},
             {2, "450.00"},
             {3, "300.00"},
             {4, "12"},
             {5, "Mar"},
             {6, "2019"},
             {10, "2"},
             {12, "Nikon"},
             {kFieldPhoto, "cam.jpg"},
             {kFieldGroup1, "1"}});
        Add({{0, "Lamp"},
             {2, "80.50"},
             {3, "60"},
             {7, "Lights Ltd"},
             {kFieldPhoto, "lamp.png"},
             {kFieldGroup1, "1"},
             {kFieldGroup1 + 1, "1"}});
        Add({{0, "Sofa"}, {2, "1200"}, {3, "700"}, {kFieldPhoto, "sofa.jpg"}});
        Add({{0, "Rug"}, {2, "99.99"}, {3, "50"}, {15, "Red wool, from the market in town"}});
        // A PNG whose header says 50000 x 50000 pixels: far too large to decode.
        const char kHuge[] = "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52"
                             "\x00\x00\xC3\x50\x00\x00\xC3\x50\x08\x02\x00\x00\x00\xC4\xCD\xAA"
                             "\x9D\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";
        // The length is passed because the bytes contain zeros, at which a C string would end; one
        // is taken off for the literal's own terminating zero.
        WriteFile(media + "/huge.png", std::string(kHuge, sizeof kHuge - 1));
        Add({{0, "Poster"}, {kFieldPhoto, "huge.png"}});
        Add({{0, "Vase"}, {2, "10"}, {3, "5"}, {kFieldPhoto, "vase.jpg"}});
        Add({{0, "\x9A"
                 "ber Caf\x82 Maschine"},
             {2, "12.5"},
             {3, "10"},
             {13, "POL-\xE1\x9C"}});
        // The numbers 100 to 123 all have three digits, so sorting them as text is sorting by
        // number. With the seven records above this makes 31.
        for (int i = 0; i < 24; ++i) {
            const std::string item = "Zz book " + std::to_string(100 + i);
            Add({{0, item.c_str()}, {2, "1.25"}, {3, "1"}, {15, std::string(200, 'w').c_str()}});
        }
    }

    // Cover and records come from the same list and settings, so a job must be taken after the
    // last change to either. It holds pointers into the test document, which has to outlive it.
    // The date is fixed to keep the expected texts the same from day to day.
    ReportJob Job(QPageSize size = QPageSize(QPageSize::A4)) {
        ReportJob job;
        const InventoryRecord* first = ListFirst(t->doc.anchor);
        job.cover =
            ReportCoverBuild(first, t->doc.settings, dir->path() + "/house.tav", "2026-12-22");
        job.records = ReportRecords(first, t->doc.settings);
        job.settings = &t->doc.settings;
        job.pageSize = size;
        return job;
    }

    // An empty path means that opening or writing failed. The QFile is closed when it goes out of
    // scope, so all data has reached the file before a caller hands the path to the PDF tools.
    QString Write(const ReportJob& job, const std::string& name) {
        const QString path = QString::fromStdString(dir->path() + "/" + name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        if (InsuranceReportWrite(job, &out) != ReportWriteResult::Ok) return {};
        return path;
    }

  private slots:
    // The order matters: the folder must exist before Inventory saves photos in it and puts its
    // path into the settings.
    void init() {
        dir = std::make_unique<TempDir>("insurance-report");
        media = dir->path() + "/pics";
        QDir().mkpath(QString::fromStdString(media));
        Inventory();
    }
    void cleanup() {
        // The hook is taken down first, as it may hold references to local variables of the test
        // that has just ended.
        ReportProgressHookSet(nullptr);
        t.reset();
        dir.reset();
    }

    // The cover's figures are overwritten after Job and the records stay as they are. The amounts
    // lie below 2^53, about 9.007 x 10^15, so a double holds these whole numbers exactly and the
    // printed digits are known.
    void totalsOfSixteenDigitsStandApart() {
        ReportJob job = Job();
        const struct {
            double cost, value;
        } cases[] = {{1234567890123456.0, 8765432109876543.0},
                     {12345678901234.0, 98765432109876.0},
                     {-999999999999999.0, 1.5}};
        for (const auto& c : cases) {
            job.cover.groups = {{"Kitchen", {c.cost, c.value, 1234567}, 7654321}};
            job.cover.whole = {c.cost, c.value, 1234567};
            job.cover.wholePieces = 7654321;
            const QString pdf = Write(job, "totals.pdf");
            QVERIFY(!pdf.isEmpty());
            // Runs of spaces become one, so a row reads as its figures with one space between
            // them. Columns that ran into each other would join or mix the digits, and the row
            // would not be found.
            const QString cover = PdfText(pdf, 1).simplified();
            const QString figures = QString::fromStdString(
                " 1234567 7654321 " + ReportAmountText(c.cost) + " " + ReportAmountText(c.value));
            for (const QString& want : {"Kitchen" + figures, "Whole inventory" + figures})
                QVERIFY2(cover.contains(want), qPrintable(want + " in: " + cover));
        }
    }

    void coverAndRecordsReadBack() {
        const QString pdf = Write(Job(), "report.pdf");
        QVERIFY(!pdf.isEmpty());
        // Kept with pictures of its pages for a person to look at.
        QDir().mkpath(TAVIMO_SHOTS);
        // QFile::copy does not write over a file that exists, so the one from an earlier run is
        // removed first.
        QFile::remove(TAVIMO_SHOTS "/report.pdf");
        QFile::copy(pdf, TAVIMO_SHOTS "/report.pdf");
        Run("pdftoppm", {"-png", "-r", "80", pdf, TAVIMO_SHOTS "/report-page"});
        // Of the 31 records the Camera alone has quantity 2, which gives 32 pieces. The Lamp is
        // the one record in two groups, and 31 less Camera and Lamp leaves 29 in none.
        const QString cover = PdfText(pdf, 1).simplified();
        // 2 x 450 + 80.50 + 1200 + 99.99 + 10 + 12.50 + 24 x 1.25; 2 x 300 + 60 + 700 + 50 + 5 +
        // 10 + 24.
        for (const char* want :
             {"Insurance Inventory", "Database house.tav", "Report made 2026-12-22",
              "Records listed 31", "Pieces listed 32", "Group listed All items in database",
              "Cost (new) 2332.99", "Value (today) 1449.00", "Kitchen 2 3 980.50 660.00",
              "Garage 1 1 80.50 60.00", "Whole inventory 31 32 2332.99 1449.00",
              "1 of its 31 records belong to more than one group and 29 to none"})
            QVERIFY2(cover.contains(want), qPrintable(QString(want) + " in: " + cover));

        const QString all = PdfText(pdf);
        for (const char* want :
             {"Serial # SN-4411", "Cost (new) 450.00", "Value (today) 300.00",
              "Purchased 12 Mar 2019", "Quantity 2", "Manufacturer Nikon", "Groups Kitchen",
              "Groups Kitchen, Garage", "Place Lights Ltd", "Über Café Maschine", "POL-ß£",
              "Description Red wool, from the market in town", "cam.jpg", "lamp.png"})
            QVERIFY2(all.simplified().contains(want), want);
        // The box breaks a long path over lines.
        QString joined = all;
        // Where the path wraps depends on the length of the temporary folder's name, so all white
        // space is removed and the expected texts are written without it.
        joined.remove(QRegularExpression("\\s"));
        QVERIFY(joined.contains("Photonotfound:" + QString::fromStdString(media) + "/sofa.jpg"));
        for (const char* unreadable : {"/vase.jpg", "/huge.png"})
            QVERIFY(joined.contains("Photocouldnotberead:" + QString::fromStdString(media) +
                                    unreadable));

        // One image for each photo that could be read, with its own shape.
        const QStringList images = PdfImages(pdf);
        // Camera and Lamp have the readable photos. The count also shows that the transparent PNG
        // brings no separate mask, which pdfimages would list as a row of its own.
        QCOMPARE(images.size(), 2);
        // The fourth and fifth columns are the width and height in pixels; a row too short to have
        // them gives 0 and fails the checks below.
        auto shape = [](const QString& row) {
            const QStringList c = row.split(' ', Qt::SkipEmptyParts);
            return c.size() > 4 ? c[3].toDouble() / c[4].toDouble() : 0.0;
        };
        QVERIFY2(qAbs(shape(images[0]) - 1.5) < 0.02, qPrintable(images[0]));
        QVERIFY2(qAbs(shape(images[1]) - 2.0 / 3.0) < 0.02, qPrintable(images[1]));

        // Real text in embedded fonts.
        const QString fonts = Run("pdffonts", {pdf});
        QVERIFY2(fonts.contains("DejaVuSans"), qPrintable(fonts));
        // In a pdffonts row the three yes/no columns tell whether the font is embedded, is a
        // subset and has a Unicode map; the object's two numbers follow. The first must be yes,
        // the other two may be either.
        for (const QString& row : fonts.split('\n').mid(2))
            if (!row.trimmed().isEmpty())
                QVERIFY2(row.contains(QRegularExpression(
                             "\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")),
                         qPrintable(row));
    }

    // A one-page PDF, as a scanned receipt would be.
    static bool Receipt(const QString& path, const QString& words) {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A5));
        QPainter p(&pdf);
        if (!p.isActive()) return false;
        p.fillRect(QRect(0, 0, pdf.width(), pdf.height() / 3), QColor(0xe0, 0xe0, 0xe0));
        p.setFont(QFont("DejaVu Sans", 24));
        p.drawText(QRect(0, 0, pdf.width(), pdf.height()), Qt::AlignCenter, words);
        // Ending the painter finishes the document and tells whether that worked, so the receipt
        // is complete when the report reads it.
        return p.end();
    }

    // The claim record: the owner, the policies against the value, the proof summary, several
    // photos and receipts for an item, a truncated photo named, the signature page.
    void claimRecordReadBack() {
        // A new document replaces the one init filled, so its records and group names are gone.
        // The photo folder keeps its files, and cam.jpg is written anew.
        t = std::make_unique<TestDocument>();
        Settings& s = t->doc.settings;
        std::strcpy(s.MediaDirectory, media.c_str());
        const QString m = QString::fromStdString(media);
        // Of the camera's files a record names just cam.jpg. The others share its stem, cam,
        // followed by - or _, and the texts expected below show that they are picked up as further
        // photos, a receipt and another file.
        QVERIFY(Picture(600, 400, false).save(m + "/cam.jpg", "JPEG"));
        QVERIFY(Picture(300, 600, false).save(m + "/cam-2.jpg", "JPEG"));
        QVERIFY(Picture(640, 480, false).save(m + "/cam_serial.png", "PNG"));
        QVERIFY(Receipt(m + "/cam-receipt.pdf", "RECEIPT 450.00"));
        WriteFile(media + "/cam-manual.txt", "read me");
        // A JPEG cut off half way.
        QVERIFY(Picture(800, 600, false).save(m + "/tv.jpg", "JPEG"));
        const std::string tv = ReadFile(media + "/tv.jpg");
        // The first half of the bytes still holds the header and part of the picture, so the
        // report has to print what there is and name the photo as truncated.
        WriteFile(media + "/tv.jpg", tv.substr(0, tv.size() / 2));
        // Of the two warranty terms the longer one counts: 3 years from 12 Mar 2019 end on 12 Mar
        // 2022, not in 2020. On the report's date, 4 Jan 2027, the camera is 7 years and 9 full
        // months old.
        Add({{0, "Camera"},
             {1, "SN-4411"},
             {2, "450.00"},
             {3, "300.00"},
             {4, "12"},
             {5, "Mar"},
             {6, "2019"},
             {11, "1 year parts, 3 years labour"},
             {13, "HP-1"},
             {kFieldPhoto, "cam.jpg"}});
        Add({{0, "Television"}, {2, "900"}, {3, "800"}, {10, "2"}, {kFieldPhoto, "tv.jpg"}});
        Add({{0, "Sofa"},
             {2, "1200"},
             {3, "700"},
             {kFieldPhoto, "a-very-long-folder-name/sofa.jpg"}});
        Add({{0, "Rug"}, {2, "99.99"}, {3, "50"}, {11, "Lifetime"}});
        SidecarFields side;
        side.owner = "Ann Lee";
        side.address = "12 Elm Road\nSpringfield";
        side.currency = "EUR";
        // Each limit is set against the value of the whole inventory, not of the items that name
        // the policy: the Camera, worth 300, is the one item with HP-1, yet 2650 is compared with
        // 2000.
        side.policies = {{"HP-1", "Acme Mutual", 2000.0}, {"HP-2", "Other Co", 10000.0}};
        ReportJob job = Job();
        job.cover = ReportCoverBuild(ListFirst(t->doc.anchor), s, dir->path() + "/house.tav",
                                     "2027-01-04", side);
        const QString pdf = Write(job, "claim.pdf");
        QVERIFY(!pdf.isEmpty());
        QDir().mkpath(TAVIMO_SHOTS);
        QFile::remove(TAVIMO_SHOTS "/claim.pdf");
        QFile::copy(pdf, TAVIMO_SHOTS "/claim.pdf");
        Run("pdftoppm", {"-png", "-r", "80", pdf, TAVIMO_SHOTS "/claim-page"});

        const QString cover = PdfText(pdf, 1).simplified();
        // 300 + 2 x 800 + 700 + 50 = 2650, above the first limit and within the second.
        for (const char* want :
             {"Owner Ann Lee", "Address 12 Elm Road", "Springfield", "Currency EUR",
              "Records listed 4", "Pieces listed 5", "Value (today) 2650.00 EUR",
              "Warning: the inventory's value today, 2650.00 EUR, exceeds the contents limit of "
              "Policy HP-1, Acme Mutual, 2000.00 EUR, by 650.00 EUR.",
              "Policy HP-2, Other Co: contents limit 10000.00 EUR; the inventory's value today, "
              "2650.00 EUR, is within it.",
              "Whole inventory 4 5"})
            QVERIFY2(cover.contains(want), qPrintable(QString(want) + " in: " + cover));

        // The Sofa counts as having no photo because its file is missing, while the Television's
        // truncated photo still counts as one. The names come in list order.
        const QString proof = PdfText(pdf, 2).simplified();
        for (const char* want :
             {"No photo: 2 of 4 items Rug; Sofa",
              "No serial number: 3 of 4 items Rug; Sofa; Television",
              "No purchase date: 3 of 4 items", "No receipt: 3 of 4 items Rug; Sofa; Television"})
            QVERIFY2(proof.contains(want), qPrintable(QString(want) + " in: " + proof));

        const QString all = PdfText(pdf).simplified();
        for (const char* want :
             {"Age 7 years 9 months", "Warranty ends ended 12 Mar 2022",
              "Warranty ends lifetime (never ends)", "cam-2.jpg", "cam_serial.png",
              "cam-receipt.pdf", "Other files cam-manual.txt", "Truncated, part missing: tv.jpg",
              "Page 1 of", "Declaration", "Name Ann Lee"})
            QVERIFY2(all.contains(want), qPrintable(QString(want) + " in: " + all));
        QVERIFY(!all.contains("No photo box"));
        // The proof summary writes No photo with a colon after it, so the space at the end tells
        // an item's own text apart from that. The Rug, which names no photo, must not get such a
        // text.
        QVERIFY(!all.contains("No photo "));
        // The missing photo is named once, its path unbroken inside its parts.
        QString joined = PdfText(pdf);
        QCOMPARE(joined.count("sofa.jpg"), 1);
        QVERIFY2(joined.contains("a-very-long-folder-name/"), qPrintable(joined));
        // Three photos of the camera, its receipt's page and the television's half photo.
        const QStringList images = PdfImages(pdf);
        QCOMPARE(images.size(), 5);
    }

    void everyPageHasItsFooterAndNoBlockIsSplit() {
        const QString pdf = Write(Job(), "report.pdf");
        const int pages = PdfPages(pdf);
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        std::map<QString, int> itemPage;
        for (int page = 1; page <= pages; ++page) {
            const QString text = PdfText(pdf, page);
            QVERIFY2(text.contains(QString("Page %1 of %2").arg(page).arg(pages)),
                     qPrintable(text));
            QVERIFY(text.contains("house.tav"));
            QVERIFY(text.contains("Report of 2026-12-22"));
            // The proof summary names the books too; the item pages follow it.
            if (text.contains("of 31 items")) continue;
            for (int i = 0; i < 24; ++i) {
                const QString book = QString("Zz book %1").arg(100 + i);
                if (text.contains(book)) itemPage[book] = page;
            }
            // Each page holds whole blocks: its books' descriptions (200 "w" each, broken
            // over lines of their own) are all there.
            int ws = 0;
            auto runs = QRegularExpression("\\bw+\\b").globalMatch(text);
            while (runs.hasNext()) ws += static_cast<int>(runs.next().capturedLength());
            const int books = static_cast<int>(text.count(QStringLiteral("Zz book")));
            // A split block would fail on both of its pages: one would have the book's name with
            // fewer than 200 w, the other would have w without a name.
            QVERIFY2(ws == books * 200,
                     qPrintable(QString("page %1: %2 books, %3 w").arg(page).arg(books).arg(ws)));
        }
        // Checked before the lookups below, because operator[] on a map adds an entry for a
        // missing key.
        QCOMPARE(static_cast<int>(itemPage.size()), 24);
        // Blocks share pages, and come in list order.
        QCOMPARE(itemPage["Zz book 100"], itemPage["Zz book 101"]);
        QVERIFY(itemPage["Zz book 100"] < itemPage["Zz book 123"]);
        // Bytes above 127 sort after every letter: the CP437 record comes last, then the
        // page for the owner's signature.
        QVERIFY(PdfText(pdf, pages - 1).contains("Über Café Maschine"));
        QVERIFY(PdfText(pdf, pages).contains("Declaration"));
    }

    // The expected sizes are in points of 1/72 inch: A4, 210 x 297 mm, rounds to 595 x 842, and
    // Letter, 8.5 x 11 inches, is 612 x 792.
    void pageSizeAsGiven_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("points");
        QTest::newRow("A4") << int(QPageSize::A4) << "595 x 842";
        QTest::newRow("Letter") << int(QPageSize::Letter) << "612 x 792";
    }
    void pageSizeAsGiven() {
        QFETCH(int, size);
        QFETCH(QString, points);
        const QString pdf = Write(Job(QPageSize(QPageSize::PageSizeId(size))), "report.pdf");
        QCOMPARE(PdfPageSize(pdf), points);
    }

    // A JPEG can be reduced while it is read, and the plan takes a reduced size that still covers
    // what fits the box: 3000 x 2000 fits as 333 x 222, and an eighth, 375 x 250, is enough for
    // that. A PNG is planned at the fitting size itself. A picture smaller than the box is not
    // enlarged.
    void photoDecodePlan_data() {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<QSize>("size"); // invalid: not decoded
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<bool>("large");
        // A default QSize is -1 x -1 and therefore invalid, which here stands for no plan. The 0 x
        // 0 of the last row is a valid QSize, and it is the plan that refuses it.
        const QSize none;
        // The box is 333 x 250 pixels.
        QTest::newRow("camera JPEG")
            << QSize(3000, 2000) << false << true << QSize(375, 250) << true << false;
        // The box applies to the upright picture: 2000 x 3000 fits as 167 x 250, which is 250 x
        // 167 as stored. The planned size is in the stored direction, wide before high.
        QTest::newRow("JPEG turned upright")
            << QSize(3000, 2000) << true << true << QSize(375, 250) << true << false;
        QTest::newRow("JPEG just twice the box")
            << QSize(666, 500) << false << true << QSize(333, 250) << true << false;
        QTest::newRow("small JPEG")
            << QSize(100, 50) << false << true << QSize(100, 50) << false << false;
        // Even at an eighth the size stays far above the box: 2500 x 1875 is about 4.7 million
        // pixels, and the plan is marked large.
        QTest::newRow("huge JPEG, an eighth")
            << QSize(20000, 15000) << false << true << QSize(2500, 1875) << true << true;
        QTest::newRow("too huge JPEG")
            << QSize(50000, 50000) << false << true << none << false << false;
        QTest::newRow("PNG") << QSize(2000, 1500) << false << false << QSize(333, 250) << false
                             << false;
        // Without reduction while reading, the stored pixels count: the 6 million here are large,
        // the 3 million of the row before are not.
        QTest::newRow("camera PNG")
            << QSize(3000, 2000) << false << false << QSize(333, 222) << false << true;
        QTest::newRow("small PNG")
            << QSize(120, 90) << false << false << QSize(120, 90) << false << false;
        QTest::newRow("large PNG")
            << QSize(4000, 3000) << false << false << QSize(333, 250) << false << true;
        QTest::newRow("too large PNG")
            << QSize(8000, 6000) << false << false << none << false << false;
        QTest::newRow("empty") << QSize(0, 0) << false << false << none << false << false;
    }
    void photoDecodePlan() {
        QFETCH(QSize, stored);
        QFETCH(bool, turned);
        QFETCH(bool, jpeg);
        QFETCH(QSize, size);
        QFETCH(bool, shrink);
        QFETCH(bool, large);
        const std::optional<PhotoDecode> plan =
            PhotoDecodePlan(stored, turned, QSize(333, 250), jpeg);
        QCOMPARE(plan.has_value(), size.isValid());
        if (!plan) return;
        QCOMPARE(plan->size, size);
        QCOMPARE(plan->shrinkWhileReading, shrink);
        QCOMPARE(plan->large, large);
    }

    void paperNames() {
        // Case and surrounding white space do not matter. An unknown name gives an invalid size
        // and not the default, so a caller can tell the two apart.
        QCOMPARE(ReportPageSizeNamed("a4").id(), QPageSize::A4);
        QCOMPARE(ReportPageSizeNamed(" Letter\n").id(), QPageSize::Letter);
        QVERIFY(!ReportPageSizeNamed("tabloid-ish").isValid());
        QVERIFY(ReportDefaultPageSize().isValid());
    }

    void emptyViewedGroupGivesTheCoverAlone() {
        Settings& s = t->doc.settings;
        for (int& f : s.ViewFlags) f = 0;
        s.ViewFlags[4] = 1; // group 4: no members
        const QString pdf = Write(Job(), "report.pdf");
        // The cover and the signature page.
        QCOMPARE(PdfPages(pdf), 2);
        const QString text = PdfText(pdf).simplified();
        QVERIFY(text.contains("Records listed 0"));
        QVERIFY(text.contains("The group listed holds no items."));
        QVERIFY(text.contains("Page 1 of 2"));
        QVERIFY(PdfImages(pdf).isEmpty());
    }

    void theCommandReplacesAnOldFileAtomically() {
        ScriptedWindowSystem& ws = t->ws;
        t->doc.currentFileName = dir->path() + "/house.tav";
        const std::string target = dir->path() + "/insurance.pdf";
        WriteFile(target, "old report");
        ws.FileNext(dir->path() + "/insurance");
        ws.AnswerNext(Answer::Yes);
        InsuranceReportCommand(t->ctx, nullptr);
        QVERIFY(ws.Messages().empty());
        QVERIFY(ReadFile(target).rfind("%PDF-", 0) == 0);
        // Write also creates same.pdf, so the list of files below has two names; a temporary file
        // left behind by the command would be a third.
        QCOMPARE(PdfPages(QString::fromStdString(target)), PdfPages(Write(Job(), "same.pdf")));
        QCOMPARE(Files(dir->path()), QStringList({"insurance.pdf", "same.pdf"}));
    }

    void cancelLeavesTheOldFileAndNothingElse() {
        ScriptedWindowSystem& ws = t->ws;
        const std::string target = dir->path() + "/insurance.pdf";
        WriteFile(target, "old report");
        int seen = -1;
        // The hook is given the number of records done. Cancelling at 3 and finding seen still at
        // 3 afterwards shows that no later call followed.
        ReportProgressHookSet([&seen](QProgressDialog& dialog, int done) {
            seen = done;
            if (done == 3) dialog.cancel();
        });
        QVERIFY(!InsuranceReportSave(t->ctx, target, nullptr));
        QCOMPARE(seen, 3);
        QVERIFY(ws.Messages().empty()); // the user asked for it: no message
        QCOMPARE(ReadFile(target), std::string("old report"));
        QCOMPARE(Files(dir->path()), QStringList({"insurance.pdf"}));

        // Without an old file none is left either.
        QVERIFY(!InsuranceReportSave(t->ctx, dir->path() + "/new.pdf", nullptr));
        QCOMPARE(Files(dir->path()), QStringList({"insurance.pdf"}));
    }

    void aSlowReportShowsItsProgressWindow() {
        const std::string target = dir->path() + "/insurance.pdf";
        bool hiddenAtFirst = false, shown = false;
        QString label, button, title;
        // Each record takes a third of a second: after about a second the window is up.
        ReportProgressHookSet([&](QProgressDialog& dialog, int done) {
            if (done == 0) hiddenAtFirst = !dialog.isVisible();
            if (done < 5) {
                QThread::msleep(330);
                return;
            }
            if (done > 5) return;
            shown = dialog.isVisible();
            label = dialog.labelText();
            title = dialog.windowTitle();
            if (auto* b = dialog.findChild<QPushButton*>()) button = b->text();
            QDir().mkpath(TAVIMO_SHOTS);
            dialog.grab().save(TAVIMO_SHOTS "/report-progress.png");
            dialog.cancel();
        });
        QVERIFY(!InsuranceReportSave(t->ctx, target, nullptr));
        QVERIFY(hiddenAtFirst);
        QVERIFY(shown);
        QCOMPARE(label, QString("Writing the insurance report…"));
        QCOMPARE(title, QString("Insurance Report"));
        QCOMPARE(button, QString("Cancel"));
        QVERIFY(Files(dir->path()).isEmpty());
    }

    void aFailedWriteIsToldByName() {
        ScriptedWindowSystem& ws = t->ws;
        const std::string target = dir->path() + "/no such folder/insurance.pdf";
        QVERIFY(!InsuranceReportSave(t->ctx, target, nullptr));
        QCOMPARE(ws.Messages(),
                 std::vector<std::string>{"The insurance report could not be written to " + target +
                                          "."});
        // A folder where the file should be.
        const std::string folder = dir->path() + "/taken.pdf";
        QDir().mkpath(QString::fromStdString(folder));
        QVERIFY(!InsuranceReportSave(t->ctx, folder, nullptr));
        QCOMPARE(ws.Messages().size(), size_t(2));
        QVERIFY(Files(dir->path()).isEmpty());
    }

    void aNodeThatIsNotARegularFileIsLeftAsItIsAndNamed() {
        for (const NodeCase& c : kNotRegularNodes) {
            const std::string path = dir->path() + "/node " + c.what + ".pdf";
            QVERIFY2(NodeMake(c.kind, path), c.what);
            t->ws.events.clear();
            QVERIFY2(!InsuranceReportSave(t->ctx, path, nullptr), c.what);
            // The refusal must leave the node itself in place: putting a regular file there would
            // change its kind.
            QVERIFY2(NodeIs(c.kind, path), c.what);
            // A folder keeps the text it had before the other kinds had their own.
            const std::string expected =
                c.kind == NodeKind::Folder ? ReportWriteFailedText(path) : NotRegularFileText(path);
            QCOMPARE(t->ws.Messages(), std::vector<std::string>{expected});
        }
    }

    void aFullDiskIsToldAndLeavesNothing() {
        ScriptedWindowSystem& ws = t->ws;
        const std::string target = dir->path() + "/insurance.pdf";
        WriteFile(target, "old report");
        // The fault comes at the fsync call, when the new report has been written but has not yet
        // taken the old one's place. Other calls get 0, which stands for no error.
        FileFaultHookSet([](FileCall call) { return call == FileCall::Fsync ? ENOSPC : 0; });
        const bool ok = InsuranceReportSave(t->ctx, target, nullptr);
        // Taken down before the checks, since a failing QVERIFY leaves the function at once and
        // the fault would then reach later tests.
        FileFaultHookSet(nullptr);
        QVERIFY(!ok);
        QCOMPARE(ws.Messages().size(), size_t(1));
        QCOMPARE(ReadFile(target), std::string("old report"));
        QCOMPARE(Files(dir->path()), QStringList({"insurance.pdf"}));
    }
};

} // namespace

// Makes a main that sets up the Qt application before it runs the slots, which the fonts and the
// progress dialog need. The moc file is included after it because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(InsuranceReportWriterTest)
#include "InsuranceReportWriterTest.moc"
