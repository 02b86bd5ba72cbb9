/*
 * Builds and runs two dialogs that list items and lead from a row to its record. Both go through
 * the same helpers: ListMake sets up the list, RowAdd stores each record's pointer in its row,
 * Select highlights the first row and Finish adds the buttons and their actions. Show takes the
 * pointer back out of the current row and passes it to ListedRecordShow, so the records must stay
 * alive while a list shows them. The warranty list is refilled whenever the number of days
 * changes; the proof list is filled once.
 */
#include "views/ui/ItemListsDialog.h"

#include "commands/ProofCommands.h"
#include "kit/ui/AccessibleNames.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogSysMenuTrim.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kWarrantyDialogId = 5900;
constexpr int kDaysId = 5901;
constexpr int kProofDialogId = 5910;
// The list, Show, Close and Help: the dialog's id plus these.
constexpr int kListOffset = 2;
constexpr int kShowOffset = 3;
constexpr int kCloseOffset = 4;
constexpr int kHelpOffset = 5;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QTreeWidget* ListMake(QDialog* dialog, int id, const QString& name, const QStringList& headings) {
    auto* list = new QTreeWidget(dialog);
    ControlIdSet(list, id);
    ControlNameSet(list, name);
    // Tab leaves the list for the buttons; the arrow keys move between its rows.
    list->setTabKeyNavigation(false);
    list->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for the rest, so rows must stay equally
    // high.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(headings);
    list->setMinimumSize(list->fontMetrics().averageCharWidth() * 90,
                         list->fontMetrics().lineSpacing() * 16);
    return list;
}

// Undoes the cast made in RowAdd. No current item gives null, which callers must check.
InventoryRecord* RecordOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<InventoryRecord*>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

void RowAdd(QTreeWidget* list, InventoryRecord* r, const QStringList& texts) {
    // Constructing the item with the list as parent appends it and makes the list its owner; the
    // record is only pointed to.
    auto* item = new QTreeWidgetItem(list, texts);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(r)));
}

// Show (the default), Close and Help under the list; Enter on a row is Show.
void Finish(CommandContext& ctx, QDialog* dialog, QVBoxLayout* body, QTreeWidget* list, int id,
            int helpPanel) {
    // Ids follow from the dialog's own: for the proof dialog, Show is 5910 + 3 = 5913.
    QPushButton* show = DialogButton(dialog, QStringLiteral("Show"), id + kShowOffset);
    QPushButton* close = DialogButton(dialog, QStringLiteral("Close"), id + kCloseOffset);
    QPushButton* help = DialogButton(dialog, QStringLiteral("Help"), id + kHelpOffset);
    auto showRecord = [&ctx, dialog, list] {
        InventoryRecord* r = RecordOf(list->currentItem());
        // With no current row, as in an empty list, Show does nothing and the dialog stays open.
        if (!r) return;
        // The dialog is accepted before the record is shown, and `r` was fetched beforehand, so
        // the list is not needed afterwards.
        dialog->accept();
        ListedRecordShow(ctx, r);
    };
    QObject::connect(show, &QPushButton::clicked, dialog, showRecord);
    // Enter reaches the default button Show; a double click shows the record too.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, dialog, showRecord);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    auto showHelp = [&ctx, helpPanel] { ctx.ws.HelpPanelShow(helpPanel); };
    QObject::connect(help, &QPushButton::clicked, dialog, showHelp);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(f1, &QShortcut::activated, dialog, showHelp);
    DialogLayoutSet(dialog, body, DialogButtonRow({show, close, help}));
    DialogSysMenuTrim(dialog);
    list->setFocus();
}

// Call this after the rows are in: it makes the first one current, so Show has a record at once,
// and fits the column widths to the contents.
void Select(QTreeWidget* list) {
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
    for (int c = 0; c < list->columnCount(); ++c) list->resizeColumnToContents(c);
}

void WarrantyRowsFill(CommandContext& ctx, QTreeWidget* list, QLabel* count, int days) {
    // Deletes the old rows but not the records they point to.
    list->clear();
    int listed = 0;
    for (const WarrantyRow& w : WarrantiesEndingList(ctx, days)) {
        RowAdd(list, w.record,
               {Q(ListItemText(w.record)),
                Q(WarrantyStateText(w.state, ListWarrantyText(w.record))),
                Q(ListWarrantyText(w.record))});
        // Only a period with a known end date counts as ended or ending. Other rows are listed
        // without being counted: five rows, two of them without a date, give a count of 3.
        if (w.state.kind == WarrantyKind::Period && w.state.hasDate) ++listed;
    }
    count->setText(listed == 0
                       ? QStringLiteral("No warranty ends within %1 days or has ended.").arg(days)
                       : QStringLiteral("%1 ended or ending within %2 days, soonest first.")
                             .arg(listed)
                             .arg(days));
    Select(list);
}

} // namespace

QDialog* WarrantiesEndingDialogCreate(CommandContext& ctx, QWidget* owner) {
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kWarrantyDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Warranties Ending"));
    auto* body = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    auto* days = new QSpinBox(dialog);
    ControlIdSet(days, kDaysId);
    // Bounds the number of days that a refill can be asked for.
    days->setRange(0, 3650);
    days->setValue(kWarrantyDaysOffered);
    days->setSuffix(QStringLiteral(" days"));
    auto* label = new QLabel(QStringLiteral("Warranties ending &within"), dialog);
    label->setBuddy(days);
    top->addWidget(label);
    top->addWidget(days);
    top->addStretch(1);
    body->addLayout(top);
    QTreeWidget* list = ListMake(
        dialog, kWarrantyDialogId + kListOffset, QStringLiteral("Warranties ending"),
        {QStringLiteral("Item"), QStringLiteral("Warranty ends"), QStringLiteral("Warranty")});
    body->addWidget(list, 1);
    auto* count = new QLabel(dialog);
    body->addWidget(count);
    // Connected after the starting value is set, so that setValue triggers no fill; the call below
    // does the first one.
    QObject::connect(days, &QSpinBox::valueChanged, list,
                     [&ctx, list, count](int d) { WarrantyRowsFill(ctx, list, count, d); });
    WarrantyRowsFill(ctx, list, count, kWarrantyDaysOffered);
    Finish(ctx, dialog, body, list, kWarrantyDialogId, kHelpWarrantiesEnding);
    // The dialog opens on its first field, the days; Enter still shows the highlighted row.
    days->setFocus();
    return dialog;
}

// Show does its work inside the dialog's own handler, so no result is needed here.
void WarrantiesEndingCommand(CommandContext& ctx, QWidget* owner) {
    DialogRun(WarrantiesEndingDialogCreate(ctx, owner));
}

QDialog* ItemsLackingProofDialogCreate(CommandContext& ctx, QWidget* owner) {
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kProofDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Items Lacking Proof"));
    auto* body = new QVBoxLayout;
    QTreeWidget* list =
        ListMake(dialog, kProofDialogId + kListOffset, QStringLiteral("Items lacking proof"),
                 {QStringLiteral("Item"), QStringLiteral("Lacks")});
    // Taken once, as nothing in this dialog changes which items belong in the list; the message
    // below uses the same rows for its count.
    const std::vector<ProofLackRow> rows = ItemsLackingProofList(ctx);
    for (const ProofLackRow& row : rows)
        RowAdd(list, row.record, {Q(ListItemText(row.record)), Q(ProofLackText(row.proof))});
    body->addWidget(list, 1);
    body->addWidget(new QLabel(
        rows.empty() ? QStringLiteral("Every item listed has a photo, a serial number, a "
                                      "purchase date and a receipt.")
                     : QStringLiteral("%1 items lack a photo, a serial number, a purchase date "
                                      "or a receipt.")
                           .arg(rows.size()),
        dialog));
    Select(list);
    Finish(ctx, dialog, body, list, kProofDialogId, kHelpItemsLackingProof);
    return dialog;
}

void ItemsLackingProofCommand(CommandContext& ctx, QWidget* owner) {
    DialogRun(ItemsLackingProofDialogCreate(ctx, owner));
}
