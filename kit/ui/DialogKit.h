// Pieces every dialog shares: controls named and found by their ids, push buttons and the
// one way their row is laid out, spin buttons over a list of numbers, radio buttons that Tab
// into their choice, and the row of Accept, Cancel and Help under a setup dialog's body.
#pragma once

#include <QList>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>

#include <functional>

class QDialog;
class QHBoxLayout;
class QLayout;
class QPushButton;
class QVBoxLayout;

// A control's id is its object name, so that a test can say "set 701 to Camera, press 729".
inline QString ControlName(int id) {
    return QString::number(id);
}
// Names `control` by its id.
void ControlIdSet(QWidget* control, int id);
// The id a control was named by; 0 for one without.
inline int ControlIdOf(const QWidget* control) {
    return control->objectName().toInt();
}
// The control with that id among the children of `dialog`, if it is a T; otherwise null.
template <typename T = QWidget>
T* ControlOf(const QWidget* dialog, int id) {
    return dialog->findChild<T*>(ControlName(id));
}

// A push button with its id that Enter does not press unless it is the dialog's default.
QPushButton* DialogButton(QWidget* parent, const QString& text, int id);

// Every dialog lays out its buttons one way, as the standard boxes and file dialogs beside
// them do: in one row at the dialog's lower right corner, the default button first and the
// others in the dialog's own order, each as wide as the widest of the row and at least
// kDialogButtonWidth, kDialogButtonSpacing apart. A
// dialog whose buttons stand beside its fields has them in one column at its upper right
// corner instead, the default on top. The dialog keeps kDialogMargin on every side and
// kDialogButtonGap between its body and the row.
inline constexpr int kDialogMargin = 14;
inline constexpr int kDialogButtonGap = 14;
inline constexpr int kDialogButtonSpacing = 8;
inline constexpr int kDialogButtonWidth = 88;

// The buttons in a row, pushed to the right; the first becomes the dialog's default.
QHBoxLayout* DialogButtonRow(const QList<QPushButton*>& buttons);
// The buttons in a column, pushed to the top; the first becomes the dialog's default.
QVBoxLayout* DialogButtonColumn(const QList<QPushButton*>& buttons);
// Gives `dialog` its layout: `body` above the button row `buttons` (or, with no row, the body
// alone, which then holds its own button column), with the margins above.
QVBoxLayout* DialogLayoutSet(QDialog* dialog, QLayout* body, QLayout* buttons);

// A spin button offering the whole numbers `first` to `last`. A read-only one moves only
// with its arrows (and the arrow keys); a typed one also takes digits, and then holds
// whatever number was typed, while its arrows stay within the list.
class ListSpin : public QSpinBox {
  public:
    ListSpin(int first, int last, bool typed, QWidget* parent);
    // Shows `value` when the list holds it (or, typed, any number), else the first entry.
    void Show(int value);
    // The text shown: digits, or empty when the user has cleared a typed one.
    QString Shown() const { return cleanText(); }

  protected:
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& text, int& pos) const override;

  private:
    int first_;
    int last_;
    bool typed_;
};

// A radio button of an automatic group (the buttons with the same parent). Tab into the
// group lands on its checked button, as the arrow keys move the choice; with none checked
// it lands on the first.
class GroupRadio : public QRadioButton {
  public:
    GroupRadio(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

// Lays out a setup dialog: its `body` above the buttons Accept (the default), Cancel and
// Help, with their ids. Accept runs `accept`, which closes the dialog when it returns true;
// Cancel and Escape close it; Help and F1 show `helpPanel`.
void SetupDialogFinish(QDialog* dialog, QLayout* body, int acceptId, int cancelId, int helpId,
                       int helpPanel, std::function<bool()> accept);
