#include "views/ui/RecordTable.h"

#include "db/Cp437.h"
#include "db/RecordList.h"
#include "views/TableFill.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <string>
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
        count_ = static_cast<int>(rows.records.size());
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
};

// Every row is as wide as the longest one, so the list scrolls sideways over wide rows
// (the view asks only the first row for its size).
class RowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int longestRow = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int wide = option.fontMetrics.horizontalAdvance(QString(longestRow, QChar('0')));
        size.setWidth(std::max(size.width(), wide + 2 * option.fontMetrics.averageCharWidth()));
        return size;
    }
};

QFont TableFontFor(TableFont size) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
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
    }
    void SetRows(const TableShown& rows, int selected, int top, TableFont font) override {
        setUpdatesEnabled(false);
        const QFont wanted = TableFontFor(font);
        if (this->font() != wanted) setFont(wanted);
        model_->SetRows(rows);
        delegate_->longestRow = static_cast<int>(model_->LongestRow());
        setUpdatesEnabled(true);
        Select(selected, top);
    }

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
        ScrollPending();
    }
    void resizeEvent(QResizeEvent* event) override {
        QListView::resizeEvent(event);
        ScrollPending();
    }

  private:
    // Brings the row `pendingTop_` to the top once the view has its real size.
    void ScrollPending() {
        if (pendingTop_ < 0) return;
        const int rows = model_->rowCount();
        if (rows == 0) {
            pendingTop_ = -1;
            return;
        }
        executeDelayedItemsLayout();
        scrollTo(model_->index(std::min(pendingTop_, rows - 1)), QAbstractItemView::PositionAtTop);
        if (isVisible()) pendingTop_ = -1;
    }

    RowModel* model_ = new RowModel(this);
    RowDelegate* delegate_ = new RowDelegate(this);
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
