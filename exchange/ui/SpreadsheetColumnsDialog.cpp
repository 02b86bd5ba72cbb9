/*
 * Builds a modal form from a parsed sheet and a guessed mapping, runs it, and hands the edited
 * mapping back to the import. Control starts in the import command, which passes a callback; the
 * callback constructs the dialog on the stack, waits for it to end and copies the mapping out only
 * on acceptance. While the form is open the combo boxes hold the current choice, and the stored
 * mapping keeps what they were set from. The per-column vector of combo boxes links the two: it is
 * indexed like the sheet's columns, with null where there is no row.
 */
#include "exchange/ui/SpreadsheetColumnsDialog.h"

#include "commands/ExchangeCommands.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogSysMenuTrim.h"
#include "kit/ui/DialogTitleFit.h"
#include "kit/ui/Help.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// Rows shown before the list of columns scrolls.
constexpr int kRowsShown = 12;

QLabel* Heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The length is passed explicitly, so a NUL inside the text does not end the conversion.
QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A column's values as the row shows them: the first few, cut to a readable width.
QString Samples(const SheetColumn& column, const QFontMetrics& fm) {
    QStringList values;
    for (const std::string& v : column.samples) values << Utf8(v);
    const QString text = values.join(QStringLiteral(", "));
    // The limit is in pixels: with an average character width of 7 it is 252, and longer text ends
    // in an ellipsis.
    return fm.elidedText(text, Qt::ElideRight, fm.averageCharWidth() * 36);
}

} // namespace

// Keeps a reference to `sheet`, which must therefore outlive the dialog, but copies `mapping`, so
// the caller's object is untouched while the user chooses.
SpreadsheetColumnsDialog::SpreadsheetColumnsDialog(const SpreadsheetSheet& sheet,
                                                   const SpreadsheetMapping& mapping,
                                                   const GroupNameTable& groups, QWidget* owner)
    : QDialog(owner), sheet_(sheet), mapping_(mapping) {
    ControlIdSet(this, kColumnsDialogId);
    setWindowTitle(QStringLiteral("TAV/2 - Spreadsheet Columns"));
    setWindowModality(Qt::ApplicationModal);
    // Gives the mapping one target per sheet column, so that it can be indexed by column from here
    // on; targets already present keep their value and only added ones become kColumnLeaveOut.
    mapping_.target.resize(sheet.columns.size(), kColumnLeaveOut);

    auto* intro = new QLabel(
        QStringLiteral("The first line of this file names columns that Tavimo/2 does not know. "
                       "Choose the field that each of them goes to."),
        this);
    intro->setWordWrap(true);

    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->addWidget(Heading("Column", rows), 0, 0);
    grid->addWidget(Heading("Values", rows), 0, 1);
    grid->addWidget(Heading("Goes to", rows), 0, 2);
    const std::vector<int> targets = ColumnTargets();
    // Sized by the sheet's columns, not by the rows: if only columns 1 and 4 (from zero) are
    // asked, entries 1 and 4 are set and the others stay null.
    lists_.assign(sheet.columns.size(), nullptr);
    int row = 0;
    QWidget* previous = nullptr;
    for (size_t c = 0; c < sheet.columns.size(); ++c) {
        const SheetColumn& column = sheet.columns[c];
        if (!column.Asked()) continue;
        ++row;
        // A column with an empty header is named by its place counted from one, so index 2 shows
        // as "(column 3)".
        const QString name = column.header.empty()
                                 ? QStringLiteral("(column %1)").arg(static_cast<int>(c) + 1)
                                 : Utf8(column.header);
        auto* label = new QLabel(name, rows);
        // Header and values come from the imported file; without this, QLabel could take text that
        // looks like markup for rich text.
        label->setTextFormat(Qt::PlainText);
        auto* values = new QLabel(Samples(column, fontMetrics()), rows);
        values->setTextFormat(Qt::PlainText);
        values->setEnabled(false);
        auto* list = new QComboBox(rows);
        // Ids follow the rows, not the sheet's columns: the first asked column gets 3510 and the
        // next 3511, however many columns lie between them.
        ControlIdSet(list, kColumnsFirstList + row - 1);
        for (int t : targets) list->addItem(Utf8(ColumnTargetName(t, groups)), t);
        // findData gives -1 for a target that is not in the list; the first entry is then selected
        // instead of none, so currentData stays valid for Mapping().
        list->setCurrentIndex(std::max(0, list->findData(mapping_.target[c])));
        list->setAccessibleName(name);
        label->setBuddy(list);
        connect(list, &QComboBox::currentIndexChanged, this, [this] { OrderEnable(); });
        grid->addWidget(label, row, 0);
        grid->addWidget(values, row, 1);
        grid->addWidget(list, row, 2);
        lists_[c] = list;
        if (previous) setTabOrder(previous, list);
        previous = list;
    }
    grid->setColumnStretch(1, 1);

    auto* area = new QScrollArea(this);
    // The scroll area takes ownership of `rows`, which was created without a parent.
    area->setWidget(rows);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Tab goes from list to list; the area itself is no stop (it scrolls to the focused list).
    area->setFocusPolicy(Qt::NoFocus);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The extra one is the heading row, which scrolls with the others. With 20 asked columns, 13
    // rows are shown, and the row height is the height hint divided by 21.
    const int shown = std::min(row, kRowsShown) + 1;
    const int rowHeight = rows->sizeHint().height() / (row + 1);
    area->setMinimumHeight(shown * rowHeight + 2);
    // With the horizontal bar switched off, the area must be wide enough for the rows, plus the
    // vertical bar once there are more than 12.
    area->setMinimumWidth(rows->sizeHint().width() +
                          (row > kRowsShown ? area->verticalScrollBar()->sizeHint().width() : 0));

    auto* body = new QVBoxLayout;
    body->setSpacing(10);
    body->addWidget(intro);
    body->addWidget(area, 1);

    // Dates that read both ways: their order.
    const SheetColumn* ambiguous = nullptr;
    // One order serves the whole sheet, so the first asked column with undecided dates is enough
    // to bring up the question.
    for (const SheetColumn& column : sheet.columns)
        if (column.Asked() && DateOrderAsked(column.dates)) {
            ambiguous = &column;
            break;
        }
    if (ambiguous) {
        std::string example;
        for (const std::string& v : ambiguous->samples) {
            // Fresh evidence for each sample judges it alone, so the example shown is itself a
            // date that reads both ways.
            DateEvidence e;
            DateEvidenceAdd(e, v);
            if (e.either) {
                example = v;
                break;
            }
        }
        auto* line = new QHBoxLayout;
        orderLabel_ = new QLabel(
            QStringLiteral("In dates such as %1, the first number is the:").arg(Utf8(example)),
            this);
        order_ = new QComboBox(this);
        ControlIdSet(order_, kColumnsOrder);
        order_->addItem(QStringLiteral("Day first"), static_cast<int>(DateOrder::DayFirst));
        order_->addItem(QStringLiteral("Month first"), static_cast<int>(DateOrder::MonthFirst));
        // Any order other than MonthFirst shows as "Day first".
        order_->setCurrentIndex(mapping_.order == DateOrder::MonthFirst ? 1 : 0);
        order_->setAccessibleName(QStringLiteral("Order of day and month"));
        orderLabel_->setBuddy(order_);
        line->addWidget(orderLabel_);
        line->addWidget(order_);
        line->addStretch();
        body->addLayout(line);
        if (previous) setTabOrder(previous, order_);
        previous = order_;
    }

    auto* import = DialogButton(this, QStringLiteral("Import"), kColumnsImport);
    auto* cancel = DialogButton(this, QStringLiteral("Cancel"), kColumnsCancel);
    auto* help = DialogButton(this, QStringLiteral("Help"), kColumnsHelp);
    // `previous` is now the last control of the body, or null if there was none, so Tab runs from
    // the lists through the order to the buttons.
    if (previous) setTabOrder(previous, import);
    setTabOrder(import, cancel);
    setTabOrder(cancel, help);
    DialogLayoutSet(this, body, DialogButtonRow({import, cancel, help}));
    connect(import, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(help, &QPushButton::clicked, this, [] { HelpPanelShowNow(kColumnsHelpPanel); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { HelpPanelShowNow(kColumnsHelpPanel); });
    setMinimumWidth(DialogTitleWidth(this));
    // Sets the initial state; it has to come after the lists and the order box exist, since it
    // reads both through Mapping().
    OrderEnable();
    DialogSysMenuTrim(this);
    for (QComboBox* list : lists_)
        if (list) {
            list->setFocus();
            break;
        }
}

// Starts from the stored mapping, so columns without a list keep the target they came with. The
// order is read even while its box is disabled.
SpreadsheetMapping SpreadsheetColumnsDialog::Mapping() const {
    SpreadsheetMapping m = mapping_;
    for (size_t c = 0; c < lists_.size(); ++c)
        if (lists_[c]) m.target[c] = lists_[c]->currentData().toInt();
    if (order_) m.order = static_cast<DateOrder>(order_->currentData().toInt());
    return m;
}

QComboBox* SpreadsheetColumnsDialog::TargetList(int column) const {
    // Out-of-range columns, negative ones included, give null just like columns without a list.
    if (column < 0 || static_cast<size_t>(column) >= lists_.size()) return nullptr;
    return lists_[static_cast<size_t>(column)];
}

// The order is asked only while a column that needs it goes to the date.
void SpreadsheetColumnsDialog::OrderEnable() {
    // The order box exists only if the constructor found an undecided date column.
    if (!order_) return;
    const bool needed = DateOrderAsked(sheet_, Mapping());
    order_->setEnabled(needed);
    orderLabel_->setEnabled(needed);
}

// On any result but acceptance it returns false and leaves `mapping` as it was.
bool SpreadsheetColumnsAskUser(const SpreadsheetSheet& sheet, SpreadsheetMapping& mapping,
                               const GroupNameTable& groups, QWidget* owner) {
    SpreadsheetColumnsDialog dialog(sheet, mapping, groups, owner);
    if (DialogExec(dialog) != QDialog::Accepted) return false;
    mapping = dialog.Mapping();
    return true;
}

void ImportSpreadsheetCommand(CommandContext& ctx, QWidget* owner) {
    GroupNameTable groups;
    memcpy(groups, ctx.doc.settings.GroupNames, sizeof groups);
    // The callback holds `groups` and `owner` by reference, so it must not be called after this
    // function has returned.
    SpreadsheetImportCommand(ctx, [&](const SpreadsheetSheet& sheet, SpreadsheetMapping& m) {
        return SpreadsheetColumnsAskUser(sheet, m, groups, owner);
    });
}
