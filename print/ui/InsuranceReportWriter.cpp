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

constexpr qreal kMargin = 42;      // left, right and top
constexpr qreal kFooterSpace = 48; // below the content: the footer's rule and line
constexpr qreal kLabelWidth = 82;  // label column of a record block
constexpr qreal kPhotoWidth = 160; // the photo's box
constexpr qreal kPhotoHeight = 120;
constexpr qreal kPhotoGap = 14; // between the fields and the photo box
constexpr qreal kCaptionHeight = 12;
constexpr qreal kBlockPadding = 8; // above and below a block's content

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
    f.setStyleStrategy(QFont::PreferOutline);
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

class ReportPainter {
  public:
    ReportPainter(const ReportJob& job, QPdfWriter& writer)
        : job_(job), writer_(writer), pageW_(job.pageSize.size(QPageSize::Point).width()),
          pageH_(job.pageSize.size(QPageSize::Point).height()), bodyMetrics_(fonts_.body, &writer),
          itemMetrics_(fonts_.item, &writer) {
        contentW_ = pageW_ - 2 * kMargin;
        valueW_ = contentW_ - kLabelWidth - kPhotoWidth - kPhotoGap;
        lineH_ = bodyMetrics_.height() / Pt(1);
        itemLineH_ = itemMetrics_.height() / Pt(1);
        bodyWidest_ = Widest(bodyMetrics_);
        itemWidest_ = Widest(itemMetrics_);
    }

    ReportWriteResult Write() {
        // First the page of every block, so that each footer knows the page count.
        const int total = static_cast<int>(job_.records.size());
        std::vector<int> pageOf(job_.records.size());
        int page = 1;
        qreal y = pageH_; // the first block starts a page
        for (int i = 0; i < total; ++i) {
            if (i % 256 == 0 && job_.progress && !job_.progress(0, total))
                return ReportWriteResult::Cancelled;
            const qreal h = BlockHeight(*job_.records[static_cast<size_t>(i)]);
            if (y + h > ContentBottom() && y > kMargin) {
                ++page;
                y = kMargin;
            }
            pageOf[static_cast<size_t>(i)] = page;
            y += h;
        }
        pages_ = page;

        if (!painter_.begin(&writer_)) return ReportWriteResult::Failed;
        Cover();
        int shown = 1;
        y = kMargin;
        for (int i = 0; i < total; ++i) {
            if (job_.progress && !job_.progress(i, total)) {
                painter_.end();
                return ReportWriteResult::Cancelled;
            }
            const InventoryRecord& r = *job_.records[static_cast<size_t>(i)];
            if (pageOf[static_cast<size_t>(i)] != shown) {
                if (!writer_.newPage()) {
                    painter_.end();
                    return ReportWriteResult::Failed;
                }
                shown = pageOf[static_cast<size_t>(i)];
                Footer(shown);
                y = kMargin;
            }
            y += Block(r, y);
        }
        if (job_.progress && !job_.progress(total, total)) {
            painter_.end();
            return ReportWriteResult::Cancelled;
        }
        return painter_.end() ? ReportWriteResult::Ok : ReportWriteResult::Failed;
    }

  private:
    // The widest character of code page 437 in a font: record texts hold no others.
    static qreal Widest(const QFontMetricsF& fm) {
        std::string all;
        for (int b = 32; b < 256; ++b) all += static_cast<char>(b);
        qreal widest = 0;
        for (const QChar c : QString::fromStdString(Cp437ToUtf8(all)))
            widest = std::max(widest, fm.horizontalAdvance(c));
        return widest;
    }

    // A text shaped once and drawn many times: the field labels and "No photo".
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

    const Shaped& NoPhoto(const QString& text) {
        if (noPhoto_.runs.isEmpty()) noPhoto_ = Shape(text, fonts_.small);
        return noPhoto_;
    }

    qreal ContentBottom() const { return pageH_ - kFooterSpace; }

    // The fields a block shows: every one with a text, and always the Item.
    std::vector<ReportField> Shown(const InventoryRecord& r) const {
        std::vector<ReportField> all = ReportRecordFields(r, *job_.settings);
        std::vector<ReportField> out;
        for (ReportField& f : all)
            if (!f.text.empty() || out.empty()) out.push_back(std::move(f));
        return out;
    }

    // The height of a block whose fields take `fieldsHeight`.
    static qreal BlockHeightFor(qreal fieldsHeight) {
        return std::max(fieldsHeight, kPhotoHeight + kCaptionHeight) + 2 * kBlockPadding;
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

    qreal BlockHeight(const InventoryRecord& r) { return BlockHeightFor(Fields(Shown(r))); }

    // Draws one record's block with its top at `top`; returns its height.
    qreal Block(const InventoryRecord& r, qreal top) {
        const std::vector<ReportField> fields = Shown(r);
        const qreal left = kMargin;
        painter_.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), Pt(0.6)));
        painter_.drawLine(QPointF(Pt(left), Pt(top)), QPointF(Pt(left + contentW_), Pt(top)));
        const qreal y = top + kBlockPadding;
        painter_.setPen(Qt::black);
        std::vector<qreal> heights;
        heights.reserve(fields.size());
        const QPointF valueTop(Pt(left + kLabelWidth), Pt(y));
        const qreal height = Fields(fields, &heights, &valueTop);
        // Each label sits on its field's first baseline.
        painter_.setPen(QColor(0x40, 0x40, 0x40));
        painter_.setFont(fonts_.label);
        qreal fieldTop = y;
        for (size_t i = 0; i < fields.size(); ++i) {
            const qreal ascent = (i == 0 ? itemMetrics_ : bodyMetrics_).ascent();
            const Shaped& label = Label(fields[i].label);
            for (const QGlyphRun& run : label.runs)
                painter_.drawGlyphRun(QPointF(Pt(left), Pt(fieldTop) + ascent - label.ascent), run);
            fieldTop += heights[i];
        }
        painter_.setPen(Qt::black);
        Photo(QRectF(Pt(left + contentW_ - kPhotoWidth), Pt(top + kBlockPadding), Pt(kPhotoWidth),
                     Pt(kPhotoHeight)));
        return BlockHeightFor(height);
    }

    // The photo of the next record, decoded: photos are decoded on worker threads a few
    // records ahead of the page, at most one per processor (up to eight) at a time, so that the
    // decoding (most of the work of a report with photos) runs beside the drawing, with only those
    // few pictures in memory.
    struct DecodedPhoto {
        ReportPhoto photo;
        QImage image;
    };

    void PhotosAhead(size_t upTo) {
        const QSizeF box(Pt(kPhotoWidth), Pt(kPhotoHeight));
        for (; photosQueued_ < job_.records.size() && photosQueued_ < upTo; ++photosQueued_) {
            ReportPhoto photo =
                ReportPhotoFind(RecordField(job_.records[photosQueued_], kFieldPhoto),
                                *job_.settings, job_.databasePath, job_.workingFolder);
            if (photo.kind == ReportPhotoKind::Found) {
                auto decode = [photo, box] {
                    return DecodedPhoto{photo, PhotoLoad(photo.path, box)};
                };
                try {
                    photos_.push_back(std::async(std::launch::async, decode));
                } catch (const std::system_error&) {
                    // No thread to be had: decoded when its block is drawn.
                    photos_.push_back(std::async(std::launch::deferred, decode));
                }
            } else {
                std::promise<DecodedPhoto> ready;
                ready.set_value(DecodedPhoto{std::move(photo), {}});
                photos_.push_back(ready.get_future());
            }
        }
    }

    DecodedPhoto NextPhoto() {
        PhotosAhead(photosTaken_ + photosAhead_);
        DecodedPhoto d = photos_.front().get();
        photos_.pop_front();
        ++photosTaken_;
        return d;
    }

    void Photo(const QRectF& box) {
        const DecodedPhoto decoded = NextPhoto();
        const ReportPhoto& photo = decoded.photo;
        QString text = Q(ReportPhotoText(photo));
        if (photo.kind == ReportPhotoKind::Found) {
            const QImage& image = decoded.image;
            if (image.isNull()) {
                text = Q(ReportPhotoUnreadableText(photo));
            } else {
                const QSizeF fit = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                const QRectF target(box.x() + (box.width() - fit.width()) / 2,
                                    box.y() + (box.height() - fit.height()) / 2, fit.width(),
                                    fit.height());
                painter_.drawImage(target, image);
                // The photo's name under the box.
                painter_.setPen(QColor(0x40, 0x40, 0x40));
                painter_.setFont(fonts_.small);
                const QFontMetricsF fm(fonts_.small, &writer_);
                const QString name = fm.elidedText(Q(photo.name), Qt::ElideMiddle, box.width());
                painter_.drawText(
                    QRectF(box.x(), box.bottom() + Pt(2), box.width(), Pt(kCaptionHeight)),
                    Qt::AlignHCenter | Qt::AlignTop, name);
                painter_.setPen(Qt::black);
                return;
            }
        }
        painter_.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), Pt(0.6)));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(box);
        painter_.setPen(QColor(0x40, 0x40, 0x40));
        painter_.setFont(fonts_.small);
        const QRectF inside = box.adjusted(Pt(6), Pt(6), -Pt(6), -Pt(6));
        if (photo.kind == ReportPhotoKind::None) {
            // The same words in most blocks: shaped once.
            const Shaped& none = NoPhoto(text);
            for (const QGlyphRun& run : none.runs)
                painter_.drawGlyphRun(QPointF(inside.center().x() - none.width / 2,
                                              inside.center().y() - none.height / 2),
                                      run);
        } else {
            painter_.drawText(inside, Qt::AlignCenter | Qt::TextWrapAnywhere, text);
        }
        painter_.setPen(Qt::black);
    }

    // The photo decoded at the box's resolution (never above its own), or null when it
    // cannot be read.
    static QImage PhotoLoad(const std::string& path, const QSizeF& boxDevice) {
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
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize box(qRound(boxDevice.width() / kDpi * kPhotoDpi),
                        qRound(boxDevice.height() / kDpi * kPhotoDpi));
        const std::optional<PhotoDecode> plan =
            PhotoDecodePlan(stored, turned, box, reader.format() == "jpeg");
        if (!plan) return {};
        if (plan->shrinkWhileReading) reader.setQuality(49); // lets the JPEG reader shrink
        if (plan->size != stored) reader.setScaledSize(plan->size);
        // Pictures decoded whole at a large size take their turn, so that the few decoded at
        // once never hold more than one of them.
        static std::mutex largeTurn;
        std::unique_lock<std::mutex> turn(largeTurn, std::defer_lock);
        if (plan->large) turn.lock();
        QImage image = reader.read();
        if (image.isNull()) return {};
        // Transparent parts show the white paper; one opaque image per photo.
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

    void Footer(int page) {
        const qreal left = Pt(kMargin), right = Pt(kMargin + contentW_);
        const qreal ruleY = Pt(pageH_ - kFooterSpace + 14);
        painter_.setPen(QPen(QColor(0x80, 0x80, 0x80), Pt(0.5)));
        painter_.drawLine(QPointF(left, ruleY), QPointF(right, ruleY));
        painter_.setPen(Qt::black);
        painter_.setFont(fonts_.footer);
        const QRectF line(left, ruleY + Pt(4), right - left, Pt(12));
        painter_.drawText(line, Qt::AlignLeft | Qt::AlignTop, Q(job_.cover.fileName));
        painter_.drawText(line, Qt::AlignHCenter | Qt::AlignTop, Q(job_.cover.date));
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

        text(fonts_.title, left, QStringLiteral("Insurance Inventory"));
        advance(fonts_.title, 10);
        const std::pair<const char*, std::string> facts[] = {
            {"Database", c.fileName},
            {"Made on", c.date},
            {"Items listed", std::to_string(c.viewed.count)},
            {"Group listed", c.viewedLabel},
            {"Cost (new)", ReportAmountText(c.viewed.cost)},
            {"Value (today)", ReportAmountText(c.viewed.value)},
        };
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

        y += 22;
        text(fonts_.heading, left, QStringLiteral("Totals by group"));
        advance(fonts_.heading, 6);
        // Group | Items | Cost (new) | Value (today), the figures right-aligned.
        const QFontMetricsF boldMetrics(fonts_.bodyBold, &writer_);
        const ReportTotalsColumns columns =
            ReportTotalsLayout(c, contentW_, [&](const std::string& s) {
                return boldMetrics.horizontalAdvance(Q(s)) / Pt(1);
            });
        auto row = [&](const QFont& font, const QString& name, const QString& count,
                       const QString& cost, const QString& value) {
            const QFontMetricsF fm(font, &writer_);
            text(font, left, fm.elidedText(name, Qt::ElideRight, Pt(columns.nameWidth)));
            text(font, left + columns.countX, count, columns.countWidth, Qt::AlignRight);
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
        row(fonts_.bodyBold, QStringLiteral("Group"), QStringLiteral("Items"),
            QStringLiteral("Cost (new)"), QStringLiteral("Value (today)"));
        rule();
        auto figures = [&](const QFont& font, const QString& name, const AssetsTotals& t) {
            row(font, name, QString::number(t.count), Q(ReportAmountText(t.cost)),
                Q(ReportAmountText(t.value)));
        };
        for (const ReportGroupLine& g : c.groups) figures(fonts_.body, Q(g.name), g.totals);
        if (c.groups.empty()) {
            text(fonts_.body, left, QStringLiteral("No group has a name."));
            advance(fonts_.body, 4);
        }
        rule();
        figures(fonts_.bodyBold, QStringLiteral("Whole inventory"), c.whole);
        Footer(1);
    }

    const ReportJob& job_;
    QPdfWriter& writer_;
    QPainter painter_;
    Fonts fonts_;
    qreal pageW_, pageH_;
    QFontMetricsF bodyMetrics_, itemMetrics_;
    qreal bodyWidest_ = 0, itemWidest_ = 0;
    qreal contentW_ = 0, valueW_ = 0, lineH_ = 0, itemLineH_ = 0;
    int pages_ = 1;
    std::deque<std::future<DecodedPhoto>> photos_; // of the records photosTaken_ on
    size_t photosQueued_ = 0, photosTaken_ = 0;
    const size_t photosAhead_ = PhotosAheadCount();
    std::map<std::string, Shaped> labels_;
    Shaped noPhoto_;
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
