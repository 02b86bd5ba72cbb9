/*
 * Asks for a search string and a case flag and starts a search with them. FindCommand creates the
 * dialog from the document's stored search state, runs it, reads its controls back by id, destroys
 * it and, only if it was accepted, hands the values on. The field holds Unicode text while the
 * search state and the result hold CP437, so the text is converted once on the way in and once on
 * the way out.
 */
#include "views/ui/FindDialog.h"

#include "base/WindowSystem.h"
#include "commands/CommandContext.h"
#include "commands/SearchCommands.h"
#include "db/Cp437.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogSysMenuTrim.h"
#include "views/Search.h"
#include "views/SearchState.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <QValidator>

#include <memory>

namespace {

constexpr int kFindDialogId = 200;
constexpr int kStringFieldId = 201;
constexpr int kCaseBoxId = 202;
constexpr int kOkId = 203;
constexpr int kStringLabelId = 503;
constexpr int kCaseLabelId = 504;
constexpr int kHelpFinding = 2500;

// Refuses, as it is typed, a character that code page 437 cannot hold.
class Cp437Validator : public QValidator {
  public:
    using QValidator::QValidator;
    // Invalid makes the line edit drop the edit and keep its previous text, typed or pasted.
    State validate(QString& input, int&) const override {
        return Utf8ToCp437(input.toStdString()) ? Acceptable : Invalid;
    }
};

} // namespace

QDialog* FindDialogCreate(CommandContext& ctx, QWidget* owner) {
    const SearchState& search = ctx.doc.search;
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kFindDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Find"));

    auto* stringLabel = new QLabel(QStringLiteral("Search String"), dialog);
    ControlIdSet(stringLabel, kStringLabelId);
    auto* field = new QLineEdit(dialog);
    ControlIdSet(field, kStringFieldId);
    // CP437 takes one byte per character, so this limit also bounds the length of the converted
    // string.
    field->setMaxLength(kSearchStringMax);
    field->setValidator(new Cp437Validator(field));
    field->setText(QString::fromStdString(Cp437ToUtf8(search.text)));
    field->selectAll();
    // Room for the 32 characters the field takes.
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * (kSearchStringMax + 4));
    stringLabel->setBuddy(field);

    auto* caseLabel = new QLabel(QStringLiteral("Case Sensitive"), dialog);
    ControlIdSet(caseLabel, kCaseLabelId);
    auto* box = new QCheckBox(dialog);
    ControlIdSet(box, kCaseBoxId);
    box->setChecked(search.caseSensitive);
    // The caption is a separate label and the box has no text of its own, so it needs a name for
    // screen readers.
    box->setAccessibleName(QStringLiteral("Case Sensitive"));
    caseLabel->setBuddy(box);

    QPushButton* ok = DialogButton(dialog, QStringLiteral("Ok"), kOkId);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->addWidget(stringLabel, 0, 0);
    grid->addWidget(field, 0, 1);
    grid->addWidget(caseLabel, 1, 0);
    grid->addWidget(box, 1, 1, Qt::AlignLeft);
    DialogLayoutSet(dialog, grid, DialogButtonRow({ok}));

    QWidget::setTabOrder(field, box);
    QWidget::setTabOrder(box, ok);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    // The lambda holds a reference into `ctx`, which must therefore outlive the dialog.
    QObject::connect(f1, &QShortcut::activated, dialog,
                     [&ws = ctx.ws] { ws.HelpPanelShow(kHelpFinding); });
    field->setFocus();
    DialogSysMenuTrim(dialog);
    return dialog;
}

FindDialogResult FindDialogValues(QDialog* dialog) {
    const auto* field = ControlOf<QLineEdit>(dialog, kStringFieldId);
    const auto* box = ControlOf<QCheckBox>(dialog, kCaseBoxId);
    FindDialogResult r{"", box && box->isChecked()};
    // A missing field or text that cannot be converted gives an empty string, just as an empty
    // field does.
    if (field) r.text = Utf8ToCp437(field->text().toStdString()).value_or("");
    return r;
}

void FindCommand(CommandContext& ctx, QWidget* owner) {
    std::unique_ptr<QDialog> dialog(FindDialogCreate(ctx, owner));
    const int result = DialogExec(*dialog);
    // Reads the controls while they still exist, since the reset below destroys them. After a
    // cancel the values are read too, but dropped.
    const FindDialogResult values = FindDialogValues(dialog.get());
    dialog.reset();
    // The search runs once the dialog has closed, so its message stands over the table.
    if (result == QDialog::Accepted) FindDialogAccept(ctx, values.text, values.caseSensitive);
}
