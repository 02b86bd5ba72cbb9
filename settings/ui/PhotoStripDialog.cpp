/*
 * Builds and runs the dialog that shows a record's files as one row of pictures. Each file becomes
 * a small image, is drawn on a canvas of fixed size and joins the strip together with its path;
 * from then on the strip alone decides what Open starts. A null image stands for a file that
 * cannot be drawn and turns into a plain file icon. The thumbnails are made before the dialog is
 * returned, so large files delay its opening. The record is read only during building, but the
 * context is held by reference and must outlive the dialog.
 */
#include "settings/ui/PhotoStripDialog.h"

#include "commands/MediaCommands.h"
#include "commands/ProofCommands.h"
#include "commands/TableCommands.h"
#include "db/Cp437.h"
#include "db/InventoryRecord.h"
#include "kit/ui/AccessibleNames.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogSysMenuTrim.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfDocument>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kDialogId = 4700;
constexpr int kStripId = 4701;
constexpr int kOpenId = 4702;
constexpr int kCloseId = 4703;
constexpr int kHelpId = 4704;
const QSize kThumb(200, 150);

// The photo's name is text in code page 437, while the other names are bytes in the file system's
// encoding, so each needs its own decoding.
QString NameOf(const ItemFile& f) {
    return f.photo ? QString::fromStdString(Cp437ToUtf8(f.name))
                   : QFile::decodeName(QByteArray::fromStdString(f.name));
}

// A thumbnail of a file, or null when none can be made.
QImage Thumbnail(const ItemFile& f) {
    if (!f.exists) return {};
    if (f.kind == ItemFileKind::Pdf) {
        QPdfDocument pdf;
        if (pdf.load(QFile::decodeName(QByteArray::fromStdString(f.path))) !=
                QPdfDocument::Error::None ||
            pdf.pageCount() < 1)
            return {};
        // Fits the page into 200 x 150 with its shape kept: a page of 612 x 792 points becomes
        // about 116 x 150 pixels. The lower bound of 1 x 1 below saves a very narrow page from
        // rounding to no width.
        const QSize size =
            pdf.pagePointSize(0).scaled(QSizeF(kThumb), Qt::KeepAspectRatio).toSize();
        QImage page = pdf.render(0, size.expandedTo({1, 1}));
        // A page that paints no background renders as transparent, so it is laid on white to look
        // like paper.
        QImage flat(page.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, page);
        return flat;
    }
    if (f.kind != ItemFileKind::Image) return {};
    // O_NONBLOCK keeps a path that is a named pipe from hanging the dialog until a writer appears;
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = open(f.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    QFile file;
    // From a successful open on, the QFile owns the descriptor and closes it; after a failed one
    // it is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return {};
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // The size is asked for before any pixels are decoded. The product is taken in 64 bits because
    // two int sides could overflow: 8000 x 8000 just passes, 10000 x 8000 does not. A format that
    // cannot tell its size is refused too.
    const QSize stored = reader.size();
    // A picture far too large to decode is shown by name.
    if (!stored.isValid() || qint64(stored.width()) * stored.height() > 64'000'000) return {};
    // The size is that of the stored picture, before its orientation is applied: a 4000 x 3000
    // photo marked as turned comes out 150 x 200, and IconFor fits it again. A strip of 20000 x 50
    // would scale to a height of 0, hence the lower bound of 1.
    reader.setScaledSize(stored.scaled(kThumb, Qt::KeepAspectRatio).expandedTo({1, 1}));
    return reader.read();
}

// The thumbnail on a canvas of the strip's size, so that the row lines up.
QIcon IconFor(const QImage& image, const QStyle* style) {
    QPixmap canvas(kThumb);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    if (!image.isNull()) {
        const QImage fit = image.scaled(kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Centres the picture: one of 112 x 150 starts at x = 44, y = 0.
        const QPoint at((kThumb.width() - fit.width()) / 2, (kThumb.height() - fit.height()) / 2);
        p.drawImage(at, fit);
        // A page's edge, so that a white page stands out from the strip.
        p.setPen(QColor(0xa0, 0xa0, 0xa0));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so without
        // the -1 the right and bottom edges of a full-size picture would fall off the canvas.
        p.drawRect(QRect(at, fit.size()).adjusted(0, 0, -1, -1));
    } else {
        const QPixmap file = style->standardIcon(QStyle::SP_FileIcon).pixmap(64, 64);
        p.drawPixmap((kThumb.width() - 64) / 2, (kThumb.height() - 64) / 2, file);
    }
    // Painting must end before the pixmap is handed to the icon.
    p.end();
    return QIcon(canvas);
}

} // namespace

QDialog* PhotoStripDialogCreate(CommandContext& ctx, const InventoryRecord* r, QWidget* owner) {
    const std::vector<ItemFile> files = RecordFilesList(ctx, r);
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kDialogId);
    const QString item = QString::fromStdString(Cp437ToUtf8(RecordField(r, FieldId::Item)));
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Photos and Receipts: ") + item);
    auto* body = new QVBoxLayout;
    auto* strip = new QListWidget(dialog);
    ControlIdSet(strip, kStripId);
    ControlNameSet(strip, QStringLiteral("Photos and receipts of ") + item);
    strip->setViewMode(QListView::IconMode);
    strip->setFlow(QListView::LeftToRight);
    // Icon mode by itself wraps items into rows and lets the user drag them; this and the static
    // movement keep one fixed row that scrolls sideways.
    strip->setWrapping(false);
    strip->setMovement(QListView::Static);
    strip->setIconSize(kThumb);
    strip->setSpacing(8);
    strip->setWordWrap(true);
    const QFontMetrics fm = strip->fontMetrics();
    // A cell leaves three text lines under the picture, for a wrapped name and its state. With a
    // line spacing of 16 it is 224 x 210, and the minimum width below, 920, holds four cells.
    strip->setGridSize(QSize(kThumb.width() + 24, kThumb.height() + fm.lineSpacing() * 3 + 12));
    strip->setMinimumHeight(kThumb.height() + fm.lineSpacing() * 3 + 40);
    strip->setMinimumWidth((kThumb.width() + 24) * 4 + 24);
    for (const ItemFile& f : files) {
        QString label = NameOf(f);
        if (!f.exists)
            label += QStringLiteral("\n(not found)");
        else if (f.receipt)
            label += QStringLiteral("\n(receipt)");
        const QImage thumb = Thumbnail(f);
        // Files of kind Other have no thumbnail by design, so only a picture or PDF without one is
        // marked. A receipt can carry both this line and its own.
        if (f.exists && thumb.isNull() && f.kind != ItemFileKind::Other)
            label += QStringLiteral("\n(cannot be read)");
        // Passing the strip as parent appends the entry and gives the strip its ownership.
        auto* entry = new QListWidgetItem(IconFor(thumb, dialog->style()), label, strip);
        entry->setData(Qt::UserRole, QString::fromStdString(f.path));
        entry->setToolTip(QFile::decodeName(QByteArray::fromStdString(f.path)));
        entry->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    body->addWidget(strip, 1);
    if (files.empty())
        body->addWidget(new QLabel(QStringLiteral("This record names no photo."), dialog));
    else
        body->addWidget(new QLabel(
            QStringLiteral("%1 files. Enter opens the chosen one in its viewer.").arg(files.size()),
            dialog));

    QPushButton* openButton = DialogButton(dialog, QStringLiteral("Open"), kOpenId);
    QPushButton* closeButton = DialogButton(dialog, QStringLiteral("Close"), kCloseId);
    QPushButton* help = DialogButton(dialog, QStringLiteral("Help"), kHelpId);
    auto openChosen = [&ctx, strip] {
        // An empty strip has no current entry, and Open then does nothing.
        if (QListWidgetItem* e = strip->currentItem())
            ViewerStartFile(ctx, e->data(Qt::UserRole).toString().toStdString());
    };
    QObject::connect(openButton, &QPushButton::clicked, dialog, openChosen);
    // Enter reaches the default button Open; a double click opens the file too.
    QObject::connect(strip, &QListWidget::itemDoubleClicked, dialog, openChosen);
    QObject::connect(closeButton, &QPushButton::clicked, dialog, &QDialog::reject);
    auto showHelp = [&ctx] { ctx.ws.HelpPanelShow(kHelpPhotosAndReceipts); };
    QObject::connect(help, &QPushButton::clicked, dialog, showHelp);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(f1, &QShortcut::activated, dialog, showHelp);
    DialogLayoutSet(dialog, body, DialogButtonRow({openButton, closeButton, help}));
    DialogSysMenuTrim(dialog);
    // Makes the first file current, so that Enter works at once.
    if (strip->count() > 0) strip->setCurrentRow(0);
    strip->setFocus();
    return dialog;
}

void PhotosAndReceiptsCommand(CommandContext& ctx, QWidget* owner) {
    if (const InventoryRecord* r = TableSelectedRecord(ctx))
        DialogRun(PhotoStripDialogCreate(ctx, r, owner));
}

// Two files are enough for the strip; with one or none the viewer is started directly. The list is
// built here for its count and again by the dialog.
void PhotoOrStripCommand(CommandContext& ctx, QWidget* owner) {
    const InventoryRecord* r = TableSelectedRecord(ctx);
    if (!r) return;
    if (RecordFilesList(ctx, r).size() > 1)
        DialogRun(PhotoStripDialogCreate(ctx, r, owner));
    else
        ViewerStart(ctx, r);
}
