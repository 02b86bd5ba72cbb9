/*
 * Shows help panels and the index in a window with a filterable list and a Back/Forward history.
 * Requests from links, the list or Help.cpp pass through ShowPanel or ShowIndex into Display,
 * which records the entry, renders it and brings the window up. Step moves through the history and
 * calls Display without recording. On its first appearance the window is placed beside its owner,
 * then fitted to the screen once more when it is exposed, as the frame's size may not be known
 * earlier.
 */
#include "kit/ui/HelpViewer.h"

#include "app/HelpLibrary.h"
#include "app/WindowFit.h"
#include "base/Strings.h"
#include "kit/ui/AccessibleNames.h"
#include "kit/ui/Artwork.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Colours come from the palette: %1 headings and links, %2 the text, %3 code's background.
const char* const kStyle = R"(
h1 { font-size: x-large; font-weight: 600; color: %1; margin-top: 0px; margin-bottom: 10px; }
h2 { font-size: large; font-weight: 600; color: %1; margin-top: 16px; margin-bottom: 6px; }
p { margin-top: 0px; margin-bottom: 9px; line-height: 135%; }
li { margin-bottom: 4px; line-height: 135%; }
ul { margin-top: 0px; margin-bottom: 9px; }
table.terms { margin-top: 2px; margin-bottom: 10px; }
td { vertical-align: top; line-height: 130%; }
td.term { font-weight: 600; color: %2; padding-right: 14px; }
pre { font-family: "DejaVu Sans Mono", monospace; background-color: %3; }
a { color: %1; }
h2.letter { margin-top: 10px; margin-bottom: 2px; }
p.index { margin-left: 12px; margin-bottom: 4px; line-height: 145%; }
)";

QString Utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

HelpViewer::HelpViewer(const HelpLibrary& library, QWidget* owner)
    : QWidget(owner, Qt::Window), library_(library) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QString::fromLatin1(kStrHelpTitle));
    setWindowIcon(ArtworkProgramIcon());
    // Closing destroys the window and its history; the next request in Help.cpp builds a new
    // viewer.
    setAttribute(Qt::WA_DeleteOnClose);

    back_ = new QToolButton(this);
    back_->setText(tr("Back"));
    back_->setToolTip(tr("Back (Alt+Left)"));
    back_->setObjectName(QStringLiteral("back"));
    forward_ = new QToolButton(this);
    forward_->setText(tr("Forward"));
    forward_->setToolTip(tr("Forward (Alt+Right)"));
    forward_->setObjectName(QStringLiteral("forward"));
    auto* indexButton = new QToolButton(this);
    indexButton->setText(tr("Index"));
    indexButton->setObjectName(QStringLiteral("index"));
    for (QToolButton* b : {back_, forward_, indexButton}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setMinimumWidth(64);
    }
    connect(back_, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(forward_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(indexButton, &QToolButton::clicked, this, [this] { ShowIndex(); });
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this, [this] { Step(-1); });
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this, [this] { Step(+1); });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->setSpacing(2);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(indexButton);
    buttons->addStretch();

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 0, 0, 6);
    leftLayout->setSpacing(4);
    auto* indexLabel = new QLabel(tr("Index"), left);
    QFont bold = indexLabel->font();
    bold.setBold(true);
    indexLabel->setFont(bold);
    filter_ = new QLineEdit(left);
    filter_->setPlaceholderText(tr("Type to search"));
    filter_->setClearButtonEnabled(true);
    index_ = new QListWidget(left);
    index_->setObjectName(QStringLiteral("indexList"));
    index_->setUniformItemSizes(true);
    for (const HelpPanel* p : HelpIndexOrder(library_)) {
        auto* item = new QListWidgetItem(Utf8(p->title), index_);
        // Each item carries its panel number, because its row follows the index order and says
        // nothing about the number.
        item->setData(Qt::UserRole, p->number);
    }
    ControlLabelTie(indexLabel, index_);
    ControlNameSet(filter_, tr("Search the index"), filter_->placeholderText());
    leftLayout->addWidget(indexLabel);
    leftLayout->addWidget(filter_);
    leftLayout->addWidget(index_);
    connect(filter_, &QLineEdit::textChanged, this, &HelpViewer::Filter);
    connect(filter_, &QLineEdit::returnPressed, this, [this] {
        // Return opens the first entry the filter has left visible; with none left, nothing
        // happens.
        for (int i = 0; i < index_->count(); ++i)
            if (!index_->item(i)->isHidden()) return OpenItem(index_->item(i));
    });
    // Where a single click also activates, one click sends both signals. The second only shows the
    // same panel again, as Display does not record an entry that is already current.
    connect(index_, &QListWidget::itemActivated, this, &HelpViewer::OpenItem);
    connect(index_, &QListWidget::itemClicked, this, &HelpViewer::OpenItem);

    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("panelText"));
    // Keeps the browser from following links itself; they arrive through anchorClicked below,
    // where "panel:12" has the path "12" and opens panel 12. Links with another scheme are
    // ignored.
    text_->setOpenLinks(false);
    ControlNameSet(text_, tr("Help text"));
    // The style sheet must be set before the first setHtml(), because a document applies it only
    // to HTML it is given afterwards.
    StyleFromPalette();
    text_->document()->setDocumentMargin(18);
    QFont textFont = text_->font();
    textFont.setPointSizeF(textFont.pointSizeF() + 1);
    text_->setFont(textFont);
    connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("panel")) ShowPanel(url.path().toInt());
    });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(text_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 570});
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    resize(820, 580);
    // A step of zero moves nowhere and only sets whether Back and Forward are enabled.
    Step(0);
}

void HelpViewer::StyleFromPalette() {
    const QPalette& p = palette();
    // arg() fills only a percent sign followed by a digit, so values such as "135%;" in the style
    // pass through untouched.
    text_->document()->setDefaultStyleSheet(QString::fromLatin1(kStyle).arg(
        p.color(QPalette::Link).name(), p.color(QPalette::Text).name(),
        p.color(QPalette::AlternateBase).name()));
}

void HelpViewer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event can arrive before the constructor has made the text browser, hence the test of
    // text_.
    if (event->type() != QEvent::PaletteChange || !text_) return;
    StyleFromPalette();
    // The shown text keeps the style it was made with until it is made again.
    if (shown_ == kIndexShown)
        text_->setHtml(Utf8(HelpIndexHtml(library_)));
    else if (const HelpPanel* panel = library_.Find(shown_))
        text_->setHtml(Utf8(HelpPanelHtml(*panel, library_)));
}

bool HelpViewer::ShowPanel(int number) {
    // An unknown number leaves the window and history as they were, and the false result lets
    // PanelRequest in Help.cpp warn.
    if (!library_.Find(number)) return false;
    Display(number, true);
    return true;
}

void HelpViewer::ShowIndex() {
    Display(kIndexShown, true);
    // After Display, which has shown and activated the window, so the user can type a search at
    // once.
    filter_->setFocus();
}

void HelpViewer::Display(int entry, bool remember) {
    if (remember) {
        // Opening the current entry again records nothing. Otherwise everything ahead of the
        // current place is cut off first: with A, B, C and the user back at B, opening D leaves A,
        // B, D with D current.
        if (historyAt_ < 0 || history_[static_cast<std::size_t>(historyAt_)] != entry) {
            history_.resize(static_cast<std::size_t>(historyAt_ + 1));
            history_.push_back(entry);
            historyAt_ = static_cast<int>(history_.size()) - 1;
        }
    }
    shown_ = entry;
    if (entry == kIndexShown) {
        text_->setHtml(Utf8(HelpIndexHtml(library_)));
        index_->clearSelection();
    } else if (const HelpPanel* panel = library_.Find(entry)) {
        text_->setHtml(Utf8(HelpPanelHtml(*panel, library_)));
        for (int i = 0; i < index_->count(); ++i)
            if (index_->item(i)->data(Qt::UserRole).toInt() == entry) {
                // Selecting the row from code sends neither itemClicked nor itemActivated, so this
                // does not lead back into OpenItem.
                index_->setCurrentRow(i);
                index_->scrollToItem(index_->item(i));
            }
    }
    // With a step of zero, Step cannot call Display again, so the two functions calling each other
    // ends here.
    Step(0);
    Present();
}

void HelpViewer::Step(int delta) {
    int to = historyAt_ + delta;
    // A step past either end falls through to the button update. That matters for the Alt+arrow
    // shortcuts, which stay active while the buttons are greyed.
    if (delta != 0 && to >= 0 && to < static_cast<int>(history_.size())) {
        historyAt_ = to;
        Display(history_[static_cast<std::size_t>(to)], false);
        return;
    }
    back_->setEnabled(historyAt_ > 0);
    forward_->setEnabled(historyAt_ + 1 < static_cast<int>(history_.size()));
}

void HelpViewer::Filter(const QString& text) {
    for (int i = 0; i < index_->count(); ++i) {
        QListWidgetItem* item = index_->item(i);
        // Every string contains the empty one, so clearing the filter brings all entries back.
        // Hidden items keep their rows, which lets Display still find them.
        item->setHidden(!item->text().contains(text, Qt::CaseInsensitive));
    }
}

void HelpViewer::OpenItem(QListWidgetItem* item) {
    if (item) ShowPanel(item->data(Qt::UserRole).toInt());
}

void HelpViewer::PlaceBesideOwner() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a visible owner there is nothing to stand beside, and the window keeps its size and
    // position for FitOnScreen to check.
    if (!owner || !owner->isVisible() || !owner->screen()) return;
    const QRect o = owner->frameGeometry();
    const QRect screen = owner->screen()->availableGeometry();
    // This window's frame is not known before it is shown; the owner's is a good guess.
    const int frameW = o.width() - owner->width(), frameH = o.height() - owner->height();
    constexpr int kGap = 8, kNarrowest = 400;
    // The side with more room; the window narrows to it, down to a readable width.
    const int right = screen.right() - o.right() - kGap;
    // Both sides are measured from the owner's frame to the usable screen edge, less the gap. On a
    // screen 1920 wide starting at 0, an owner frame at 100 and 800 wide leaves 1012 on the right
    // and 92 on the left.
    const int left = o.left() - screen.left() - kGap;
    const int room = std::max(right, left);
    int w = width() + frameW;
    int x;
    if (room >= std::min(w, kNarrowest)) {
        // In that example a frame 820 wide fits the 1012 and goes to x = 908. QRect::right() is
        // the last pixel inside, 899 here, hence the extra 1 before the gap of 8.
        w = std::min(w, room);
        x = right >= left ? o.right() + 1 + kGap : o.left() - kGap - w;
    } else {
        // Neither side is wide enough, so the window overlaps the owner, shifted 16 pixels so that
        // the owner's left edge stays visible. The inner max keeps the upper bound from falling
        // below the lower one when the window is wider than the screen, a case std::clamp does not
        // allow.
        x = std::clamp(o.left() + 2 * kGap, screen.left(),
                       std::max(screen.left(), screen.right() + 1 - w));
    }
    // The height is cut to the screen first; then the top lines up with the owner's, moved up as
    // far as needed to keep the bottom edge visible.
    const int h = std::min(height() + frameH, screen.height());
    const int y =
        std::clamp(o.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - h));
    // The size of the window inside its frame, the place of the frame.
    resize(w - frameW, h - frameH);
    move(x, y);
}

void HelpViewer::FitOnScreen() {
    // The screen under the window's centre decides; a centre that lies on no screen falls back to
    // the window's own screen, then the primary one.
    QScreen* s = QGuiApplication::screenAt(frameGeometry().center());
    if (!s) s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect g = geometry();
    // The margins can still be zero before the window manager has framed the window, which is why
    // eventFilter runs this function a second time.
    const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect a = s->availableGeometry();
    const WindowRect to =
        WindowFit({g.x(), g.y(), g.width(), g.height()}, {m.left(), m.top(), m.right(), m.bottom()},
                  {a.x(), a.y(), a.width(), a.height()});
    if (QRect(to.x, to.y, to.width, to.height) != g) setGeometry(to.x, to.y, to.width, to.height);
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* e) {
    if (watched == windowHandle() && e->type() == QEvent::Expose && fitOnExpose_ &&
        windowHandle()->isExposed()) {
        // Cleared before fitting, because changing the geometry can cause another expose event;
        // the fit must happen once and not follow the user's later moves.
        fitOnExpose_ = false;
        FitOnScreen();
    }
    // The expose event is only observed here and goes on to the window as usual.
    return QWidget::eventFilter(watched, e);
}

void HelpViewer::Present() {
    // The first time, beside the window it helps rather than wherever the desktop puts it,
    // and wholly on the screen once the window manager has framed it.
    if (!isVisible() && !placed_) {
        // Set once per viewer, so later requests leave the window where the user has moved it.
        placed_ = true;
        PlaceBesideOwner();
        FitOnScreen();
        fitOnExpose_ = true;
        // windowHandle() is null until the native window exists; calling winId() first creates it,
        // so that the filter is in place before the first expose event.
        if (QWindow* handle = (winId(), windowHandle())) handle->installEventFilter(this);
    }
    // show() alone would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}
