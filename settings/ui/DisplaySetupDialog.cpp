/*
 * Builds the display setup dialog from a form of the current settings and reads its controls back
 * into such a form on Accept. Four builders each make one group box and leave pointers to their
 * controls in a shared Controls struct. The accept callback keeps a copy of that struct, and
 * FormOf turns it into the form that DisplaySetupAccept receives. Group names are code page 437 in
 * the form and Unicode in the fields, so they are converted on the way in and on the way out.
 */
#include "settings/ui/DisplaySetupDialog.h"

#include "commands/SetupCommands.h"
#include "commands/TableCommands.h"
#include "db/Cp437.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

constexpr int kDialogId = 300;
constexpr int kHelpPanel = 2820;

// Column `col` has the id 301 + col.
constexpr int kSequenceIdFirst = 301;
// The ids are not consecutive: 620 is passed to SetupDialogFinish below, so the fifth name has
// 621.
constexpr int kGroupNameIds[kGroupCount] = {616, 617, 618, 619, 621};
// All, Group 1 .. Group 5; laid out All, 1, 2 above and 3, 4, 5 below.
constexpr int kViewIds[kViewCount] = {605, 622, 623, 625, 626, 624};
// Index 0 is All, so group g (from 0) is at g + 1, here and in the ids above.
constexpr const char* kViewLabels[kViewCount] = {"All",     "Group 1", "Group 2",
                                                 "Group 3", "Group 4", "Group 5"};
constexpr int kFontIds[kFontCount] = {317, 318, 319};
constexpr const char* kFontLabels[kFontCount] = {"Small", "Medium", "Large"};

// Group names are code page 437 text on one line: a character that CP437 cannot hold, or a
// control character, is refused as it is typed or pasted.
class GroupNameValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // Returns Invalid rather than Intermediate, because a QLineEdit refuses an edit that is
    // Invalid but lets an Intermediate one stand.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (c.unicode() < 32 || c.unicode() == 127) return Invalid;
        return Utf8ToCp437(input.toStdString()) ? Acceptable : Invalid;
    }
};

QGroupBox* Box(const char* title, QWidget* parent) {
    return new QGroupBox(QString::fromLatin1(title), parent);
}

// The controls whose values the dialog's form is made of.
struct Controls {
    // The widgets belong to their parent boxes. The struct only points to them, so it may be
    // copied freely but must not be used after the dialog is gone.
    ListSpin* sequence[kColumnIdCount];
    QLineEdit* names[kGroupCount];
    QRadioButton* views[kViewCount];
    QRadioButton* fonts[kFontCount];
};

// Each column's place in the table, a row each.
QGroupBox* SequenceBuild(QDialog* dialog, const DisplaySetupForm& form, Controls& c) {
    QGroupBox* box = Box("Display Sequence", dialog);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(3);
    for (int col = 0; col < kColumnIdCount; ++col) {
        auto* label = new QLabel(QString::fromLatin1(kColumns[col].label), box);
        c.sequence[col] = new ListSpin(0, kDisplaySequenceMax, false, box);
        ControlIdSet(c.sequence[col], kSequenceIdFirst + col);
        c.sequence[col]->Show(form.sequence[col]);
        label->setBuddy(c.sequence[col]);
        grid->addWidget(label, col, 0);
        grid->addWidget(c.sequence[col], col, 1);
    }
    // Extra width goes to the labels, which keeps the number fields together at the right edge.
    grid->setColumnStretch(0, 1);
    return box;
}

// The five group names.
QGroupBox* NamesBuild(QDialog* dialog, const DisplaySetupForm& form, Controls& c) {
    QGroupBox* box = Box("Printing / Viewing Categories", dialog);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    for (int g = 0; g < kGroupCount; ++g) {
        auto* label = new QLabel(QStringLiteral("Group %1").arg(g + 1), box);
        QLineEdit* name = c.names[g] = new QLineEdit(box);
        ControlIdSet(name, kGroupNameIds[g]);
        name->setMaxLength(32);
        // The field is the validator's parent and deletes it; setValidator does not take
        // ownership.
        name->setValidator(new GroupNameValidator(name));
        name->setText(QString::fromStdString(Cp437ToUtf8(form.groupNames[g])));
        // setText leaves the cursor at the end; moving it back shows the start of a long name.
        name->setCursorPosition(0);
        // Room for 32 characters of the dialog's font.
        name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 34);
        label->setBuddy(name);
        grid->addWidget(label, g, 0);
        grid->addWidget(name, g, 1);
    }
    return box;
}

// All or one group, three to a row.
QGroupBox* ViewBuild(QDialog* dialog, const DisplaySetupForm& form, Controls& c) {
    QGroupBox* box = Box("Group to View", dialog);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(18);
    for (int v = 0; v < kViewCount; ++v) {
        c.views[v] = new GroupRadio(QString::fromLatin1(kViewLabels[v]), box);
        ControlIdSet(c.views[v], kViewIds[v]);
        c.views[v]->setChecked(form.view[v]);
        // Button 4 (Group 4) goes to row 1, column 1.
        grid->addWidget(c.views[v], v / 3, v % 3);
    }
    // A group's button carries its name as the user types it.
    for (int g = 0; g < kGroupCount; ++g) {
        QRadioButton* button = c.views[g + 1];
        // Captured by value, as the lambda runs long after this loop has ended.
        auto label = [button, g](const QString& name) {
            // GroupViewLabel works on code page 437 text, so the name is converted for it and its
            // result converted back. A name that does not convert counts as empty.
            const std::string cp437 = Utf8ToCp437(name.toStdString()).value_or("");
            QString text = QString::fromStdString(Cp437ToUtf8(GroupViewLabel(g, cp437)));
            // A single & in a button's text marks a shortcut letter and is not shown; "Tools &
            // Parts" has to be set as "Tools && Parts".
            button->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        };
        // Called once by hand, because the names were filled in before the connection below
        // existed.
        label(c.names[g]->text());
        QObject::connect(c.names[g], &QLineEdit::textChanged, button, label);
    }
    return box;
}

// The table's font size, in a row.
QGroupBox* FontBuild(QDialog* dialog, const DisplaySetupForm& form, Controls& c) {
    QGroupBox* box = Box("Font Size", dialog);
    auto* row = new QHBoxLayout(box);
    row->setSpacing(18);
    for (int f = 0; f < kFontCount; ++f) {
        c.fonts[f] = new GroupRadio(QString::fromLatin1(kFontLabels[f]), box);
        ControlIdSet(c.fonts[f], kFontIds[f]);
        c.fonts[f]->setChecked(form.font[f]);
        row->addWidget(c.fonts[f]);
    }
    row->addStretch();
    return box;
}

// The sequence at the left; at the right, top to bottom, the names, the view and the font.
QHBoxLayout* BodyLayout(QGroupBox* sequence, QGroupBox* names, QGroupBox* view, QGroupBox* font) {
    auto* rightSide = new QVBoxLayout;
    rightSide->setSpacing(10);
    rightSide->addWidget(names);
    rightSide->addWidget(view);
    rightSide->addWidget(font);
    // Takes up the spare height, so the three boxes stay at the top beside a taller sequence box.
    rightSide->addStretch();

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(sequence);
    body->addLayout(rightSide);
    return body;
}

// Reads the controls as they stand, without checking one column's position against another's; that
// is left to DisplaySetupAccept.
DisplaySetupForm FormOf(const Controls& c) {
    DisplaySetupForm chosen{};
    for (int col = 0; col < kColumnIdCount; ++col) chosen.sequence[col] = c.sequence[col]->value();
    for (int v = 0; v < kViewCount; ++v) chosen.view[v] = c.views[v]->isChecked();
    for (int f = 0; f < kFontCount; ++f) chosen.font[f] = c.fonts[f]->isChecked();
    for (int g = 0; g < kGroupCount; ++g)
        chosen.groupNames[g] = Utf8ToCp437(c.names[g]->text().toStdString()).value_or("");
    return chosen;
}

} // namespace

QDialog* DisplaySetupDialogCreate(CommandContext& ctx, QWidget* owner) {
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Display Setup"));
    // The refill after Accept highlights the row highlighted now.
    ctx.doc.currentRow = TableSelectedRow(ctx);
    const DisplaySetupForm form = DisplaySetupOpen(ctx);

    // NamesBuild has to run before ViewBuild, which reads c.names and connects to those fields. In
    // the other order it would find null pointers.
    Controls c{};
    QGroupBox* sequence = SequenceBuild(dialog, form, c);
    QGroupBox* names = NamesBuild(dialog, form, c);
    QGroupBox* view = ViewBuild(dialog, form, c);
    QGroupBox* font = FontBuild(dialog, form, c);
    // `c` is captured by value because this function returns while the dialog lives on; `ctx` is
    // captured by reference and must outlive the dialog.
    auto accept = [&ctx, c] { return DisplaySetupAccept(ctx, FormOf(c)); };
    SetupDialogFinish(dialog, BodyLayout(sequence, names, view, font), 610, 620, 640, kHelpPanel,
                      accept);
    return dialog;
}

void DisplaySetupCommand(CommandContext& ctx, QWidget* owner) {
    DialogRun(DisplaySetupDialogCreate(ctx, owner));
}
