/*
 * Builds the two information dialogs and hands each to DialogRun. The create functions follow the
 * same order: labels made as children of the dialog, a layout for them, one closing button, then
 * DialogLayoutSet to join content and button row, and last the focus and the system menu. Product
 * Information also sets up its own F1 shortcut. Nothing is kept between calls, so each command
 * builds a fresh dialog.
 */
#include "app/ui/InfoDialogs.h"

#include "app/HelpLibrary.h"
#include "kit/ui/Artwork.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogSysMenuTrim.h"
#include "kit/ui/Help.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int kProductInfoDialogId = 1000;
constexpr int kSupportDialogId = 600;
// Shared by the closing buttons of both dialogs, so an id lookup on the button alone does not tell
// which dialog it is in.
constexpr int kOkButtonId = 1001;

QLabel* Line(const QString& text, QWidget* parent, qreal scale = 1.0, bool bold = false) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    // Multiplies the size the label already has, so the lines follow the application's font: 1.8
    // turns 10 points into 18. At 1.0 the size is left untouched.
    if (scale != 1.0) f.setPointSizeF(f.pointSizeF() * scale);
    // Set in both cases, so a plain line stays plain even where the inherited font is bold.
    f.setBold(bold);
    label->setFont(f);
    return label;
}

// Both dialogs share one behaviour: any button closes the dialog.
QPushButton* CloseButton(QDialog* dialog, const QString& text) {
    QPushButton* button = DialogButton(dialog, text, kOkButtonId);
    // Lets Enter press the button while it has the focus, which both dialogs give it before they
    // are shown.
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

} // namespace

QDialog* ProductInfoCreate(QWidget* owner) {
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kProductInfoDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Product Information"));

    auto* picture = new QLabel(dialog);
    picture->setPixmap(QPixmap::fromImage(ArtworkProductPicture()));
    // The pixmap is not scaled to this size, so a larger picture would be cut off and a smaller
    // one would leave space around it.
    picture->setFixedSize(248, 165);
    picture->setFrameShape(QFrame::NoFrame);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(Line(QStringLiteral("Tavimo/2"), dialog, 1.8, true));
    texts->addWidget(Line(QStringLiteral("Version 1.0"), dialog, 1.1));
    texts->addSpacing(14);
    texts->addWidget(Line(QStringLiteral("Your household inventory: what you own,"), dialog));
    texts->addWidget(Line(QStringLiteral("what it cost and who insures it."), dialog));
    texts->addWidget(Line(QStringLiteral("Keep a copy of your inventory away from home."), dialog));
    // Takes up the spare height below the lines, which keeps them together at the top beside a
    // taller picture.
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(texts);

    QPushButton* ok = CloseButton(dialog, QStringLiteral("OK"));
    DialogLayoutSet(dialog, top, DialogButtonRow({ok}));

    // F1: the panel of the control with the focus, else the dialog's extended help.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    // Naming the dialog as the receiver ends the connection when the dialog is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(f1, &QShortcut::activated, dialog, [dialog] {
        QWidget* focus = dialog->focusWidget();
        // Zero stands for no panel, whether nothing has the focus or the control has no help of
        // its own; either way the dialog's general panel is shown.
        int panel = focus ? HelpProductInfoItemPanel(ControlIdOf(focus)) : 0;
        HelpPanelShowNow(panel ? panel : kHelpPanelProductInfo);
    });
    ok->setFocus();
    DialogSysMenuTrim(dialog);
    return dialog;
}

QDialog* SupportInfoCreate(QWidget* owner) {
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kSupportDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Telephone Support"));

    // The texts centred between wider margins, the button row as in every dialog.
    auto* layout = new QVBoxLayout;
    // No bottom margin here: the button row is placed by DialogLayoutSet, outside this layout.
    layout->setContentsMargins(14, 4, 14, 0);
    layout->setSpacing(4);
    auto centre = [&](QLabel* label) {
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    };
    centre(Line(QStringLiteral("Tavimo/2"), dialog, 1.5, true));
    centre(Line(QStringLiteral("Version 1.0"), dialog));
    layout->addSpacing(12);
    centre(Line(QStringLiteral("For product questions/bug reports"), dialog, 1.0, true));
    layout->addSpacing(4);
    centre(Line(QStringLiteral("Telephone: (555) 555-0147"), dialog));
    centre(Line(QStringLiteral("Bulletin board: TAVIMO SUPPORT at 1:555/147"), dialog));
    centre(Line(QStringLiteral("Internet: tavimo-support@example.com"), dialog));
    // Finds the labels through their parent, the dialog, so this must come after the last text is
    // created; a line added below it could not be selected and copied with the mouse.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* ok = CloseButton(dialog, QStringLiteral("Ok"));
    DialogLayoutSet(dialog, layout, DialogButtonRow({ok}));
    ok->setFocus();
    DialogSysMenuTrim(dialog);
    return dialog;
}

void ProductInfoCommand(QWidget* owner) {
    DialogRun(ProductInfoCreate(owner));
}

void SupportInfoCommand(QWidget* owner) {
    DialogRun(SupportInfoCreate(owner));
}
