// Printing to port 8 through a real CUPS server of the test's own (cups-server.sh): Print All
// and Print Record chosen in Qt's real print dialog, answered from the test, reach the queue;
// the PDF that the queue writes holds the port's text line for line, page for page; the
// CUPS-PDF driver gets the same pages, and the PDF that its own backend writes holds their
// text page for page; a queue that refuses jobs is reported by name; the
// dialog keeps the queue or the PDF file, the file's name and the paper between jobs.
#include "commands/PrintCommands.h"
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
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

std::string Sp(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

const std::string kHeading =
    "Item" + Sp(15) + "Serial #" + Sp(12) + "Cost" + Sp(16) + "Date Purchased";
const std::string kUnderline(74, '_');
const std::string kLineA = "K\xC3\xBC"
                           "che" +
                           Sp(14) + "S-A" + Sp(17) + "  1.50  " + Sp(12) + " 5-Jan-1994";
const std::string kLineB = "Bed" + Sp(16) + "S-B" + Sp(17) + "100.00  " + Sp(12) + "15-Feb-2001";

QString Env(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

// Answers the print dialog with the queue `queue`; `shown` gets the printer it opened on.
void DialogChooses(const QString& queue, QString* shown = nullptr) {
    DialogExecRunnerSet([=](QDialog& d) {
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        if (!printers || !qobject_cast<QPrintDialog*>(&d)) return int(QDialog::Rejected);
        d.show(); // the dialog lists the printers as it shows
        if (shown) *shown = printers->currentText();
        const int index = printers->findText(queue);
        if (index < 0) return int(QDialog::Rejected);
        printers->setCurrentIndex(index);
        d.accept();
        return d.result();
    });
}

QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

// Waits up to 60 s until the server holds no job that is not done and `file` exists.
bool JobDone(const QString& file) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        if (Run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty() &&
            QFile::exists(file))
            return true;
        QTest::qWait(100);
    }
    return false;
}

// Waits up to 60 s until the server holds no job that is not done and `folder` holds a PDF;
// its path, or empty.
QString PdfIn(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (!pdfs.isEmpty() &&
            Run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty())
            return folder + QLatin1Char('/') + pdfs.first();
        QTest::qWait(100);
    }
    return {};
}

} // namespace

class CupsPrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDocument> t;
    std::unique_ptr<QtWindowSystem> qws;
    // What the commands work with: the test's document and the Qt window system.
    std::unique_ptr<CommandContext> ctx;
    QString pdf, ps;

  private slots:
    void initTestCase() {
        pdf = Env("TAVIMO_CUPS_PDF");
        ps = Env("TAVIMO_CUPS_PS");
        QVERIFY2(!pdf.isEmpty() && !Env("CUPS_SERVER").isEmpty(), "run through cups-server.sh");
    }
    void init() {
        t = std::make_unique<TestDocument>();
        qws = std::make_unique<QtWindowSystem>();
        WindowSystemInstall(qws.get());
        ctx = std::make_unique<CommandContext>(CommandContext{t->doc, *qws});
        TwoPrintedRecordsAdd(t->doc,
                             "K\x81"
                             "che",
                             "Bed", false);
        Settings& s = t->doc.settings;
        s.PrinterPort = kPrinterPort;
        s.PrintColumn[0] = 1;
        s.LinesPerPage = 8; // headings and one record fill a page
        QFile::remove(pdf);
        QFile::remove(ps);
    }
    void cleanup() {
        DialogExecRunnerSet(nullptr);
        ctx.reset();
        WindowSystemInstall(nullptr);
        qws.reset();
        t.reset();
    }

    void allRecordsAndOneRecordReachThePdfQueue() {
        DialogChooses(QStringLiteral("TavimoPDF"));
        PrintAllCommand(*ctx);
        QVERIFY2(JobDone(pdf), "the job did not complete");
        QCOMPARE(PdfTextPages(pdf), ExpectedPages({{kHeading, kUnderline, "", kLineB},
                                                   {kHeading, kUnderline, "", kLineA}}));

        // Print Record: the dialog opens on the queue chosen last.
        QFile::remove(pdf);
        QString shown;
        DialogChooses(QStringLiteral("TavimoPDF"), &shown);
        FakeTableView table;
        ctx->table = &table;
        table.selection = 1;
        PrintRecordCommand(*ctx);
        QCOMPARE(shown, QStringLiteral("TavimoPDF"));
        QVERIFY2(JobDone(pdf), "the job did not complete");
        QCOMPARE(PdfTextPages(pdf), ExpectedPages({{kHeading, kUnderline, "", kLineA}}));
    }

    // Between jobs the dialog opens on what was chosen last: the queue or "Print to File
    // (PDF)", the PDF file's name also after a queue was chosen, and the paper chosen in
    // Properties, which a queue chosen later does not replace with its own default.
    void theDialogKeepsTheQueueOrTheFileAndThePaper() {
        const QString toFile = QStringLiteral("Print to File (PDF)");
        const QString file = QDir::tempPath() + QStringLiteral("/tavimo-kept-choice.pdf");
        struct Step {
            QString choose; // empty: as the dialog shows
            QString paper;  // chosen in Properties; empty: none
            QString shownPrinter, shownFile;
            QPageSize::PageSizeId paperAfter;
        };
        const Step steps[] = {
            {toFile, QStringLiteral("A5"), QStringLiteral("TavimoPDF"), QString(), QPageSize::A5},
            {QString(), QString(), toFile, file, QPageSize::A5},
            {QStringLiteral("TavimoPDF"), QString(), toFile, file, QPageSize::A5},
            {QString(), QString(), QStringLiteral("TavimoPDF"), file, QPageSize::A5},
            {toFile, QStringLiteral("Letter"), QStringLiteral("TavimoPDF"), file,
             QPageSize::Letter},
            {QString(), QString(), toFile, file, QPageSize::Letter},
        };
        for (const Step& step : steps) {
            QString shownPrinter, shownFile;
            DialogExecRunnerSet([&](QDialog& d) {
                auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
                auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename"));
                auto* properties = d.findChild<QPushButton*>(QStringLiteral("properties"));
                if (!printers || !name || !properties) return int(QDialog::Rejected);
                d.show();
                shownPrinter = printers->currentText();
                shownFile = name->text();
                if (!step.choose.isEmpty())
                    printers->setCurrentIndex(printers->findText(step.choose));
                if (step.choose == toFile) name->setText(file);
                if (!step.paper.isEmpty()) {
                    // Properties runs a dialog of its own: choose the paper there and accept.
                    QTimer::singleShot(0, [&] {
                        QWidget* modal = QApplication::activeModalWidget();
                        auto* sizes =
                            modal ? modal->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))
                                  : nullptr;
                        if (sizes)
                            sizes->setCurrentIndex(
                                sizes->findText(step.paper, Qt::MatchStartsWith));
                        if (auto* box = qobject_cast<QDialog*>(modal)) box->accept();
                    });
                    properties->click();
                }
                d.accept();
                return d.result();
            });
            QFile::remove(pdf);
            QFile::remove(file);
            PrintAllCommand(*ctx);
            QCOMPARE(shownPrinter, step.shownPrinter);
            if (!step.shownFile.isEmpty()) QCOMPARE(shownFile, step.shownFile);
            QCOMPARE(DesktopPrinter().pageLayout().pageSize().id(), step.paperAfter);
            const bool queued = DesktopPrinter().outputFileName().isEmpty();
            QVERIFY2(queued ? JobDone(pdf) : QFile::exists(file), "the job did not complete");
        }
        QFile::remove(file);
        DesktopPrinter().setPageSize(QPageSize(QPageSize::A4));
    }

    void theCupsPdfDriverGetsThePages() {
        DialogChooses(QStringLiteral("TavimoCupsPdf"));
        PrintAllCommand(*ctx);
        QVERIFY2(JobDone(ps), "the job did not complete");
        QFile file(ps);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith("%!PS"));
        QVERIFY2(text.contains("%%Pages: 2"), text.left(400).constData());
    }

    // The cups-pdf backend itself (Ghostscript writing the PDF from the PostScript the queue's
    // filters make): its PDF holds the pages' text, not glyphs without meaning.
    void theCupsPdfBackendWritesThePagesText() {
        const QString folder = Env("TAVIMO_CUPS_PDF_OUT");
        QVERIFY(!folder.isEmpty());
        for (const QString& old : QDir(folder).entryList(QDir::Files)) QDir(folder).remove(old);
        DialogChooses(QStringLiteral("TavimoCupsPdfBackend"));
        PrintAllCommand(*ctx);
        const QString written = PdfIn(folder);
        QVERIFY2(!written.isEmpty(), "the backend wrote no PDF");
        QCOMPARE(PdfTextPages(written), ExpectedPages({{kHeading, kUnderline, "", kLineB},
                                                       {kHeading, kUnderline, "", kLineA}}));
    }

    void aQueueThatRefusesJobsIsReportedByName() {
        QCOMPARE(Run(QStringLiteral("cupsreject"), {QStringLiteral("TavimoPDF")}), QString());
        ScriptedWindowSystem ws; // records the message; the target is the real one
        ws.pageTargets = [](const PrintChoice&) { return QtPageTargetOpen(DesktopPrinter()); };
        DesktopPrinter().setPrinterName(QStringLiteral("TavimoPDF"));
        PrintChoice choice;
        choice.printer = "TavimoPDF";
        ws.PrintChoiceNext(choice);
        CommandContext scripted{t->doc, ws};
        PrintAllCommand(scripted);
        Run(QStringLiteral("cupsaccept"), {QStringLiteral("TavimoPDF")});
        QCOMPARE(ws.Messages(),
                 std::vector<std::string>{
                     "Could not print to TavimoPDF: Destination \"TavimoPDF\" is not accepting "
                     "jobs.  Please check the printer, or choose another one in the print "
                     "dialog, then print again."});
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(CupsPrintTest)
#include "CupsPrintTest.moc"
