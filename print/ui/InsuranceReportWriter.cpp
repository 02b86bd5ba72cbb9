#include "print/ui/InsuranceReportWriter.h"

#include "db/InventoryRecord.h"
#include "settings/Settings.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Device units per inch; every length below is in points (1/72 inch) and goes through Pt().
constexpr int kDpi = 600;
// Photos are decoded at this resolution for their box: sharp on paper, small in the file.
constexpr int kPhotoDpi = 150;
// A decoder that cannot scale while it reads holds the whole picture: beyond this many
// pixels it is not tried.
constexpr qint64 kUnscaledPixelsMax = 40'000'000;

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
// `top` on.
int TextLines(const QString& text, const QFont& font, qreal width, QPainter* painter = nullptr,
              QPointF top = {}, QPaintDevice* device = nullptr) {
    QFontMetricsF fm(font, device);
    if (text.isEmpty()) return 1;
    if (fm.horizontalAdvance(text) <= width) {
        if (painter) {
            painter->setFont(font);
            painter->drawText(QPointF(top.x(), top.y() + fm.ascent()), text);
        }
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

class ReportPainter {
  public:
    ReportPainter(const ReportJob& job, QPdfWriter& writer)
        : job_(job), writer_(writer), pageW_(job.pageSize.size(QPageSize::Point).width()),
          pageH_(job.pageSize.size(QPageSize::Point).height()) {
        contentW_ = pageW_ - 2 * kMargin;
        valueW_ = contentW_ - kLabelWidth - kPhotoWidth - kPhotoGap;
        lineH_ = QFontMetricsF(fonts_.body, &writer_).height() / Pt(1);
        itemLineH_ = QFontMetricsF(fonts_.item, &writer_).height() / Pt(1);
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
    qreal ContentBottom() const { return pageH_ - kFooterSpace; }

    // The fields a block shows: every one with a text, and always the Item.
    std::vector<ReportField> Shown(const InventoryRecord& r) const {
        std::vector<ReportField> all = ReportRecordFields(r, *job_.settings);
        std::vector<ReportField> out;
        for (ReportField& f : all)
            if (!f.text.empty() || out.empty()) out.push_back(std::move(f));
        return out;
    }

    qreal FieldsHeight(const std::vector<ReportField>& fields) {
        qreal h = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            const QFont& font = i == 0 ? fonts_.item : fonts_.body;
            const qreal lineH = i == 0 ? itemLineH_ : lineH_;
            h += lineH * TextLines(Q(fields[i].text), font, Pt(valueW_), nullptr, {}, &writer_);
        }
        return h;
    }

    qreal BlockHeight(const InventoryRecord& r) {
        const qreal content = std::max(FieldsHeight(Shown(r)), kPhotoHeight + kCaptionHeight);
        return content + 2 * kBlockPadding;
    }

    // Draws one record's block with its top at `top`; returns its height.
    qreal Block(const InventoryRecord& r, qreal top) {
        const std::vector<ReportField> fields = Shown(r);
        const qreal left = kMargin;
        painter_.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), Pt(0.6)));
        painter_.drawLine(QPointF(Pt(left), Pt(top)), QPointF(Pt(left + contentW_), Pt(top)));
        qreal y = top + kBlockPadding;
        for (size_t i = 0; i < fields.size(); ++i) {
            const bool first = i == 0;
            const QFont& font = first ? fonts_.item : fonts_.body;
            const qreal lineH = first ? itemLineH_ : lineH_;
            // The label sits on the first line's baseline.
            const qreal ascent = QFontMetricsF(font, &writer_).ascent();
            painter_.setPen(QColor(0x40, 0x40, 0x40));
            painter_.setFont(fonts_.label);
            painter_.drawText(QPointF(Pt(left), Pt(y) + ascent),
                              QString::fromLatin1(fields[i].label));
            painter_.setPen(Qt::black);
            const int lines = TextLines(Q(fields[i].text), font, Pt(valueW_), &painter_,
                                        QPointF(Pt(left + kLabelWidth), Pt(y)), &writer_);
            y += lineH * lines;
        }
        Photo(r, QRectF(Pt(left + contentW_ - kPhotoWidth), Pt(top + kBlockPadding),
                        Pt(kPhotoWidth), Pt(kPhotoHeight)));
        return BlockHeight(r);
    }

    void Photo(const InventoryRecord& r, const QRectF& box) {
        const ReportPhoto photo = ReportPhotoFind(r.photo, job_.settings->MediaDirectory);
        QString text = Q(ReportPhotoText(photo));
        if (photo.kind == ReportPhotoKind::Found) {
            const QImage image = PhotoLoad(photo.path, box.size());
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
        painter_.drawText(box.adjusted(Pt(6), Pt(6), -Pt(6), -Pt(6)),
                          Qt::AlignCenter | Qt::TextWrapAnywhere, text);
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
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize most(qRound(boxDevice.width() / kDpi * kPhotoDpi),
                         qRound(boxDevice.height() / kDpi * kPhotoDpi));
        QSize fit = shown.scaled(most, Qt::KeepAspectRatio);
        if (fit.width() > shown.width()) fit = shown;
        fit = fit.expandedTo(QSize(1, 1));
        if (!reader.supportsOption(QImageIOHandler::ScaledSize) &&
            qint64(stored.width()) * stored.height() > kUnscaledPixelsMax)
            return {};
        if (fit != shown) reader.setScaledSize(turned ? fit.transposed() : fit);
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
        const qreal countX = left + contentW_ - 300, costX = left + contentW_ - 220,
                    valueX = left + contentW_ - 110;
        auto row = [&](const QFont& font, const QString& name, const QString& count,
                       const QString& cost, const QString& value) {
            const QFontMetricsF fm(font, &writer_);
            text(font, left, fm.elidedText(name, Qt::ElideRight, Pt(countX - left - 8)));
            text(font, countX, count, 70, Qt::AlignRight);
            text(font, costX, cost, 110, Qt::AlignRight);
            text(font, valueX, value, 110, Qt::AlignRight);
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
    qreal pageW_, pageH_, contentW_ = 0, valueW_ = 0, lineH_ = 0, itemLineH_ = 0;
    int pages_ = 1;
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
