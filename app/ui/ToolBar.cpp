/*
 * Lays out a row of picture buttons that wraps onto further rows when the window is narrow, and
 * reports each click as the button's number. The tool bar makes one button per row of the command
 * table that has a tool number and hands it to the flow layout. The layout measures and places
 * with the same routine, so the height it promises for a width matches the rows it then sets.
 */
#include "app/ui/ToolBar.h"

#include "app/ui/CommandDispatch.h"
#include "kit/ui/Artwork.h"

#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kPictureSize = 24;
constexpr int kButtonSize = kPictureSize + 8; // picture plus the raised edge around it
constexpr int kBarMargin = 2;
constexpr int kButtonSpacing = 2;

// Button 201 shows picture 1101, each next button the next picture.
constexpr int kToolBarFirst = 201;
constexpr int kToolBarPictureFirst = 1101;

// The constructor and ToolBarButtonOf both build the object name here, so a button can be found
// again by its number alone.
QString ToolBarButtonName(int id) {
    return QStringLiteral("ToolBarButton%1").arg(id);
}

} // namespace

FlowLayout::FlowLayout(QWidget* parent, int margin, int spacing) : QLayout(parent) {
    setContentsMargins(margin, margin, margin, margin);
    setSpacing(spacing);
}

// The layout owns its items but not the buttons in them, which belong to the tool bar as their
// parent widget.
FlowLayout::~FlowLayout() {
    for (QLayoutItem* item : items_) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

int FlowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}

// Ownership of the item passes to the caller, and the items after it move down by one index.
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    // A trial run that moves nothing; the zero height does no harm, since only the left, top and
    // right edges are read.
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    // One button per row at the narrowest.
    QSize size;
    for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // All buttons in one row.
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : items_) {
        const QSize s = item->sizeHint();
        // Spacing goes between buttons only: three of 32 with spacing 2 give 32, 66, then 100, and
        // margins of 2 make it 104.
        width += s.width() + (width > 0 ? spacing() : 0);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        const QSize s = item->sizeHint();
        // The first button of a row is placed even if it is too wide, so no row stays empty.
        // QRect::right() is one less than the true edge, hence the + 1: at width 70 with margins
        // of 2, a second 32-pixel button at x 36 ends exactly at 68 and stays; at width 69 it
        // wraps.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + spacing();
        rowHeight = std::max(rowHeight, s.height());
    }
    // Measured from the top of rect, so the result does not depend on where the bar lies; with no
    // items it is just the two margins.
    return y + rowHeight - rect.y() + m.bottom();
}

QToolButton* ToolBarButtonOf(const QWidget* window, int id) {
    return window->findChild<QToolButton*>(ToolBarButtonName(id));
}

ToolBar::ToolBar(QWidget* parent, std::function<void(int)> command) : QWidget(parent) {
    setObjectName(QStringLiteral("ToolBar"));
    auto* layout = new FlowLayout(this, kBarMargin, kButtonSpacing);
    for (const CommandSpec* spec : ToolBarButtons()) {
        const int id = spec->tool;
        auto* button = new QToolButton(this);
        button->setObjectName(ToolBarButtonName(id));
        button->setProperty("commandId", id);
        // Button 213, for example, gets picture 1101 + 213 - 201 = 1113.
        button->setIcon(QIcon(ArtworkToolBarPicture(kToolBarPictureFirst + id - kToolBarFirst)));
        button->setIconSize(QSize(kPictureSize, kPictureSize));
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setAutoRaise(false);
        // A click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        // A screen reader names the button by the words of its tool tip.
        button->setToolTip(QString::fromLatin1(spec->tip));
        button->setAccessibleName(button->toolTip());
        connect(button, &QToolButton::clicked, this, [command, id] { command(id); });
        layout->addWidget(button);
    }
    // Preferred, not Fixed, vertically: a fixed height would hold the bar at one row.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}
