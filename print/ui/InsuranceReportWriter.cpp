#include "print/ui/InsuranceReportWriter.h"

#include "db/Cp437.h"
#include "db/InventoryRecord.h"
#include "settings/Settings.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <deque>
#include <fcntl.h>
#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// Device units per inch; every length below is in points (1/72 inch) and goes through Pt().
constexpr int kDpi = 600;
// Photos are decoded at this resolution for their box: sharp on paper, small in the file.
constexpr int kPhotoDpi = 150;
// A picture that would need more pixels than this while it is decoded is not tried (about
// 128 MB); a decoder that cannot shrink while it reads holds the whole picture.
constexpr qint64 kDecodedPixelsMax = 32'000'000;
// Decoding more pixels than this is a large decode: one at a time.
constexpr qint64 kLargeDecodePixels = 4'000'000;
// Photos being decoded ahead of the page at most.
constexpr size_t kPhotosAheadMost = 8;

// One photo decoded ahead for each processor, two to eight.
size_t PhotosAheadCount() {
    const size_t cores = std::thread::hardware_concurrency();
    return std::clamp<size_t>(cores, 2, kPhotosAheadMost);
}

constexpr qreal kMargin = 42;         // left, right and top
constexpr qreal kFooterSpace = 48;    // below the content: the footer's rule and line
constexpr qreal kLabelWidth = 90;     // label column of a record block
constexpr qreal kPhotoHeight = 150;   // a row of photos, each as wide as its shape makes it
constexpr qreal kReceiptHeight = 110; // a row of receipts' first pages
constexpr qreal kPictureGap = 8;      // between pictures of a row
constexpr qreal kCaptionHeight = 12;
constexpr qreal kRowGap = 6;       // between a block's parts
constexpr qreal kBlockPadding = 8; // above and below a block's content
// A picture's shape while it is unknown (not found, not readable): 4:3.
constexpr qreal kUnknownAspect = 4.0 / 3.0;

qreal Pt(qreal points) {
    return points * kDpi / 72.0;
}

QString Q(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont Font(qreal points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    // Without ligatures, so that the text read back or copied from the PDF is the text
    // written ("Springfield", not a one-glyph "fi").
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return f;
}

struct Fonts {
    QFont title = Font(20, true);
    QFont heading = Font(12, true);
    QFont body = Font(9.5);
    QFont bodyBold = Font(9.5, true);
    QFont item = Font(11, true);
    QFont label = Font(8.5, true);
    QFont small = Font(7.5);
    QFont footer = Font(8);
};

// Lays `text` out in lines of at most `width`, breaking between words where it can and
// inside a word where it must; returns the number of lines. With a painter, draws them from
// `top` on (the painter's font must be `font`).
// `widest` is the widest character a text may hold: a text that fits at that width fits
// without being measured.
int TextLines(const QString& text, const QFont& font, const QFontMetricsF& fm, qreal widest,
              qreal width, QPaintDevice* device, QPainter* painter = nullptr, QPointF top = {}) {
    if (text.isEmpty()) return 1;
    if (text.size() * widest <= width || fm.horizontalAdvance(text) <= width) {
        if (painter) painter->drawText(QPointF(top.x(), top.y() + fm.ascent()), text);
        return 1;
    }
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lines * fm.height()));
        ++lines;
    }
    layout.endLayout();
    if (painter) layout.draw(painter, top);
    return lines > 0 ? lines : 1;
}

} // namespace

std::optional<PhotoDecode> PhotoDecodePlan(QSize stored, bool turned, QSize box, bool jpeg) {
    if (!stored.isValid() || stored.isEmpty() || box.isEmpty()) return std::nullopt;
    const QSize shown = turned ? stored.transposed() : stored;
    QSize fit = shown.scaled(box, Qt::KeepAspectRatio);
    if (fit.width() > shown.width()) fit = shown; // never enlarged
    fit = fit.expandedTo(QSize(1, 1));
    const QSize want = turned ? fit.transposed() : fit;
    PhotoDecode plan;
    qint64 decoded = qint64(stored.width()) * stored.height();
    if (jpeg) {
        // A JPEG shrinks while it is decoded, by 1/2, 1/4 or 1/8, which is many times faster
        // than decoding it whole: the smallest such size not below the box's is asked for
        // exactly, and the page scales it into the box.
        auto shrunk = [&stored](int d) {
            return QSize((stored.width() + d - 1) / d, (stored.height() + d - 1) / d);
        };
        int d = 1;
        while (d < 8 && shrunk(d * 2).width() >= want.width() &&
               shrunk(d * 2).height() >= want.height())
            d *= 2;
        plan.size = shrunk(d);
        plan.shrinkWhileReading = d > 1;
        decoded = qint64(plan.size.width()) * plan.size.height();
    } else {
        plan.size = want; // decoded whole, then scaled
    }
    if (decoded > kDecodedPixelsMax) return std::nullopt;
    plan.large = decoded > kLargeDecodePixels;
    return plan;
}

namespace {

// A picture of an item decoded for its row: a photo, or a receipt's first page.
struct Picture {
    ItemFile file;
    QImage image; // null when it could not be had
    bool truncated = false;
    bool unreadable = false; // there, but no picture could be made of it
};
struct ItemPictures {
    std::vector<Picture> photos, receipts;
};

// True when a picture file ends before its format says it should: a JPEG without its end
// marker, a PNG without its last chunk, a GIF without its trailer. Its decoder would show
// the missing part grey without a word.
bool FileTruncated(QFile& file, const QByteArray& format) {
    const qint64 size = file.size();
    if (size <= 0) return false;
    const qint64 tail = std::min<qint64>(size, 64);
    if (!file.seek(size - tail)) return false;
    QByteArray end = file.read(tail);
    while (!end.isEmpty() && (end.back() == '\0' || end.back() == '\n' || end.back() == '\r'))
        end.chop(1);
    if (format == "jpeg") return !end.contains("\xFF\xD9");
    if (format == "png") return !end.endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8));
    if (format == "gif") return !end.endsWith(';');
    return false;
}

// White where a picture is transparent: one opaque image per picture.
QImage Flattened(QImage image) {
    if (image.isNull()) return image;
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        return flat;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// A picture decoded to fit `box` pixels (never above its own size); null when it cannot be
// read. `truncated` tells of a file cut short.
QImage ImageLoad(const std::string& path, QSize box, bool* truncated) {
    // Opened by its bytes, so that any file name the system holds is found.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return {};
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) return {};
    const QByteArray format = reader.format();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const std::optional<PhotoDecode> plan = PhotoDecodePlan(stored, turned, box, format == "jpeg");
    if (!plan) return {};
    if (plan->shrinkWhileReading) reader.setQuality(49); // lets the JPEG reader shrink
    if (plan->size != stored) reader.setScaledSize(plan->size);
    // Pictures decoded whole at a large size take their turn, so that the few decoded at
    // once never hold more than one of them.
    static std::mutex largeTurn;
    std::unique_lock<std::mutex> turn(largeTurn, std::defer_lock);
    if (plan->large) turn.lock();
    QImage image = reader.read();
    if (turn.owns_lock()) turn.unlock();
    if (image.isNull()) return {};
    if (truncated) *truncated = FileTruncated(file, format);
    return Flattened(std::move(image));
}

// A PDF's first page drawn to fit `box` pixels; null when it cannot be read.
QImage PdfFirstPage(const std::string& path, QSize box) {
    QPdfDocument pdf;
    if (pdf.load(QFile::decodeName(QByteArray::fromStdString(path))) != QPdfDocument::Error::None ||
        pdf.pageCount() < 1)
        return {};
    const QSizeF points = pdf.pagePointSize(0);
    if (points.isEmpty()) return {};
    const QSize size = points.scaled(QSizeF(box), Qt::KeepAspectRatio).toSize().expandedTo({1, 1});
    return Flattened(pdf.render(0, size));
}

Picture PictureLoad(const ItemFile& f, QSize box) {
    Picture p;
    p.file = f;
    if (!f.exists) return p;
    if (f.kind == ItemFileKind::Pdf)
        p.image = PdfFirstPage(f.path, box);
    else if (f.kind == ItemFileKind::Image)
        p.image = ImageLoad(f.path, box, &p.truncated);
    p.unreadable = p.image.isNull();
    return p;
}

// The shape a picture takes in its row.
qreal Aspect(const Picture& p) {
    if (p.image.isNull() || p.image.height() == 0) return kUnknownAspect;
    return qreal(p.image.width()) / p.image.height();
}

class ReportPainter {
  public:
    ReportPainter(const ReportJob& job, QPdfWriter& writer)
        : job_(job), writer_(writer), pageW_(job.pageSize.size(QPageSize::Point).width()),
          pageH_(job.pageSize.size(QPageSize::Point).height()), bodyMetrics_(fonts_.body, &writer),
          itemMetrics_(fonts_.item, &writer), smallMetrics_(fonts_.small, &writer),
          today_(ReportDateParse(job.cover.date)) {
        contentW_ = pageW_ - 2 * kMargin;
        valueW_ = contentW_ - kLabelWidth;
        lineH_ = bodyMetrics_.height() / Pt(1);
        itemLineH_ = itemMetrics_.height() / Pt(1);
        smallLineH_ = smallMetrics_.height() / Pt(1);
        bodyWidest_ = Widest(bodyMetrics_);
        itemWidest_ = Widest(itemMetrics_);
        if (job.files.size() == job.records.size()) {
            files_ = &job.files;
        } else {
            ownFiles_ =
                ReportFilesFind(job.records, *job.settings, job.databasePath, job.workingFolder);
            files_ = &ownFiles_;
        }
    }

    ReportWriteResult Write() {
        const int total = static_cast<int>(job_.records.size());
        // First every block and its page, so that each footer knows the page count.
        std::vector<Block> blocks;
        blocks.push_back({BlockKind::Cover, 0, true, 0, {}});
        if (job_.cover.choices.proofSummary && total > 0) ProofBlocks(blocks);
        items_.reserve(job_.records.size());
        for (int i = 0; i < total; ++i) {
            if (i % 256 == 0 && job_.progress && !job_.progress(0, total))
                return ReportWriteResult::Cancelled;
            items_.push_back(ReportItemFilesOf((*files_)[static_cast<size_t>(i)]));
            if (!job_.cover.choices.photos) {
                items_.back().morePhotos.insert(items_.back().morePhotos.begin(),
                                                items_.back().photos.begin(),
                                                items_.back().photos.end());
                items_.back().photos.clear();
            }
            if (!job_.cover.choices.receipts) receiptsDrawn_ = 0;
            blocks.push_back({BlockKind::Item, ItemHeight(i), i == 0, i, {}});
        }
        if (job_.cover.choices.signaturePage)
            blocks.push_back({BlockKind::Signature, 0, true, 0, {}});
        int page = 0;
        qreal y = 0;
        for (Block& b : blocks) {
            if (b.pageStart || page == 0 || (y + b.height > ContentBottom() && y > kMargin)) {
                ++page;
                y = kMargin;
            }
            b.page = page;
            y += b.height;
        }
        pages_ = page;

        if (!painter_.begin(&writer_)) return ReportWriteResult::Failed;
        int shown = 1;
        y = kMargin;
        for (const Block& b : blocks) {
            if (b.kind == BlockKind::Item && job_.progress && !job_.progress(b.index, total)) {
                painter_.end();
                return ReportWriteResult::Cancelled;
            }
            if (b.page != shown) {
                if (!writer_.newPage()) {
                    painter_.end();
                    return ReportWriteResult::Failed;
                }
                shown = b.page;
                y = kMargin;
            }
            if (y == kMargin) Footer(shown);
            switch (b.kind) {
            case BlockKind::Cover:
                Cover();
                break;
            case BlockKind::Heading:
                painter_.setPen(Qt::black);
                painter_.setFont(fonts_.heading);
                painter_.drawText(
                    QPointF(Pt(kMargin),
                            Pt(y + 4) + QFontMetricsF(fonts_.heading, &writer_).ascent()),
                    b.text);
                break;
            case BlockKind::Line:
                painter_.setPen(Qt::black);
                painter_.setFont(b.bold ? fonts_.bodyBold : fonts_.body);
                painter_.drawText(QPointF(Pt(kMargin + b.indent), Pt(y) + bodyMetrics_.ascent()),
                                  b.text);
                break;
            case BlockKind::Item:
                Item(b.index, y);
                break;
            case BlockKind::Signature:
                Signature();
                break;
            }
            y += b.height;
        }
        if (job_.progress && !job_.progress(total, total)) {
            painter_.end();
            return ReportWriteResult::Cancelled;
        }
        return painter_.end() ? ReportWriteResult::Ok : ReportWriteResult::Failed;
    }

  private:
    enum class BlockKind { Cover, Heading, Line, Item, Signature };
    struct Block {
        BlockKind kind;
        qreal height;
        bool pageStart;
        int index; // the record of an Item
        QString text;
        bool bold = false;
        qreal indent = 0;
        int page = 0;
    };

    // The widest character of code page 437 in a font: record texts hold no others.
    static qreal Widest(const QFontMetricsF& fm) {
        std::string all;
        for (int b = 32; b < 256; ++b) all += static_cast<char>(b);
        qreal widest = 0;
        for (const QChar c : QString::fromStdString(Cp437ToUtf8(all)))
            widest = std::max(widest, fm.horizontalAdvance(c));
        return widest;
    }

    // A text shaped once and drawn many times: the field labels.
    struct Shaped {
        QList<QGlyphRun> runs;
        qreal ascent = 0, width = 0, height = 0;
    };

    Shaped Shape(const QString& text, const QFont& font) {
        QTextLayout layout(text, font, &writer_);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        Shaped shaped;
        shaped.runs = layout.glyphRuns();
        shaped.ascent = line.ascent();
        shaped.width = line.naturalTextWidth();
        shaped.height = line.height();
        return shaped;
    }

    const Shaped& Label(const char* label) {
        auto found = labels_.find(label);
        if (found == labels_.end())
            found = labels_.emplace(label, Shape(QString::fromLatin1(label), fonts_.label)).first;
        return found->second;
    }

    qreal ContentBottom() const { return pageH_ - kFooterSpace; }

    // Lines of at most `width` points in the body font, broken between words (a word wider
    // than a line is broken where it must).
    QStringList Wrapped(const QString& text, qreal width, const QFontMetricsF& fm) const {
        QStringList lines;
        QString line;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= Pt(width) || line.isEmpty()) {
                line = candidate;
            } else {
                lines << line;
                line = word;
            }
        }
        if (!line.isEmpty() || lines.isEmpty()) lines << line;
        return lines;
    }

    // ---- The proof summary ----------------------------------------------------------------

    void ProofBlocks(std::vector<Block>& blocks) {
        const ReportProofSummary summary = ReportProofSummaryOf(job_.records, *files_);
        const qreal headingH = QFontMetricsF(fonts_.heading, &writer_).height() / Pt(1) + 10;
        blocks.push_back({BlockKind::Heading, headingH, true, 0,
                          QStringLiteral("Proof of ownership: what each item lacks")});
        for (const QString& line : Wrapped(
                 QStringLiteral("Insurers ask for a photo, the serial number, the purchase date "
                                "and a receipt of each item. The items below lack one or more; "
                                "adding them before a claim makes it quicker to settle."),
                 contentW_, bodyMetrics_))
            blocks.push_back({BlockKind::Line, lineH_, false, 0, line});
        for (int k = 0; k < kProofKindCount; ++k) {
            const std::vector<std::string>& lacking = summary.lacking[k];
            const QString heading =
                Q(ReportProofHeading(static_cast<ProofKind>(k))) +
                QStringLiteral(": %1 of %2 items").arg(lacking.size()).arg(summary.records);
            Block h{BlockKind::Line, lineH_ + 8, false, 0, heading};
            h.bold = true;
            blocks.push_back(h);
            if (lacking.empty()) {
                Block none{BlockKind::Line, lineH_, false, 0,
                           QStringLiteral("Every item listed has one.")};
                none.indent = 12;
                blocks.push_back(none);
                continue;
            }
            QString names;
            for (size_t i = 0; i < lacking.size(); ++i) {
                if (i) names += QStringLiteral("; ");
                names += Q(lacking[i]).simplified();
            }
            for (const QString& line : Wrapped(names, contentW_ - 12, bodyMetrics_)) {
                Block b{BlockKind::Line, lineH_, false, 0, line};
                b.indent = 12;
                blocks.push_back(b);
            }
        }
    }

    // ---- Items ----------------------------------------------------------------------------

    std::vector<ReportField> Shown(const InventoryRecord& r) const {
        std::vector<ReportField> all = ReportItemFields(r, *job_.settings, today_);
        std::vector<ReportField> out;
        for (ReportField& f : all)
            if (!f.text.empty() || out.empty()) out.push_back(std::move(f));
        return out;
    }

    // The height of each field's text in points; with `top`, draws the values from there.
    qreal Fields(const std::vector<ReportField>& fields, std::vector<qreal>* heights = nullptr,
                 const QPointF* top = nullptr) {
        qreal h = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            const bool first = i == 0;
            const QFont& font = first ? fonts_.item : fonts_.body;
            const QFontMetricsF& fm = first ? itemMetrics_ : bodyMetrics_;
            const qreal widest = first ? itemWidest_ : bodyWidest_;
            const qreal lineH = first ? itemLineH_ : lineH_;
            int lines;
            if (top) {
                if (i < 2) painter_.setFont(font); // the Item, then the body font
                lines = TextLines(Q(fields[i].text), font, fm, widest, Pt(valueW_), &writer_,
                                  &painter_, QPointF(top->x(), top->y() + Pt(h)));
            } else {
                lines = TextLines(Q(fields[i].text), font, fm, widest, Pt(valueW_), &writer_);
            }
            if (heights) heights->push_back(lineH * lines);
            h += lineH * lines;
        }
        return h;
    }

    // The lines that name files not drawn: more photos, more receipts, other files.
    std::vector<std::pair<const char*, QString>> NamedFiles(const ReportItemFiles& f) const {
        std::vector<std::pair<const char*, QString>> out;
        auto names = [](const std::vector<ItemFile>& files, size_t from) {
            QString s;
            for (size_t i = from; i < files.size(); ++i) {
                if (!s.isEmpty()) s += QStringLiteral(", ");
                s += FileName(files[i]);
                if (!files[i].exists) s += QStringLiteral(" (not found)");
            }
            return s;
        };
        if (!f.morePhotos.empty()) out.push_back({"More photos", names(f.morePhotos, 0)});
        if (f.receipts.size() > receiptsDrawn_)
            out.push_back(
                {receiptsDrawn_ ? "More receipts" : "Receipts", names(f.receipts, receiptsDrawn_)});
        if (!f.others.empty()) out.push_back({"Other files", names(f.others, 0)});
        return out;
    }

    qreal NamedHeight(const std::vector<std::pair<const char*, QString>>& named) {
        qreal h = 0;
        for (const auto& [label, text] : named)
            h += lineH_ *
                 TextLines(text, fonts_.body, bodyMetrics_, bodyWidest_, Pt(valueW_), &writer_);
        return h;
    }

    qreal ItemHeight(int i) {
        const ReportItemFiles& f = items_[static_cast<size_t>(i)];
        qreal h = Fields(Shown(*job_.records[static_cast<size_t>(i)])) + 2 * kBlockPadding;
        if (!f.photos.empty()) h += kRowGap + kPhotoHeight + kCaptionHeight;
        if (!f.receipts.empty() && receiptsDrawn_) h += kRowGap + kReceiptHeight + kCaptionHeight;
        const auto named = NamedFiles(f);
        if (!named.empty()) h += kRowGap + NamedHeight(named);
        return h;
    }

    static QString FileName(const ItemFile& f) {
        // The Photo's name is the record's code page 437 text; the others are the folder's.
        return f.photo ? Q(Cp437ToUtf8(f.name))
                       : QFile::decodeName(QByteArray::fromStdString(f.name));
    }
    static QString FilePath(const ItemFile& f) {
        const std::string folder = f.path.substr(0, f.path.size() - f.name.size());
        return QFile::decodeName(QByteArray::fromStdString(folder)) + FileName(f);
    }

    // Draws one record's block with its top at `top`.
    void Item(int i, qreal top) {
        const InventoryRecord& r = *job_.records[static_cast<size_t>(i)];
        const ReportItemFiles& files = items_[static_cast<size_t>(i)];
        const ItemPictures pictures = NextPictures();
        const std::vector<ReportField> fields = Shown(r);
        const qreal left = kMargin;
        painter_.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), Pt(0.6)));
        painter_.drawLine(QPointF(Pt(left), Pt(top)), QPointF(Pt(left + contentW_), Pt(top)));
        qreal y = top + kBlockPadding;
        painter_.setPen(Qt::black);
        std::vector<qreal> heights;
        heights.reserve(fields.size());
        const QPointF valueTop(Pt(left + kLabelWidth), Pt(y));
        const qreal height = Fields(fields, &heights, &valueTop);
        // Each label sits on its field's first baseline.
        painter_.setPen(QColor(0x40, 0x40, 0x40));
        painter_.setFont(fonts_.label);
        qreal fieldTop = y;
        for (size_t f = 0; f < fields.size(); ++f) {
            const qreal ascent = (f == 0 ? itemMetrics_ : bodyMetrics_).ascent();
            const Shaped& label = Label(fields[f].label);
            for (const QGlyphRun& run : label.runs)
                painter_.drawGlyphRun(QPointF(Pt(left), Pt(fieldTop) + ascent - label.ascent), run);
            fieldTop += heights[f];
        }
        painter_.setPen(Qt::black);
        y += height;
        if (!pictures.photos.empty()) {
            y += kRowGap;
            PictureRow(pictures.photos, y, kPhotoHeight, "Photo");
            y += kPhotoHeight + kCaptionHeight;
        }
        if (!pictures.receipts.empty()) {
            y += kRowGap;
            PictureRow(pictures.receipts, y, kReceiptHeight, "Receipt");
            y += kReceiptHeight + kCaptionHeight;
        }
        const auto named = NamedFiles(files);
        if (!named.empty()) {
            y += kRowGap;
            for (const auto& [label, text] : named) {
                painter_.setPen(QColor(0x40, 0x40, 0x40));
                const Shaped& l = Label(label);
                for (const QGlyphRun& run : l.runs)
                    painter_.drawGlyphRun(
                        QPointF(Pt(left), Pt(y) + bodyMetrics_.ascent() - l.ascent), run);
                painter_.setPen(Qt::black);
                painter_.setFont(fonts_.body);
                const int lines =
                    TextLines(text, fonts_.body, bodyMetrics_, bodyWidest_, Pt(valueW_), &writer_,
                              &painter_, QPointF(Pt(left + kLabelWidth), Pt(y)));
                y += lineH_ * lines;
            }
        }
    }

    // A row of pictures `height` high, each as wide as its own shape makes it, the whole row
    // made smaller when it would not fit across the page; each named below, or, when it could
    // not be had, its place framed and its path written in it, broken only between folders.
    void PictureRow(const std::vector<Picture>& pictures, qreal top, qreal height,
                    const char* what) {
        qreal widths = kPictureGap * qreal(pictures.size() - 1);
        for (const Picture& p : pictures) widths += height * Aspect(p);
        const qreal scale = std::min<qreal>(1, contentW_ / widths);
        const qreal h = height * scale;
        qreal x = kMargin;
        for (const Picture& p : pictures) {
            const qreal w = h * Aspect(p);
            const QRectF box(Pt(x), Pt(top), Pt(w), Pt(h));
            painter_.setFont(fonts_.small);
            if (!p.image.isNull()) {
                painter_.drawImage(box, p.image);
                if (p.file.kind == ItemFileKind::Pdf) {
                    painter_.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), Pt(0.5)));
                    painter_.setBrush(Qt::NoBrush);
                    painter_.drawRect(box);
                }
                QString caption = FileName(p.file);
                if (p.truncated) caption = QStringLiteral("Truncated, part missing: ") + caption;
                painter_.setPen(p.truncated ? QColor(0xa0, 0x10, 0x10) : QColor(0x40, 0x40, 0x40));
                painter_.drawText(QRectF(box.x(), box.bottom() + Pt(2),
                                         std::max(box.width(), Pt(60)), Pt(kCaptionHeight)),
                                  Qt::AlignLeft | Qt::AlignTop,
                                  smallMetrics_.elidedText(caption, Qt::ElideMiddle,
                                                           std::max(box.width(), Pt(60))));
            } else {
                painter_.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), Pt(0.6)));
                painter_.setBrush(Qt::NoBrush);
                painter_.drawRect(box);
                QString note;
                if (!p.file.exists)
                    note = QString::fromLatin1(what) + QStringLiteral(" not found: ");
                else if (p.file.kind == ItemFileKind::Other)
                    note = QString::fromLatin1(what) + QStringLiteral(" is not a picture or PDF: ");
                else
                    note = QString::fromLatin1(what) + QStringLiteral(" could not be read: ");
                painter_.setPen(QColor(0x40, 0x40, 0x40));
                PathNote(note + FilePath(p.file), box.adjusted(Pt(5), Pt(5), -Pt(5), -Pt(5)));
            }
            painter_.setPen(Qt::black);
            x += w + kPictureGap;
        }
    }

    // `text` in lines across `box`, broken after a space or a "/" (a path's parts stay whole;
    // only a part wider than the box is broken), centred.
    void PathNote(const QString& text, const QRectF& box) {
        QStringList parts;
        QString part;
        for (const QChar c : text) {
            part += c;
            if (c == QLatin1Char('/') || c == QLatin1Char(' ')) {
                parts << part;
                part.clear();
            }
        }
        if (!part.isEmpty()) parts << part;
        QStringList lines;
        QString line;
        for (QString p : parts) {
            if (smallMetrics_.horizontalAdvance(line + p) <= box.width()) {
                line += p;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line.clear();
            // A part wider than a line: broken where it must.
            while (smallMetrics_.horizontalAdvance(p) > box.width() && p.size() > 1) {
                int n = static_cast<int>(p.size()) - 1;
                while (n > 1 && smallMetrics_.horizontalAdvance(p.left(n)) > box.width()) --n;
                lines << p.left(n);
                p = p.mid(n);
            }
            line = p;
        }
        if (!line.isEmpty()) lines << line;
        const qreal lh = smallMetrics_.height();
        const int fit = std::max(1, static_cast<int>(box.height() / lh));
        if (lines.size() > fit) lines = lines.mid(0, fit);
        qreal y = box.center().y() - lh * lines.size() / 2;
        for (const QString& l : lines) {
            painter_.drawText(QRectF(box.x(), y, box.width(), lh), Qt::AlignHCenter | Qt::AlignTop,
                              l.trimmed());
            y += lh;
        }
    }

    // The pictures of the records are decoded on worker threads a few records ahead of the
    // page, at most one record per processor (up to eight) at a time, so that the decoding
    // (most of the work of a report with photos) runs beside the drawing, with only those few
    // records' pictures in memory.
    void PicturesAhead(size_t upTo) {
        const QSize photoBox(qRound(contentW_ / 72 * kPhotoDpi),
                             qRound(kPhotoHeight / 72 * kPhotoDpi));
        const QSize receiptBox(qRound(contentW_ / 72 * kPhotoDpi),
                               qRound(kReceiptHeight / 72 * kPhotoDpi));
        for (; picturesQueued_ < items_.size() && picturesQueued_ < upTo; ++picturesQueued_) {
            const ReportItemFiles& f = items_[picturesQueued_];
            std::vector<ItemFile> photos = f.photos;
            std::vector<ItemFile> receipts(
                f.receipts.begin(), f.receipts.begin() + static_cast<long>(std::min(
                                                             f.receipts.size(), receiptsDrawn_)));
            auto decode = [photos, receipts, photoBox, receiptBox] {
                ItemPictures out;
                for (const ItemFile& p : photos) out.photos.push_back(PictureLoad(p, photoBox));
                for (const ItemFile& r : receipts)
                    out.receipts.push_back(PictureLoad(r, receiptBox));
                return out;
            };
            if (photos.empty() && receipts.empty()) {
                std::promise<ItemPictures> ready;
                ready.set_value({});
                pictures_.push_back(ready.get_future());
                continue;
            }
            try {
                pictures_.push_back(std::async(std::launch::async, decode));
            } catch (const std::system_error&) {
                // No thread to be had: decoded when its block is drawn.
                pictures_.push_back(std::async(std::launch::deferred, decode));
            }
        }
    }

    ItemPictures NextPictures() {
        PicturesAhead(picturesTaken_ + picturesAhead_);
        ItemPictures d = pictures_.front().get();
        pictures_.pop_front();
        ++picturesTaken_;
        return d;
    }

    // ---- Pages ----------------------------------------------------------------------------

    void Footer(int page) {
        const qreal left = Pt(kMargin), right = Pt(kMargin + contentW_);
        const qreal ruleY = Pt(pageH_ - kFooterSpace + 14);
        painter_.setPen(QPen(QColor(0x80, 0x80, 0x80), Pt(0.5)));
        painter_.drawLine(QPointF(left, ruleY), QPointF(right, ruleY));
        painter_.setPen(Qt::black);
        painter_.setFont(fonts_.footer);
        const QRectF line(left, ruleY + Pt(4), right - left, Pt(12));
        painter_.drawText(line, Qt::AlignLeft | Qt::AlignTop, Q(job_.cover.fileName));
        painter_.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
                          QStringLiteral("Report of ") + Q(job_.cover.date));
        painter_.drawText(line, Qt::AlignRight | Qt::AlignTop, Q(ReportPageText(page, pages_)));
    }

    void Cover() {
        const ReportCover& c = job_.cover;
        const qreal left = kMargin;
        qreal y = kMargin;
        auto text = [&](const QFont& font, qreal x, const QString& s, qreal width = 0,
                        Qt::Alignment align = Qt::AlignLeft) {
            painter_.setFont(font);
            const QFontMetricsF fm(font, &writer_);
            if (width <= 0)
                painter_.drawText(QPointF(Pt(x), Pt(y) + fm.ascent()), s);
            else
                painter_.drawText(QRectF(Pt(x), Pt(y), Pt(width), fm.height()),
                                  align | Qt::AlignTop, s);
        };
        auto advance = [&](const QFont& font, qreal extra = 0) {
            y += QFontMetricsF(font, &writer_).height() / Pt(1) + extra;
        };
        // A paragraph across the page; returns nothing, moves y.
        auto paragraph = [&](const QFont& font, const QString& s, qreal indent = 0) {
            const QFontMetricsF fm(font, &writer_);
            for (const QString& line : Wrapped(s, contentW_ - indent, fm)) {
                text(font, left + indent, line);
                advance(font, 1);
            }
        };

        text(fonts_.title, left, QStringLiteral("Insurance Inventory"));
        advance(fonts_.title, 10);
        std::vector<std::pair<const char*, std::string>> facts;
        if (!c.owner.empty()) facts.push_back({"Owner", c.owner});
        for (size_t i = 0; i < c.address.size(); ++i)
            facts.push_back({i ? "" : "Address", c.address[i]});
        facts.push_back({"Database", c.fileName});
        facts.push_back({"Report made", c.date});
        if (!c.currency.empty()) facts.push_back({"Currency", c.currency});
        facts.push_back({"Group listed", c.viewedLabel});
        facts.push_back({"Records listed", std::to_string(c.viewed.count)});
        facts.push_back({"Pieces listed", std::to_string(c.viewedPieces)});
        facts.push_back({"Cost (new)", ReportMoneyText(c.viewed.cost, c.currency)});
        facts.push_back({"Value (today)", ReportMoneyText(c.viewed.value, c.currency)});
        for (const auto& [label, value] : facts) {
            painter_.setPen(QColor(0x40, 0x40, 0x40));
            text(fonts_.bodyBold, left, QString::fromLatin1(label));
            painter_.setPen(Qt::black);
            text(fonts_.body, left + 100, Q(value));
            advance(fonts_.body, 3);
        }
        if (c.viewed.count == 0) {
            y += 4;
            text(fonts_.body, left, QStringLiteral("The group listed holds no items."));
            advance(fonts_.body);
        }

        y += 16;
        text(fonts_.heading, left, QStringLiteral("Insurance"));
        advance(fonts_.heading, 6);
        if (c.policies.empty())
            paragraph(fonts_.body,
                      QStringLiteral("No policy is recorded: Setup > Report Setup holds them."));
        for (const ReportPolicyLine& p : c.policies) {
            if (p.exceeded) painter_.setPen(QColor(0xa0, 0x10, 0x10));
            paragraph(p.exceeded ? fonts_.bodyBold : fonts_.body, Q(p.text));
            painter_.setPen(Qt::black);
            y += 3;
        }

        y += 16;
        text(fonts_.heading, left, QStringLiteral("Totals by group"));
        advance(fonts_.heading, 6);
        // Group | Records | Pieces | Cost (new) | Value (today), the figures right-aligned.
        const QFontMetricsF boldMetrics(fonts_.bodyBold, &writer_);
        const ReportTotalsColumns columns =
            ReportTotalsLayout(c, contentW_, [&](const std::string& s) {
                return boldMetrics.horizontalAdvance(Q(s)) / Pt(1);
            });
        auto row = [&](const QFont& font, const QString& name, const QString& count,
                       const QString& pieces, const QString& cost, const QString& value) {
            const QFontMetricsF fm(font, &writer_);
            text(font, left, fm.elidedText(name, Qt::ElideRight, Pt(columns.nameWidth)));
            text(font, left + columns.countX, count, columns.countWidth, Qt::AlignRight);
            text(font, left + columns.piecesX, pieces, columns.piecesWidth, Qt::AlignRight);
            text(font, left + columns.costX, cost, columns.costWidth, Qt::AlignRight);
            text(font, left + columns.valueX, value, columns.valueWidth, Qt::AlignRight);
            advance(font, 4);
        };
        auto rule = [&] {
            painter_.setPen(QPen(QColor(0x80, 0x80, 0x80), Pt(0.5)));
            painter_.drawLine(QPointF(Pt(left), Pt(y - 2)),
                              QPointF(Pt(left + contentW_), Pt(y - 2)));
            painter_.setPen(Qt::black);
            y += 2;
        };
        row(fonts_.bodyBold, QStringLiteral("Group"), QStringLiteral("Records"),
            QStringLiteral("Pieces"), QStringLiteral("Cost (new)"),
            QStringLiteral("Value (today)"));
        rule();
        auto figures = [&](const QFont& font, const QString& name, const AssetsTotals& t,
                           long pieces) {
            row(font, name, QString::number(t.count), QString::number(pieces),
                Q(ReportAmountText(t.cost)), Q(ReportAmountText(t.value)));
        };
        for (const ReportGroupLine& g : c.groups)
            figures(fonts_.body, Q(g.name), g.totals, g.pieces);
        if (c.groups.empty()) {
            text(fonts_.body, left, QStringLiteral("No group has a name."));
            advance(fonts_.body, 4);
        }
        rule();
        if (c.viewedLabel != "All items in database")
            figures(fonts_.body, QStringLiteral("Group listed: ") + Q(c.viewedLabel), c.viewed,
                    c.viewedPieces);
        figures(fonts_.bodyBold, QStringLiteral("Whole inventory"), c.whole, c.wholePieces);
        y += 6;
        paragraph(fonts_.small, Q(c.groupsNote));
        if (!c.currency.empty())
            paragraph(fonts_.small, QStringLiteral("Amounts are in ") + Q(c.currency) +
                                        QStringLiteral("; quantities count each piece."));
    }

    void Signature() {
        const ReportCover& c = job_.cover;
        const qreal left = kMargin;
        qreal y = kMargin;
        painter_.setPen(Qt::black);
        painter_.setFont(fonts_.heading);
        const QFontMetricsF hm(fonts_.heading, &writer_);
        painter_.drawText(QPointF(Pt(left), Pt(y) + hm.ascent()),
                          QString::fromLatin1(kReportDeclarationTitle));
        y += hm.height() / Pt(1) + 12;
        painter_.setFont(fonts_.body);
        for (const QString& line :
             Wrapped(QString::fromLatin1(kReportDeclarationText), contentW_, bodyMetrics_)) {
            painter_.drawText(QPointF(Pt(left), Pt(y) + bodyMetrics_.ascent()), line);
            y += lineH_ + 1;
        }
        y += 40;
        const std::pair<QString, QString> lines[] = {
            {QStringLiteral("Signature"), {}},
            {QStringLiteral("Name"), Q(c.owner)},
            {QStringLiteral("Date"), {}},
        };
        for (const auto& [label, value] : lines) {
            painter_.setFont(fonts_.bodyBold);
            painter_.drawText(QPointF(Pt(left), Pt(y) + bodyMetrics_.ascent()), label);
            painter_.setFont(fonts_.body);
            if (!value.isEmpty())
                painter_.drawText(QPointF(Pt(left + 80), Pt(y) + bodyMetrics_.ascent()), value);
            painter_.setPen(QPen(QColor(0x40, 0x40, 0x40), Pt(0.6)));
            painter_.drawLine(QPointF(Pt(left + 76), Pt(y + lineH_ + 2)),
                              QPointF(Pt(left + 360), Pt(y + lineH_ + 2)));
            painter_.setPen(Qt::black);
            y += lineH_ + 36;
        }
    }

    const ReportJob& job_;
    QPdfWriter& writer_;
    QPainter painter_;
    Fonts fonts_;
    qreal pageW_, pageH_;
    QFontMetricsF bodyMetrics_, itemMetrics_, smallMetrics_;
    std::optional<CivilDate> today_;
    qreal bodyWidest_ = 0, itemWidest_ = 0;
    qreal contentW_ = 0, valueW_ = 0, lineH_ = 0, itemLineH_ = 0, smallLineH_ = 0;
    int pages_ = 1;
    const std::vector<std::vector<ItemFile>>* files_ = nullptr;
    std::vector<std::vector<ItemFile>> ownFiles_;
    std::vector<ReportItemFiles> items_;
    size_t receiptsDrawn_ = kReportReceiptsDrawnMost;
    std::deque<std::future<ItemPictures>> pictures_; // of the records picturesTaken_ on
    size_t picturesQueued_ = 0, picturesTaken_ = 0;
    const size_t picturesAhead_ = PhotosAheadCount();
    std::map<std::string, Shaped> labels_;
};

} // namespace

ReportWriteResult InsuranceReportWrite(const ReportJob& job, QIODevice* out) {
    QPdfWriter writer(out);
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(job.pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(QStringLiteral("Insurance Inventory: ") + Q(job.cover.fileName));
    writer.setCreator(QStringLiteral("Tavimo/2"));
    ReportPainter painter(job, writer);
    return painter.Write();
}

QPageSize ReportPageSizeNamed(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("a4")) return QPageSize(QPageSize::A4);
    if (n == QLatin1String("letter")) return QPageSize(QPageSize::Letter);
    if (n == QLatin1String("legal")) return QPageSize(QPageSize::Legal);
    if (n == QLatin1String("a5")) return QPageSize(QPageSize::A5);
    return QPageSize();
}

QPageSize ReportDefaultPageSize() {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull()) {
        const QPageSize size = printer.defaultPageSize();
        if (size.isValid()) return size;
    }
    QFile paper(QStringLiteral("/etc/papersize"));
    if (paper.open(QIODevice::ReadOnly)) {
        while (!paper.atEnd()) {
            const QString line = QString::fromUtf8(paper.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QPageSize size = ReportPageSizeNamed(line);
            if (size.isValid()) return size;
            break;
        }
    }
    return QPageSize(QPageSize::A4);
}
