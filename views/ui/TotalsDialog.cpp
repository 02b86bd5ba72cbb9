/*
 * Sums the viewed group's assets and shows the cost, value and item count in a small dialog. The
 * command hands the context and owner to the builder, which takes the totals first, turns them
 * into label texts and returns the finished dialog to be run. The labels hold plain text, so
 * nothing on screen follows later changes to the records.
 */
#include "views/ui/TotalsDialog.h"

#include "base/WindowSystem.h"
#include "commands/CommandContext.h"
#include "db/Cp437.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogSysMenuTrim.h"
#include "views/Totals.h"

#include <QDialog>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int kTotalsDialogId = 900;
constexpr int kGroupId = 901;
constexpr int kGroupCaptionId = 902;
constexpr int kCostLabelId = 903;
constexpr int kValueLabelId = 905;
constexpr int kValueId = 906;
constexpr int kOkId = 907;
constexpr int kCostId = 908;
constexpr int kCountLabelId = 909;
constexpr int kCountId = 910;
constexpr int kHelpValueOfAssets = 2600;

QLabel* Static(QDialog* dialog, int id, const QString& text,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, dialog);
    ControlIdSet(label, id);
    label->setAlignment(align);
    return label;
}

} // namespace

QDialog* TotalsDialogCreate(CommandContext& ctx, QWidget* owner) {
    // The sum is taken once, before any widget exists; the labels below are filled from this copy.
    const AssetsTotals totals = AssetsSum(ctx.doc.anchor, ctx.doc.settings.ViewFlags);
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kTotalsDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Value of Assets"));

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto* caption =
        Static(dialog, kGroupCaptionId, QStringLiteral("The following information is for group"),
               Qt::AlignHCenter | Qt::AlignVCenter);
    // QString::fromStdString reads its input as UTF-8, so the label is converted from code page
    // 437 first; without that, characters beyond ASCII would come out wrong.
    auto* group = Static(dialog, kGroupId,
                         QString::fromStdString(Cp437ToUtf8(AssetsGroupLabel(ctx.doc.settings))),
                         Qt::AlignHCenter | Qt::AlignVCenter);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);

    // The figures are right-aligned in a fixed-pitch face, so their decimals line up.
    QFont figures(QStringLiteral("DejaVu Sans Mono"));
    figures.setStyleHint(QFont::Monospace);
    // Takes the group label's point size, so that only the typeface differs.
    figures.setPointSizeF(group->font().pointSizeF());
    auto figure = [&](int id, const std::string& text) {
        QLabel* label = Static(dialog, id, QString::fromStdString(text), right);
        label->setFont(figures);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    grid->addWidget(Static(dialog, kCostLabelId, QStringLiteral("Cost (new)")), 0, 0);
    grid->addWidget(figure(kCostId, AssetsAmountText(totals.cost)), 0, 1);
    grid->addWidget(Static(dialog, kValueLabelId, QStringLiteral("Value (today)")), 1, 0);
    grid->addWidget(figure(kValueId, AssetsAmountText(totals.value)), 1, 1);
    grid->addWidget(Static(dialog, kCountLabelId, QStringLiteral("Item count for group")), 2, 0);
    grid->addWidget(figure(kCountId, std::to_string(totals.count)), 2, 1);
    // Column 1 takes all spare width, which keeps the captions narrow and the figures at the right
    // edge.
    grid->setColumnStretch(1, 1);

    QPushButton* ok = DialogButton(dialog, QStringLiteral("OK"), kOkId);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);

    auto* body = new QVBoxLayout;
    body->setSpacing(6);
    body->addWidget(caption);
    body->addWidget(group);
    body->addSpacing(12);
    body->addLayout(grid);
    DialogLayoutSet(dialog, body, DialogButtonRow({ok}));

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    // Captures the window system itself by reference, not ctx, so it is the window system that
    // must outlive the dialog.
    QObject::connect(f1, &QShortcut::activated, dialog,
                     [&ws = ctx.ws] { ws.HelpPanelShow(kHelpValueOfAssets); });
    ok->setFocus();
    DialogSysMenuTrim(dialog);
    return dialog;
}

// Builds a new dialog on each run, so the totals are summed afresh. Nothing is read back from it,
// so closing by OK or by Escape comes to the same here.
void ValueOfAssetsCommand(CommandContext& ctx, QWidget* owner) {
    DialogRun(TotalsDialogCreate(ctx, owner));
}
