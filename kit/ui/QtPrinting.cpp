#include "kit/ui/QtPrinting.h"

#include "base/Strings.h"
#include "db/Cp437.h"
#include "db/FileReplace.h"
#include "kit/ui/Help.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGlyphRun>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRawFont>
#include <QSaveFile>
#include <QShortcut>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr int kPrintingHelpPanel = 2700;
// Resolution of the PDF drawn, in dots per inch: character positions stay exact.
constexpr int kPdfResolution = 1200;
// The CUPS options that the print dialog's properties and job options leave in the printer
// (a list of name, value, name, value ...), under Qt's own key.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
constexpr int kSpoolWaitMs = 120000;
// The least margin of a printed sheet on every side, in millimetres, as a desktop program
// leaves one: printers cannot print to the paper's edge, and many report no margin.
constexpr double kSheetMarginMm = 15;

// The code page's symbols for the bytes 0x01 to 0x1F.
constexpr std::array<char16_t, 32> kLowSymbols = {
    u' ',   0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kDelSymbol = 0x2302;

// The job options a queue needs beyond the dialog's. A CUPS-PDF queue (printer-driver-cups-pdf)
// turns the job into PostScript for its backend, which Ghostscript then writes as a PDF; the
// filters' default way to PostScript (Ghostscript's ps2write at the driver's language level 2)
// draws the text with Type 3 fonts whose characters no reader can read back. Poppler's Cairo
// renderer keeps the fonts, so the backend's PDF holds the text.
QStringList QueueOptions(const QString& makeAndModel) {
    if (makeAndModel.contains(QStringLiteral("CUPS-PDF"), Qt::CaseInsensitive))
        return {QStringLiteral("pdftops-renderer"), QStringLiteral("pdftocairo")};
    return {};
}

QPrinter*& KeptPrinter() {
    static QPrinter* printer = nullptr;
    return printer;
}

void KeptPrinterDelete() {
    delete KeptPrinter();
    KeptPrinter() = nullptr;
}

std::string Sentence(QString text) {
    text = text.trimmed();
    if (text.isEmpty()) text = QStringLiteral("The printing system gave no reason");
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text.toStdString();
}

// The sheet's layout for a job on `paper`: its margins, the printer's unprintable edge and
// kSheetMarginMm, whichever is widest on each side, so that no printer clips a column.
QPageLayout SheetLayout(const QPageLayout& paper) {
    const QMarginsF own = paper.margins(QPageLayout::Millimeter);
    QPageLayout mm = paper;
    mm.setUnits(QPageLayout::Millimeter);
    const QMarginsF device = mm.minimumMargins();
    const auto side = [](double a, double b) { return std::max({a, b, kSheetMarginMm}); };
    const QMarginsF margins(side(own.left(), device.left()), side(own.top(), device.top()),
                            side(own.right(), device.right()), side(own.bottom(), device.bottom()));
    return QPageLayout(paper.pageSize(), paper.orientation(), margins, QPageLayout::Millimeter);
}

class QtPageTarget : public PageTarget {
  public:
    explicit QtPageTarget(const QPrinter& printer)
        : toFile_(printer.outputFormat() == QPrinter::PdfFormat &&
                  !printer.outputFileName().isEmpty()),
          path_(printer.outputFileName()), printer_(printer.printerName()),
          layout_(printer.pageLayout()), title_(printer.docName()), copies_(printer.copyCount()),
          collate_(printer.collateCopies()), duplex_(printer.duplex()) {
        if (toFile_) return;
        cupsOptions_ = QueueOptions(QPrinterInfo::printerInfo(printer_).makeAndModel());
        // The dialog's own choices come last, so that they win.
        if (printer.printEngine())
            cupsOptions_ += printer.printEngine()->property(kCupsOptions).toStringList();
    }
    ~QtPageTarget() override { Abort(); }

    bool Begin(int columns, int rows) override {
        QIODevice* device = nullptr;
        if (toFile_) {
            // Only a regular file is replaced; a device, FIFO or socket is left alone.
            const std::string name = QFile::encodeName(path_).toStdString();
            if (FileReplaceable(name) == SaveResult::NotRegular) {
                error_ = NotRegularFileText(name);
                return false;
            }
            // Written beside the file under a temporary name; in place only when complete.
            file_ = std::make_unique<QSaveFile>(path_);
            if (!file_->open(QIODevice::WriteOnly)) return Fail(file_->errorString());
            device = file_.get();
        } else {
            spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                      QStringLiteral("/tavimo-print-XXXXXX.pdf"));
            if (!spool_->open()) return Fail(spool_->errorString());
            device = spool_.get();
        }
        writer_ = std::make_unique<QPdfWriter>(device);
        writer_->setResolution(kPdfResolution);
        writer_->setCreator(QStringLiteral("Tavimo/2"));
        writer_->setTitle(title_);
        if (!writer_->setPageLayout(SheetLayout(layout_)))
            return Fail(QStringLiteral("The paper size cannot be used"));
        if (!painter_.begin(writer_.get())) return Fail(QStringLiteral("Nothing can be drawn"));
        FontFit(columns, rows);
        return true;
    }

    bool PageNew() override {
        if (!writer_->newPage()) return Fail(QStringLiteral("No new page could be begun"));
        return true;
    }

    void Text(int row, std::string_view cp437) override {
        glyphRun_.clear();
        positions_.clear();
        for (size_t i = 0; i < cp437.size(); ++i) {
            glyphRun_.append(glyphs_[static_cast<unsigned char>(cp437[i])]);
            positions_.append(QPointF(static_cast<double>(i) * columnPitch_, 0));
        }
        QGlyphRun run;
        run.setRawFont(font_);
        run.setGlyphIndexes(glyphRun_);
        run.setPositions(positions_);
        painter_.drawGlyphRun(QPointF(0, row * rowPitch_ + baseline_), run);
    }

    bool End() override {
        if (painter_.isActive() && !painter_.end())
            return Fail(QStringLiteral("The pages could not be finished"));
        writer_.reset();
        if (toFile_) {
            const bool ok = file_->commit();
            const QString reason = file_->errorString();
            file_.reset();
            return ok || Fail(reason);
        }
        if (!spool_->flush() || spool_->error() != QFileDevice::NoError) {
            const QString reason = spool_->errorString();
            spool_.reset();
            return Fail(reason);
        }
        const bool ok = Submit(spool_->fileName());
        spool_.reset(); // the printing system has its own copy now
        return ok;
    }

    void Abort() override {
        if (painter_.isActive()) painter_.end();
        writer_.reset();
        if (file_) file_->cancelWriting();
        file_.reset();
        spool_.reset();
    }

    std::string Error() const override { return error_; }

  private:
    bool Fail(const QString& reason) {
        error_ = Sentence(reason);
        return false;
    }

    // DejaVu Sans Mono, as large as lets `columns` by `rows` characters fit the printable
    // area; the rows share the area's height, as lines do on a printer's form.
    void FontFit(int columns, int rows) {
        QFont face(QStringLiteral("DejaVu Sans Mono"));
        face.setStyleStrategy(QFont::NoFontMerging);
        face.setPixelSize(1000);
        font_ = QRawFont::fromFont(face);
        const double width = writer_->width();
        const double height = writer_->height();
        const quint32 m = font_.glyphIndexesForString(QStringLiteral("M")).value(0);
        const double advance = font_.advancesForGlyphIndexes(QList<quint32>{m}).value(0).x() / 1000;
        const double tall = (font_.ascent() + font_.descent()) / 1000;
        const double ascent = font_.ascent() / 1000;
        double size = std::min(width / (columns * std::max(advance, 0.01)),
                               height / (rows * std::max(tall, 0.01)));
        // Whole pixels (1/1200 inch): PDF readers place fractional sizes less exactly.
        size = std::max(std::floor(size), 1.0);
        font_.setPixelSize(size);
        // The face's own advance at that size, so that each glyph lies where the font itself
        // would set it (PDF readers find the columns from it).
        columnPitch_ = font_.advancesForGlyphIndexes(QList<quint32>{m}).value(0).x();
        rowPitch_ = height / rows;
        baseline_ = (rowPitch_ - size * tall) / 2 + size * ascent;
        QString all;
        for (int b = 0; b < 256; ++b) all.append(PrintedChar(static_cast<unsigned char>(b)));
        const QList<quint32> indexes = font_.glyphIndexesForString(all);
        for (int b = 0; b < 256; ++b) glyphs_[static_cast<size_t>(b)] = indexes.value(b);
        glyphRun_.reserve(columns);
        positions_.reserve(columns);
    }

    // Hands the spool file to CUPS with the print dialog's choices, as Qt itself would.
    bool Submit(const QString& file) {
        QStringList args;
        args << QStringLiteral("-d") << printer_.section(QLatin1Char('/'), 0, 0);
        if (!title_.isEmpty()) args << QStringLiteral("-t") << title_;
        args << QStringLiteral("-o") << QStringLiteral("media=") + layout_.pageSize().key();
        if (copies_ > 1) {
            args << QStringLiteral("-n") << QString::number(copies_);
            if (collate_) args << QStringLiteral("-o") << QStringLiteral("Collate=True");
        }
        const bool landscape = layout_.orientation() == QPageLayout::Landscape;
        QString sides = QStringLiteral("one-sided");
        if (duplex_ == QPrinter::DuplexLongSide || (duplex_ == QPrinter::DuplexAuto && !landscape))
            sides = QStringLiteral("two-sided-long-edge");
        else if (duplex_ == QPrinter::DuplexShortSide || duplex_ == QPrinter::DuplexAuto)
            sides = QStringLiteral("two-sided-short-edge");
        args << QStringLiteral("-o") << QStringLiteral("sides=") + sides;
        if (landscape) args << QStringLiteral("-o") << QStringLiteral("landscape");
        for (qsizetype i = 0; i + 1 < cupsOptions_.size(); i += 2)
            args << QStringLiteral("-o")
                 << cupsOptions_[i] + QLatin1Char('=') + cupsOptions_[i + 1];
        args << QStringLiteral("--") << file;

        QProcess lp;
        lp.setProcessChannelMode(QProcess::SeparateChannels);
        lp.start(PrintSpoolProgram(), args);
        if (!lp.waitForStarted())
            return Fail(QStringLiteral("The printing system's program %1 could not be started")
                            .arg(PrintSpoolProgram()));
        lp.closeWriteChannel();
        if (!lp.waitForFinished(kSpoolWaitMs)) {
            lp.kill();
            lp.waitForFinished();
            return Fail(QStringLiteral("The printing system did not take the job"));
        }
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            QString reason = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
            // "lp: " or "/usr/bin/lp: " before the reason is left out.
            const QString base = PrintSpoolProgram().section(QLatin1Char('/'), -1);
            const qsizetype colon = reason.indexOf(QStringLiteral(": "));
            if (colon > 0 && reason.left(colon).section(QLatin1Char('/'), -1) == base)
                reason = reason.mid(colon + 2);
            return Fail(reason);
        }
        return true;
    }

    const bool toFile_;
    const QString path_;
    const QString printer_;
    const QPageLayout layout_;
    const QString title_;
    const int copies_;
    const bool collate_;
    const QPrinter::DuplexMode duplex_;
    QStringList cupsOptions_;

    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QTemporaryFile> spool_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QRawFont font_;
    std::array<quint32, 256> glyphs_{};
    double columnPitch_ = 0;
    double rowPitch_ = 0;
    double baseline_ = 0;
    QList<quint32> glyphRun_;
    QList<QPointF> positions_;
    std::string error_;
};

class QtProgress : public ProgressMonitor {
  public:
    QtProgress(const std::string& text, int steps, QWidget* owner)
        : dialog_(QString::fromUtf8(text.c_str()), QStringLiteral("Cancel"), 0, std::max(steps, 1),
                  owner) {
        dialog_.setObjectName(QStringLiteral("PrintProgress"));
        dialog_.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint);
        dialog_.setWindowTitle(QStringLiteral("Tavimo/2"));
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setMinimumDuration(1000);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
    }
    bool Step(int done) override {
        dialog_.setValue(std::min(done, dialog_.maximum()));
        return !dialog_.wasCanceled();
    }

  private:
    QProgressDialog dialog_;
};

} // namespace

QPrinter& DesktopPrinter() {
    if (!KeptPrinter()) {
        KeptPrinter() = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(KeptPrinterDelete);
    }
    return *KeptPrinter();
}

namespace {

// The document's name while the print dialog is up. The dialog suggests a PDF file named after
// the document, and a job is named by the main window's title, which holds the database's
// whole path ("Tavimo/2 - /home/ann/house.tav"): the suggestion would lie in folders that do
// not exist. The dialog sees the database's file name alone ("house.tav", which it turns into
// house.pdf), or "Untitled".
QString DialogDocName(const std::string& title) {
    std::string name = title;
    const std::string prefix = std::string(kStrProductName) + kStrTitleSeparator;
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    return QString::fromUtf8(name.empty() ? kStrUntitled : name.c_str());
}

// The PDF file chosen last, also while a printer is chosen: the dialog empties the printer's
// file name when a printer is chosen.
QString& KeptPdfFile() {
    static QString file;
    return file;
}

// Qt's dialog opens on the default printer after "Print to File (PDF)", forgets the file name
// once a printer is chosen, and gives each printer chosen its own default paper. The dialog
// opens on what was chosen last (the printer or the PDF file, and the file name either way),
// and the paper stays what it was unless it is chosen in the dialog's Properties.
// The dialog lists "Print to File (PDF)" only as it shows: the choice is put back then.
class ChoiceRestore : public QObject {
  public:
    ChoiceRestore(QPrintDialog& dialog, bool toFile)
        : QObject(&dialog), dialog_(dialog), toFile_(toFile) {
        dialog.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show && !done_) {
            done_ = true;
            auto* printers = dialog_.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = dialog_.findChild<QLineEdit*>(QStringLiteral("filename"));
            if (printers && toFile_) {
                const int pdf = printers->findText(
                    QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
                if (pdf >= 0) printers->setCurrentIndex(pdf);
            }
            if (file && !KeptPdfFile().isEmpty()) file->setText(KeptPdfFile());
        }
        return false;
    }

  private:
    QPrintDialog& dialog_;
    const bool toFile_;
    bool done_ = false;
};

// `toFile` and `paper` are what the printer held before the dialog was made over it.
void DialogChoiceKeep(QPrintDialog& dialog, QPrinter& printer, bool toFile,
                      const QPageSize& paper) {
    new ChoiceRestore(dialog, toFile);

    auto paperChosen = std::make_shared<bool>(false);
    if (auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"))) {
        // Runs after the button's own handler, which runs the Properties dialog.
        QObject::connect(properties, &QPushButton::clicked, &dialog, [&dialog, paperChosen] {
            for (QDialog* d : dialog.findChildren<QDialog*>())
                if (d->inherits("QPrintPropertiesDialog") && d->result() == QDialog::Accepted)
                    *paperChosen = true;
        });
    }
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&printer, paperChosen, paper] {
        if (!*paperChosen && paper.isValid()) printer.setPageSize(paper);
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            KeptPdfFile() = printer.outputFileName();
    });
}

} // namespace

QPrintDialog* QtPrintDialogBuild(const PrintDialogRequest& request, QWidget* owner) {
    QPrinter& printer = DesktopPrinter();
    printer.setDocName(DialogDocName(request.title));
    // The page range is the job's own; the printer, paper and file name stay as chosen.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    // Made over the printer, the dialog sets it to the printer it first lists.
    const bool toFile =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (toFile) KeptPdfFile() = printer.outputFileName();
    const QPageSize paper = printer.pageLayout().pageSize();
    auto* dialog = new QPrintDialog(&printer, owner);
    dialog->setObjectName(QStringLiteral("PrintDialog"));
    // The job itself keeps its whole name.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [&printer, title = QString::fromUtf8(request.title.c_str())] {
                         printer.setDocName(title);
                     });
    // Movable and closable only, like every dialog of the program.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                       QAbstractPrintDialog::PrintShowPageSize |
                       QAbstractPrintDialog::PrintCollateCopies);
    dialog->setMinMax(1, std::max(request.pageCount, 1));
    DialogChoiceKeep(*dialog, printer, toFile, paper);
    // Wide enough that the output file field shows a whole path of an ordinary length.
    dialog->resize(std::max(dialog->sizeHint().width(), 560), dialog->sizeHint().height());
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(f1, &QShortcut::activated, dialog,
                     [] { HelpPanelShowNow(kPrintingHelpPanel); });
    return dialog;
}

PrintChoice QtPrintChoice(const QPrinter& printer) {
    PrintChoice choice;
    choice.toFile =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    choice.printer = (choice.toFile ? QFile::encodeName(printer.outputFileName())
                                    : printer.printerName().toUtf8())
                         .toStdString();
    if (printer.printRange() == QPrinter::PageRange) {
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
    }
    return choice;
}

std::unique_ptr<PageTarget> QtPageTargetOpen(const QPrinter& printer) {
    if (printer.outputFileName().isEmpty() && printer.printerName().isEmpty()) return nullptr;
    return std::make_unique<QtPageTarget>(printer);
}

std::unique_ptr<ProgressMonitor> QtProgressOpen(const std::string& text, int steps,
                                                QWidget* owner) {
    return std::make_unique<QtProgress>(text, steps, owner);
}

QChar PrintedChar(unsigned char byte) {
    if (byte < kLowSymbols.size()) return QChar(kLowSymbols[byte]);
    if (byte == 0x7F) return QChar(kDelSymbol);
    const QString c = QString::fromStdString(Cp437ToUtf8(std::string(1, static_cast<char>(byte))));
    return c.isEmpty() ? QChar(u' ') : c.at(0);
}

QString& PrintSpoolProgram() {
    static QString program = QStringLiteral("lp");
    return program;
}
