// Printing to port 8 through Qt Print Support's real print dialog, answered from the test,
// to "Print to File (PDF)": the PDF read back with pdftotext holds the port's text line for
// line, page for page; the dialog keeps the printer, paper and file name; Cancel writes
// nothing; a cancelled or failed job leaves no file behind; a failure names the file.
#include "commands/PrintCommands.h"
#include "db/FileReplace.h"
#include "db/TestRecords.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/QtPrinting.h"
#include "kit/ui/QtWindowSystem.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "print/DesktopPrint.h"
#include "print/PdfText.h"
#include "print/TwoPrintedRecords.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/FakeTableView.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

const QString kToFile = QStringLiteral("Print to File (PDF)");

std::string Sp(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// Item printed at column 1, the rest of the default layout.
const std::string kHeading =
    "Item" + Sp(15) + "Serial #" + Sp(12) + "Cost" + Sp(16) + "Date Purchased";
const std::string kUnderline(74, '_');
const std::string kLineA = "K\xC3\xBC"
                           "che" +
                           Sp(14) + "S-A" + Sp(17) + "  1.50  " + Sp(12) + " 5-Jan-1994";
const std::string kLineB = "Bed" + Sp(16) + "S-B" + Sp(17) + "100.00  " + Sp(12) + "15-Feb-2001";

// Answers the print dialog: Print to File with `path` (none: keep what it shows), or Cancel.
// `shown` receives the printer and file name the dialog opened with.
void DialogAnswer(const QString& path, bool accept, QString* shownPrinter = nullptr,
                  QString* shownFile = nullptr) {
    DialogExecRunnerSet([=](QDialog& d) {
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!printers || !file || !qobject_cast<QPrintDialog*>(&d)) return int(QDialog::Rejected);
        d.show(); // the dialog lists the printers as it shows
        if (shownPrinter) *shownPrinter = printers->currentText();
        if (shownFile) *shownFile = file->text();
        if (!accept) {
            d.reject();
            return d.result();
        }
        if (!path.isEmpty()) {
            printers->setCurrentIndex(printers->findText(kToFile));
            file->setText(path);
        }
        d.accept();
        return d.result();
    });
}

} // namespace

class DesktopPrinterTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDocument> t;
    std::unique_ptr<QtWindowSystem> qws;
    // What the commands work with: the test's document and the Qt window system.
    std::unique_ptr<CommandContext> ctx;
    std::unique_ptr<TempDir> tmp;

    QString Path(const char* name) { return QString::fromStdString(tmp->path() + "/" + name); }
    QStringList Files() {
        return QDir(QString::fromStdString(tmp->path())).entryList(QDir::Files | QDir::Hidden);
    }

  private slots:
    void init() {
        t = std::make_unique<TestDocument>();
        qws = std::make_unique<QtWindowSystem>();
        WindowSystemInstall(qws.get());
        ctx = std::make_unique<CommandContext>(CommandContext{t->doc, *qws});
        tmp = std::make_unique<TempDir>("tavimo-pdf");
        TwoPrintedRecordsAdd(t->doc,
                             "K\x81"
                             "che",
                             "Bed", false);
        Settings& s = t->doc.settings;
        s.PrinterPort = kPrinterPort;
        s.PrintColumn[0] = 1;
        // Headings (4 lines) and one record with its two empty lines fill a page.
        s.LinesPerPage = 8;
    }
    void cleanup() {
        DialogExecRunnerSet(nullptr);
        ctx.reset();
        WindowSystemInstall(nullptr);
        qws.reset();
        tmp.reset();
        t.reset();
    }

    void printsTheJobToAPdfFilePageForPage() {
        const QString pdf = Path("inventory.pdf");
        DialogAnswer(pdf, true);
        PrintAllCommand(*ctx);
        // Sorted by Item: Bed, then Küche; each on a page of its own, under the headings.
        QCOMPARE(PdfTextPages(pdf), ExpectedPages({{kHeading, kUnderline, "", kLineB},
                                                   {kHeading, kUnderline, "", kLineA}}));
        QCOMPARE(Files(), QStringList{QStringLiteral("inventory.pdf")});

        // Print Record: the dialog opens on the file chosen last, and keeps it.
        QFile::remove(pdf);
        QString shownPrinter, shownFile;
        DialogAnswer(QString(), true, &shownPrinter, &shownFile);
        FakeTableView table;
        ctx->table = &table;
        table.selection = 1;
        PrintRecordCommand(*ctx);
        QCOMPARE(shownPrinter, kToFile);
        QCOMPARE(shownFile, pdf);
        QCOMPARE(PdfTextPages(pdf), ExpectedPages({{kHeading, kUnderline, "", kLineA}}));
    }

    // The page range chosen in the dialog prints those pages, its last one too.
    void aPageRangePrintsItsPagesToTheLast() {
        const struct {
            int from, to;
            PdfPages pages;
        } cases[] = {
            {1, 2,
             ExpectedPages(
                 {{kHeading, kUnderline, "", kLineB}, {kHeading, kUnderline, "", kLineA}})},
            {2, 2, ExpectedPages({{kHeading, kUnderline, "", kLineA}})},
            {1, 1, ExpectedPages({{kHeading, kUnderline, "", kLineB}})},
        };
        for (const auto& c : cases) {
            const QString pdf = Path("range.pdf");
            QFile::remove(pdf);
            DialogExecRunnerSet([&](QDialog& d) {
                auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
                auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
                auto* range = d.findChild<QRadioButton*>(QStringLiteral("printRange"));
                auto* from = d.findChild<QSpinBox*>(QStringLiteral("from"));
                auto* to = d.findChild<QSpinBox*>(QStringLiteral("to"));
                if (!printers || !file || !range || !from || !to) return int(QDialog::Rejected);
                d.show();
                printers->setCurrentIndex(printers->findText(kToFile));
                file->setText(pdf);
                range->setChecked(true);
                from->setValue(c.from);
                to->setValue(c.to);
                d.accept();
                return d.result();
            });
            PrintAllCommand(*ctx);
            QCOMPARE(PdfTextPages(pdf), c.pages);
        }
    }

    // The print dialog (on X) suggests a PDF file named after the document, in the home or
    // current folder: the document is named by the database's file name while the dialog is
    // up, not by the title's path, and the job by the whole title.
    void theDialogSeesTheDatabasesFileNameAndTheJobTheTitle() {
        struct Case {
            std::string database; // empty: untitled
            QString shown;
            QString job;
        };
        const std::string house = tmp->path() + "/house.tav";
        const Case cases[] = {
            {house, QStringLiteral("house.tav"), QString::fromStdString("Tavimo/2 - " + house)},
            {"", QStringLiteral("Untitled"), QStringLiteral("Tavimo/2 - Untitled")},
        };
        for (bool accept : {false, true}) {
            for (const Case& c : cases) {
                t->doc.currentFileName = c.database;
                const QString pdf = Path("shown.pdf");
                QString shown;
                DialogExecRunnerSet([&](QDialog& d) {
                    auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
                    auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
                    if (!printers || !file) return int(QDialog::Rejected);
                    d.show();
                    shown = static_cast<QPrintDialog&>(d).printer()->docName();
                    printers->setCurrentIndex(printers->findText(kToFile));
                    file->setText(pdf);
                    accept ? d.accept() : d.reject();
                    return d.result();
                });
                PrintAllCommand(*ctx);
                QCOMPARE(shown, c.shown);
                QCOMPARE(DesktopPrinter().docName(), c.job);
                QCOMPARE(QFileInfo::exists(pdf), accept);
                QFile::remove(pdf);
            }
        }
    }

    void cancelWritesNothing() {
        const QString pdf = Path("cancelled.pdf");
        DialogAnswer(pdf, false);
        PrintAllCommand(*ctx);
        QVERIFY(Files().isEmpty());
    }

    void theSheetFitsWideLinesAndLongPagesAndKeepsThePaper() {
        // A Description of 130 characters on one line, 100 lines to a page, on A5.
        t->doc.settings.AutowrapDescription = 0;
        t->doc.settings.PrintLine[13] = 3;
        t->doc.settings.PrintColumn[13] = 1;
        t->doc.settings.PrintLine[14] = 3;
        t->doc.settings.LinesPerPage = 100;
        const std::string wide = std::string(60, 'w') + " " + std::string(69, 'W');
        RecordFieldSet(ListFirst(t->doc.anchor), FieldId::Description, wide.c_str());
        DesktopPrinter().setPageSize(QPageSize(QPageSize::A5));
        const QString pdf = Path("wide.pdf");
        DialogAnswer(pdf, true);
        PrintAllCommand(*ctx);
        // One sheet; the long line whole on one line of it, nothing reflowed, and every word
        // within the paper's width.
        QCOMPARE(PdfTextPages(pdf), ExpectedPages({{kHeading, "Description", kUnderline, "", kLineB,
                                                    "", wide, "", "", kLineA}}));
        QProcess boxes;
        boxes.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        QVERIFY(boxes.waitForFinished());
        const QString xml = QString::fromUtf8(boxes.readAllStandardOutput());
        const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
        const QRegularExpression word(QStringLiteral("xMax=\"([0-9.]+)\""));
        const double width = page.match(xml).captured(1).toDouble();
        QVERIFY(width > 400 && width < 430); // A5
        int words = 0;
        for (auto it = word.globalMatch(xml); it.hasNext(); ++words)
            QVERIFY(it.next().captured(1).toDouble() < width);
        QVERIFY(words > 10);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        QVERIFY2(info.readAllStandardOutput().contains("(A5)"), "not on A5");
        QCOMPARE(DesktopPrinter().pageLayout().pageSize().id(), QPageSize::A5);
        DesktopPrinter().setPageSize(QPageSize(QPageSize::A4));
    }

    // A printer cannot print to the paper's edge: on A4 and Letter, the first and last of 80
    // columns and of 66 lines lie at least 12 mm inside every edge of the sheet.
    void theSheetLeavesAMarginOnEverySide() {
        const double margin = 12 / 25.4 * 72; // in points, as pdftotext measures
        for (QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPageSize(QPageSize(paper));
            const QString pdf = Path("margins.pdf");
            printer.setOutputFileName(pdf);
            std::unique_ptr<PageTarget> target = QtPageTargetOpen(printer);
            QVERIFY(target->Begin(80, 66));
            const std::string full(80, 'W');
            target->Text(0, full);
            target->Text(65, full);
            QVERIFY(target->End());
            QProcess boxes;
            boxes.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
            QVERIFY(boxes.waitForFinished());
            const QString xml = QString::fromUtf8(boxes.readAllStandardOutput());
            const QRegularExpressionMatch page =
                QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""))
                    .match(xml);
            QVERIFY(page.hasMatch());
            const double width = page.captured(1).toDouble();
            const double height = page.captured(2).toDouble();
            const QRegularExpression word(
                QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                               "yMax=\"([0-9.]+)\">(W+)<"));
            QStringList words;
            for (auto it = word.globalMatch(xml); it.hasNext();) {
                const QRegularExpressionMatch w = it.next();
                words << w.captured(5);
                QVERIFY2(w.captured(1).toDouble() >= margin, qPrintable(w.captured(0)));
                QVERIFY2(w.captured(2).toDouble() >= margin, qPrintable(w.captured(0)));
                QVERIFY2(w.captured(3).toDouble() <= width - margin, qPrintable(w.captured(0)));
                QVERIFY2(w.captured(4).toDouble() <= height - margin, qPrintable(w.captured(0)));
            }
            QCOMPARE(words, QStringList(2, QString::fromStdString(full)));
            QFile::remove(pdf);
        }
    }

    void anAbortedJobLeavesNoFileAndKeepsTheOldOne() {
        const std::string old = tmp->path() + "/kept.pdf";
        WriteFile(old, "the old file");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(QString::fromStdString(old));
        std::unique_ptr<PageTarget> target = QtPageTargetOpen(printer);
        QVERIFY(target);
        QVERIFY(target->Begin(80, 66));
        target->Text(0, "half a job");
        QVERIFY(target->PageNew());
        target->Abort();
        QCOMPARE(ReadFile(old), std::string("the old file"));
        QCOMPARE(Files(), QStringList{QStringLiteral("kept.pdf")});

        // Completed, the new PDF takes the old one's place.
        target = QtPageTargetOpen(printer);
        QVERIFY(target->Begin(80, 66));
        target->Text(2, "  the new one");
        QVERIFY(target->End());
        const PdfPages pages = PdfTextPages(QString::fromStdString(old));
        QCOMPARE(pages.size(), size_t(1));
        QVERIFY(pages[0].join(QLatin1Char('\n')).contains(QStringLiteral("the new one")));
        QCOMPARE(Files(), QStringList{QStringLiteral("kept.pdf")});
    }

    void aNodeThatIsNotARegularFileIsLeftAsItIsAndNamed() {
        for (const NodeCase& c : kNotRegularNodes) {
            const std::string path = tmp->path() + "/node " + c.what + ".pdf";
            QVERIFY2(NodeMake(c.kind, path), c.what);
            ScriptedWindowSystem ws;
            ws.pageTargets = [](const PrintChoice&) { return QtPageTargetOpen(DesktopPrinter()); };
            DesktopPrinter().setOutputFileName(QString::fromStdString(path));
            PrintChoice choice;
            choice.printer = path;
            choice.toFile = true;
            ws.PrintChoiceNext(choice);
            CommandContext scripted{t->doc, ws};
            PrintAllCommand(scripted);
            QVERIFY2(NodeIs(c.kind, path), c.what);
            QCOMPARE(ws.Messages().size(), size_t(1));
            const std::string message = ws.Messages()[0];
            const std::string start = "Could not print to the file " + path + ": ";
            QVERIFY2(message.rfind(start, 0) == 0, message.c_str());
            if (c.kind != NodeKind::Folder) {
                const std::string reason = NotRegularFileText(path) + "  ";
                QVERIFY2(message.compare(start.size(), reason.size(), reason) == 0,
                         message.c_str());
            }
        }
    }

    void aFileThatCannotBeWrittenIsReportedByName() {
        ScriptedWindowSystem ws;
        ws.pageTargets = [](const PrintChoice&) { return QtPageTargetOpen(DesktopPrinter()); };
        const std::string missing = tmp->path() + "/no such folder/inventory.pdf";
        DesktopPrinter().setOutputFileName(QString::fromStdString(missing));
        PrintChoice choice;
        choice.printer = missing;
        choice.toFile = true;
        ws.PrintChoiceNext(choice);
        CommandContext scripted{t->doc, ws};
        PrintAllCommand(scripted);
        QCOMPARE(ws.Messages().size(), size_t(1));
        const std::string message = ws.Messages()[0];
        QVERIFY2(message.rfind("Could not print to the file " + missing + ": ", 0) == 0,
                 message.c_str());
        QVERIFY(Files().isEmpty());
    }

    void controlBytesPrintAsTheCodePageSymbols() {
        const struct {
            unsigned char byte;
            char16_t shown;
        } cases[] = {{0x00, u' '},   {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, u' '},  {0x41, u'A'},
                     {0x7F, 0x2302}, {0x81, 0x00FC}, {0xC9, 0x2554}, {0xFF, 0x00A0}};
        for (const auto& c : cases) QCOMPARE(PrintedChar(c.byte), QChar(c.shown));
    }
};

QTEST_MAIN(DesktopPrinterTest)
#include "DesktopPrinterTest.moc"
