#include "views/ui/RecordTable.h"

#include "db/Cp437.h"
#include "db/Fields.h"
#include "db/RecordList.h"
#include "kit/ui/AccessibleNames.h"
#include "views/TableFill.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The rows of the last fill; a row's text is built, and converted to Unicode, only when the
// view draws it.
class RowModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    void SetRows(const TableShown& rows) {
        beginResetModel();
        rows_ = &rows;
        count_ = static_cast<int>(rows.Count());
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : count_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_) return {};
        // Between a change of the list and the refill that follows it, rows show nothing.
        if (rows_->listChange != ListChangeCount()) return {};
        return QString::fromStdString(Cp437ToUtf8(TableShownText(*rows_, index.row())));
    }
    // The one column's heading: the names of the columns shown, for assistive technology.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return headings_;
    }
    void SetHeadings(const QString& headings) {
        if (headings == headings_) return;
        headings_ = headings;
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // Every row is padded to the layout's width.
    size_t LongestRow() const {
        return count_ > 0 ? std::min(rows_->layout.rowWidth, kTableRowMax) : 0;
    }

  private:
    const TableShown* rows_ = nullptr;
    int count_ = 0;
    QString headings_;
};

// The Display Setup label of the column whose cells show record field `field`.
QString ColumnLabelOf(int field) {
    for (int c = 0; c < kColumnIdCount; ++c)
        if (ColumnField(c) == field) return QString::fromLatin1(kColumns[c].label);
    return {};
}

constexpr const char* kHeadingName = "RecordTableHeading";

// A screen reader reads each label of the heading row as a column header.
QAccessibleInterface* HeadingLabelAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("QLabel") || !object->parent() ||
        object->parent()->objectName() != QLatin1String(kHeadingName))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::ColumnHeader);
}

// The heading row above the rows: each shown column's Display Setup label over its cells, in
// the table's font and the palette's button colours, moving sideways with the rows. It only
// shows; clicking it does nothing. It lies over the table's top margin but belongs to the
// table's parent, since a list view shows assistive technology only its rows: there a screen
// reader finds it beside the rows, its labels as column headers.
class TableHeading : public QWidget {
  public:
    explicit TableHeading(QWidget* parent) : QWidget(parent) {
        static const bool factory = [] {
            QAccessible::installFactory(HeadingLabelAccessible);
            return true;
        }();
        (void)factory;
        setObjectName(QLatin1String(kHeadingName));
        setAccessibleName(QStringLiteral("Column headings"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        setForegroundRole(QPalette::ButtonText);
    }
    // The labels and widths (in characters) of the columns, left to right.
    void SetColumns(const TableLayout& layout) {
        std::vector<std::pair<QString, int>> columns;
        for (const TableCell& cell : layout.cells)
            columns.emplace_back(ColumnLabelOf(cell.field), cell.width);
        if (columns == columns_ && font() == labelsFont_) return;
        columns_ = std::move(columns);
        labelsFont_ = font();
        qDeleteAll(labels_);
        labels_.clear();
        for (const auto& [label, width] : columns_) {
            auto* l = new QLabel(this);
            l->setForegroundRole(QPalette::ButtonText);
            l->setAccessibleName(label);
            l->setToolTip(label);
            // One character of the cell stays free, as between the rows' columns.
            const int room = std::max(1, width - 1) * fontMetrics().horizontalAdvance(QChar('0'));
            l->setText(fontMetrics().elidedText(label, Qt::ElideRight, room));
            l->show();
            labels_.push_back(l);
        }
        Place(left_);
    }
    // Puts the labels over their cells, the first one's text at `left` pixels.
    void Place(int left) {
        left_ = left;
        const int advance = fontMetrics().horizontalAdvance(QChar('0'));
        int at = 0;
        for (size_t i = 0; i < labels_.size(); ++i) {
            const int width = columns_[i].second * advance;
            labels_[i]->setGeometry(left + at * advance, 0, width, height() - 1);
            at += columns_[i].second;
        }
    }
    int HeightWanted() const { return fontMetrics().height() + 5; }

  protected:
    // Clicks stop here, as on the table: none reaches the window below.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

  private:
    std::vector<std::pair<QString, int>> columns_;
    std::vector<QLabel*> labels_;
    QFont labelsFont_;
    int left_ = 0;
};

// Every row is as wide as the longest one, so the list scrolls sideways over wide rows
// (the view asks only the first row for its size).
class RowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Length in characters, set by RecordTable::SetRows on each fill before the rows are laid out
    // again.
    int longestRow = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Any character would do for measuring, as the font has a fixed pitch. With longestRow at
        // 80, the row is at least 80 digits plus two average characters wide.
        const int wide = option.fontMetrics.horizontalAdvance(QString(longestRow, QChar('0')));
        size.setWidth(std::max(size.width(), wide + 2 * option.fontMetrics.averageCharWidth()));
        return size;
    }
};

QFont TableFontFor(TableFont size) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // If the named font is not installed, the hint asks Qt for another monospaced one, which the
    // padded columns need to line up.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    switch (size) {
    case TableFont::Small:
        font.setPointSize(8);
        break;
    case TableFont::Medium:
        font.setPointSize(10);
        break;
    case TableFont::Large:
        font.setPointSize(16);
        font.setBold(true);
        break;
    }
    return font;
}

class RecordTable : public QListView, public TableView {
  public:
    explicit RecordTable(QWidget* parent) : QListView(parent) {
        setObjectName(QStringLiteral("RecordTable"));
        ControlNameSet(this, QStringLiteral("Records"));
        heading_ = new TableHeading(parent ? parent : this);
        heading_->hide();
        setModel(model_);
        setItemDelegate(delegate_);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setUniformItemSizes(true);
        setWordWrap(false);
        setTextElideMode(Qt::ElideNone);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setFont(TableFontFor(TableFont::Medium));
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { HeadingPlace(); });
    }
    ~RecordTable() override { delete heading_.data(); }
    void SetRows(const TableShown& rows, int selected, int top, TableFont font) override {
        setUpdatesEnabled(false);
        const QFont wanted = TableFontFor(font);
        if (this->font() != wanted) setFont(wanted);
        model_->SetRows(rows);
        delegate_->longestRow = static_cast<int>(model_->LongestRow());
        HeadingSet(rows.layout);
        setUpdatesEnabled(true);
        Select(selected, top);
    }

    // A row outside the table, such as -1, clears the selection. The top row is handled afterwards
    // because making a row current can itself scroll the view. A negative `top` leaves the scroll
    // position alone.
    void Select(int row, int top) override {
        if (row >= 0 && row < model_->rowCount()) {
            selectionModel()->setCurrentIndex(model_->index(row),
                                              QItemSelectionModel::ClearAndSelect);
        } else {
            selectionModel()->clearSelection();
        }
        pendingTop_ = top;
        ScrollPending();
    }

    // Returns -1 when nothing is selected.
    int FirstSelectedRow() const override {
        int first = -1;
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            if (first < 0 || index.row() < first) first = index.row();
        return first;
    }

    int RowCount() const override { return model_->rowCount(); }

    void Show() override { show(); }

  protected:
    // Double click and Enter start nothing here.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }
    void showEvent(QShowEvent* event) override {
        QListView::showEvent(event);
        HeadingPlace();
        heading_->show();
        heading_->raise();
        ScrollPending();
    }
    void hideEvent(QHideEvent* event) override {
        QListView::hideEvent(event);
        heading_->hide();
    }
    void resizeEvent(QResizeEvent* event) override {
        QListView::resizeEvent(event);
        HeadingPlace();
        ScrollPending();
    }
    void moveEvent(QMoveEvent* event) override {
        QListView::moveEvent(event);
        HeadingPlace();
    }
    bool event(QEvent* e) override {
        const bool done = QListView::event(e);
        // The heading stays over the table's top margin, however the table is stacked.
        if (e->type() == QEvent::ZOrderChange && heading_) heading_->raise();
        if (e->type() == QEvent::FontChange && heading_) heading_->setFont(font());
        return done;
    }

  private:
    // The heading row over the columns of `layout`, and the names for assistive technology.
    void HeadingSet(const TableLayout& layout) {
        QStringList names;
        for (const TableCell& cell : layout.cells) names << ColumnLabelOf(cell.field);
        const QString headings = names.join(QStringLiteral(", "));
        model_->SetHeadings(headings);
        setAccessibleDescription(QStringLiteral("Columns: ") + headings);
        heading_->setFont(font());
        heading_->SetColumns(layout);
        HeadingPlace();
    }
    // Above the rows, as wide as they are, its labels where the rows' texts begin.
    void HeadingPlace() {
        const int h = heading_->HeightWanted();
        if (viewportMargins().top() != h) setViewportMargins(0, h, 0, 0);
        QRect v = viewport()->geometry();
        if (heading_->parentWidget() != this) v.translate(pos());
        heading_->setGeometry(v.left(), v.top() - h, v.width(), h);
        const int textMargin =
            style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        heading_->Place(textMargin - horizontalScrollBar()->value());
    }

    // Brings the row `pendingTop_` to the top once the view has its real size.
    void ScrollPending() {
        if (pendingTop_ < 0) return;
        const int rows = model_->rowCount();
        // An empty table has nothing to scroll to, so the request is dropped and does not carry
        // over to a later fill.
        if (rows == 0) {
            pendingTop_ = -1;
            return;
        }
        // A reset only schedules the layout; it is forced here so that scrollTo works with the new
        // rows.
        executeDelayedItemsLayout();
        // A request past the end goes to the last row: with 20 rows, 50 becomes 19.
        scrollTo(model_->index(std::min(pendingTop_, rows - 1)), QAbstractItemView::PositionAtTop);
        // While the table is hidden its size may still change, so the request is kept for
        // showEvent or resizeEvent to repeat. Once it has been met on a visible table, later
        // resizes leave the user's scrolling alone.
        if (isVisible()) pendingTop_ = -1;
    }

    RowModel* model_ = new RowModel(this);
    RowDelegate* delegate_ = new RowDelegate(this);
    QPointer<TableHeading> heading_;
    int pendingTop_ = -1;
};

} // namespace

QWidget* RecordTableCreate(QWidget* parent) {
    auto* table = new RecordTable(parent);
    table->hide();
    return table;
}

TableView* RecordTableView(QWidget* table) {
    return dynamic_cast<RecordTable*>(table);
}
