/*
 * Assembles dialogs from shared parts, naming controls by id and giving buttons one look and
 * layout. SetupDialogFinish ties it together: it builds and wires the three buttons, lays them out
 * under the body and then trims the window frame. Buttons start without auto-default, and the row
 * or column they join makes its first one the default. ListSpin and GroupRadio adjust Qt's own
 * number entry and Tab behaviour.
 */
#include "kit/ui/DialogKit.h"

#include "kit/ui/DialogSysMenuTrim.h"
#include "kit/ui/WindowSystemInstalled.h"

#include <QDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Typed spin buttons hold at most nine digits, so every number they show fits an int.
constexpr int kTypedMax = 999999999;

// The row of Accept, Cancel and Help, wired to the dialog.
QHBoxLayout* Buttons(QDialog* dialog, int acceptId, int cancelId, int helpId, int helpPanel,
                     std::function<bool()> accept) {
    QPushButton* acceptButton = DialogButton(dialog, QStringLiteral("Accept"), acceptId);
    QPushButton* cancelButton = DialogButton(dialog, QStringLiteral("Cancel"), cancelId);
    QPushButton* helpButton = DialogButton(dialog, QStringLiteral("Help"), helpId);
    // The handler keeps its own copy of `accept`, so the callback lives as long as the connection.
    // When it returns false the dialog stays open with its entries intact.
    QObject::connect(acceptButton, &QPushButton::clicked, dialog, [dialog, accept] {
        if (accept()) dialog->accept();
    });
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    auto help = [helpPanel] { WS().HelpPanelShow(helpPanel); };
    QObject::connect(helpButton, &QPushButton::clicked, dialog, help);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(f1, &QShortcut::activated, dialog, help);

    return DialogButtonRow({acceptButton, cancelButton, helpButton});
}

// One width for all of `buttons`: the widest one's, and at least the least width; the first
// is the default.
void ButtonsMatch(const QList<QPushButton*>& buttons) {
    // Two passes, since no button can be given the common width until the widest is known.
    int width = kDialogButtonWidth;
    for (QPushButton* b : buttons) width = std::max(width, b->sizeHint().width());
    for (QPushButton* b : buttons) {
        b->setMinimumWidth(width);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    if (!buttons.isEmpty()) buttons.front()->setDefault(true);
}

} // namespace

void ControlIdSet(QWidget* control, int id) {
    control->setObjectName(ControlName(id));
}

QPushButton* DialogButton(QWidget* parent, const QString& text, int id) {
    auto* button = new QPushButton(text, parent);
    ControlIdSet(button, id);
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would then take Enter from the dialog's default.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* DialogButtonRow(const QList<QPushButton*>& buttons) {
    ButtonsMatch(buttons);
    auto* row = new QHBoxLayout;
    row->setSpacing(kDialogButtonSpacing);
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

QVBoxLayout* DialogButtonColumn(const QList<QPushButton*>& buttons) {
    ButtonsMatch(buttons);
    auto* column = new QVBoxLayout;
    column->setSpacing(kDialogButtonSpacing);
    for (QPushButton* b : buttons) column->addWidget(b);
    column->addStretch();
    return column;
}

QVBoxLayout* DialogLayoutSet(QDialog* dialog, QLayout* body, QLayout* buttons) {
    // Constructing the layout on the dialog installs it there, so the dialog must not have a
    // layout yet.
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    layout->setSpacing(kDialogButtonGap);
    layout->addLayout(body);
    if (buttons) layout->addLayout(buttons);
    return layout;
}

ListSpin::ListSpin(int first, int last, bool typed, QWidget* parent)
    : QSpinBox(parent), first_(first), last_(last), typed_(typed) {
    // A typed button gets the wide range so that Qt accepts numbers outside the list; its list
    // bounds are then applied by stepBy() and stepEnabled() instead.
    setRange(typed ? 0 : first, typed ? kTypedMax : last);
    setValue(first);
    setAccelerated(true);
    setAlignment(Qt::AlignRight);
    if (!typed) lineEdit()->setReadOnly(true);
    // Wide enough for the list's longest number, not for the nine digits it may hold.
    const int digits = std::max(3, static_cast<int>(QString::number(last).size()));
    QFontMetrics metrics(font());
    // For a list ending at 12 the minimum of three digits applies, giving room for four zeros plus
    // 36 pixels; one ending at 1000 gets five zeros.
    setMinimumWidth(metrics.horizontalAdvance(QString(digits + 1, QChar('0'))) + 36);
    setMaximumWidth(minimumWidth() + metrics.averageCharWidth() * 2);
}

void ListSpin::Show(int value) {
    const bool listed = value >= first_ && value <= last_;
    // With a list of 1 to 12, the value 40 is shown as 40 by a typed button and as 1 by a
    // read-only one.
    setValue(listed || (typed_ && value >= 0 && value <= kTypedMax) ? value : first_);
}

void ListSpin::stepBy(int steps) {
    // A cleared field steps from the first entry. The clamp brings a typed number back into the
    // list: in 1 to 12, either arrow takes 40 to 12.
    const int from = Shown().isEmpty() ? first_ : value();
    setValue(std::clamp(from + steps, first_, last_));
    selectAll();
}

QAbstractSpinBox::StepEnabled ListSpin::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value() > first_) enabled |= StepDownEnabled;
    // A cleared field can step up whatever value() still reports; a typed number above the list
    // can only step down.
    if (value() < last_ || Shown().isEmpty()) enabled |= StepUpEnabled;
    return enabled;
}

QValidator::State ListSpin::validate(QString& text, int& pos) const {
    if (!typed_) return QSpinBox::validate(text, pos);
    // Empty must be Intermediate, not Invalid, or the user could not clear the field before typing
    // a new number.
    if (text.isEmpty()) return QValidator::Intermediate;
    // Nine digits at most, leading zeros included, so the number cannot exceed kTypedMax.
    if (text.size() > 9) return QValidator::Invalid;
    for (QChar c : text)
        if (c < QChar('0') || c > QChar('9')) return QValidator::Invalid;
    return QValidator::Acceptable;
}

void GroupRadio::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event);
    const bool tabbed =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // Only Tab and Shift+Tab are redirected; a mouse click or an arrow key must reach the button
    // it aims at.
    if (!tabbed || isChecked() || !autoExclusive() || !parentWidget()) return;
    for (QRadioButton* b :
         parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (b == this || !b->isChecked() || !b->autoExclusive()) continue;
        // The target is checked, so its own focusInEvent returns early and the focus is not passed
        // on again.
        b->setFocus(event->reason());
        return;
    }
}

void SetupDialogFinish(QDialog* dialog, QLayout* body, int acceptId, int cancelId, int helpId,
                       int helpPanel, std::function<bool()> accept) {
    DialogLayoutSet(dialog, body,
                    Buttons(dialog, acceptId, cancelId, helpId, helpPanel, std::move(accept)));
    // Comes after the layout is installed, because the trim sets the fixed-size constraint on the
    // dialog's layout and would find none before.
    DialogSysMenuTrim(dialog);
}
