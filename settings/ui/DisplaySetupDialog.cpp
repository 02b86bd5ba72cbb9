#include "settings/ui/DisplaySetupDialog.h"

#include "app/AppState.h"
#include "app/ui/DialogKit.h"
#include "app/ui/DialogRunner.h"
#include "db/Cp437.h"
#include "views/DisplaySetup.h"
#include "views/Selection.h"
#include "views/TableFill.h"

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

constexpr int kSequenceIdFirst = 301;
constexpr int kGroupNameIds[kGroupCount] = {616, 617, 618, 619, 621};
// All, Group 1 .. Group 5; laid out All, 1, 2 above and 3, 4, 5 below.
constexpr int kViewIds[kViewCount] = {605, 622, 623, 625, 626, 624};
constexpr const char* kViewLabels[kViewCount] = {"All",     "Group 1", "Group 2",
                                                 "Group 3", "Group 4", "Group 5"};
constexpr int kFontIds[kFontCount] = {317, 318, 319};
constexpr const char* kFontLabels[kFontCount] = {"Small", "Medium", "Large"};

// Group names are code page 437 text on one line: a character that CP437 cannot hold, or a
// control character, is refused as it is typed or pasted.
class GroupNameValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (c.unicode() < 32 || c.unicode() == 127) return Invalid;
        return Utf8ToCp437(input.toStdString()) ? Acceptable : Invalid;
    }
};

QGroupBox* Box(const char* title, QWidget* parent) {
    return new QGroupBox(QString::fromLatin1(title), parent);
}

} // namespace

QDialog* DisplaySetupDialogCreate(QWidget* owner) {
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Display Setup"));
    // The refill after Accept highlights the row highlighted now.
    App().currentRow = SelectedRow();
    const DisplaySetupForm form = DisplaySetupOpen();

    QGroupBox* sequenceBox = Box("Display Sequence", dialog);
    auto* sequenceGrid = new QGridLayout(sequenceBox);
    sequenceGrid->setHorizontalSpacing(12);
    sequenceGrid->setVerticalSpacing(3);
    ListSpin* sequence[kColumnIdCount];
    for (int c = 0; c < kColumnIdCount; ++c) {
        auto* label = new QLabel(QString::fromLatin1(kColumns[c].label), sequenceBox);
        sequence[c] = new ListSpin(0, kDisplaySequenceMax, false, sequenceBox);
        ControlIdSet(sequence[c], kSequenceIdFirst + c);
        sequence[c]->Show(form.sequence[c]);
        label->setBuddy(sequence[c]);
        sequenceGrid->addWidget(label, c, 0);
        sequenceGrid->addWidget(sequence[c], c, 1);
    }
    sequenceGrid->setColumnStretch(0, 1);

    QGroupBox* namesBox = Box("Printing / Viewing Categories", dialog);
    auto* namesGrid = new QGridLayout(namesBox);
    namesGrid->setHorizontalSpacing(10);
    namesGrid->setVerticalSpacing(6);
    QLineEdit* names[kGroupCount];
    for (int g = 0; g < kGroupCount; ++g) {
        auto* label = new QLabel(QStringLiteral("Group %1").arg(g + 1), namesBox);
        names[g] = new QLineEdit(namesBox);
        ControlIdSet(names[g], kGroupNameIds[g]);
        names[g]->setMaxLength(32);
        names[g]->setValidator(new GroupNameValidator(names[g]));
        names[g]->setText(QString::fromStdString(Cp437ToUtf8(form.groupNames[g])));
        names[g]->setCursorPosition(0);
        // Room for 32 characters of the dialog's font.
        names[g]->setMinimumWidth(names[g]->fontMetrics().averageCharWidth() * 34);
        label->setBuddy(names[g]);
        namesGrid->addWidget(label, g, 0);
        namesGrid->addWidget(names[g], g, 1);
    }

    QGroupBox* viewBox = Box("Group to View", dialog);
    auto* viewGrid = new QGridLayout(viewBox);
    viewGrid->setHorizontalSpacing(18);
    QRadioButton* views[kViewCount];
    for (int v = 0; v < kViewCount; ++v) {
        views[v] = new GroupRadio(QString::fromLatin1(kViewLabels[v]), viewBox);
        ControlIdSet(views[v], kViewIds[v]);
        views[v]->setChecked(form.view[v]);
        viewGrid->addWidget(views[v], v / 3, v % 3);
    }

    QGroupBox* fontBox = Box("Font Size", dialog);
    auto* fontRow = new QHBoxLayout(fontBox);
    fontRow->setSpacing(18);
    QRadioButton* fonts[kFontCount];
    for (int f = 0; f < kFontCount; ++f) {
        fonts[f] = new GroupRadio(QString::fromLatin1(kFontLabels[f]), fontBox);
        ControlIdSet(fonts[f], kFontIds[f]);
        fonts[f]->setChecked(form.font[f]);
        fontRow->addWidget(fonts[f]);
    }
    fontRow->addStretch();

    auto* rightSide = new QVBoxLayout;
    rightSide->setSpacing(10);
    rightSide->addWidget(namesBox);
    rightSide->addWidget(viewBox);
    rightSide->addWidget(fontBox);
    rightSide->addStretch();

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(sequenceBox);
    body->addLayout(rightSide);

    auto accept = [=] {
        DisplaySetupForm chosen{};
        for (int c = 0; c < kColumnIdCount; ++c) chosen.sequence[c] = sequence[c]->value();
        for (int v = 0; v < kViewCount; ++v) chosen.view[v] = views[v]->isChecked();
        for (int f = 0; f < kFontCount; ++f) chosen.font[f] = fonts[f]->isChecked();
        for (int g = 0; g < kGroupCount; ++g)
            chosen.groupNames[g] = Utf8ToCp437(names[g]->text().toStdString()).value_or("");
        if (!DisplaySetupAccept(chosen)) return false;
        TableFill(App().anchor);
        return true;
    };
    SetupDialogFinish(dialog, body, 610, 620, 640, kHelpPanel, accept);
    return dialog;
}

void DisplaySetupCommand(QWidget* owner) {
    DialogRun(DisplaySetupDialogCreate(owner));
}
