// A spin button over a list of texts, as the record dialogs use for day, month, year and
// quantity. A read-only spin only steps through its values (arrow keys, spin arrows, wheel);
// an editable one also takes typed digits, kept as typed.
#pragma once

#include <QAbstractSpinBox>
#include <QStringList>

class TextSpin : public QAbstractSpinBox {
  public:
    // `maxDigits` > 0 makes the spin editable with at most that many digits.
    TextSpin(QWidget* parent, int maxDigits = 0);

    void SetValues(const QStringList& values);
    const QStringList& Values() const { return values_; }
    // Shows a text: one of the values, or (editable) whatever digits were typed.
    void SetText(const QString& text);
    QString Text() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    // The value index to step from; for a text that is not a value, the number of values
    // below it (as numbers), and `exact` false.
    int Position(bool& exact) const;

    QStringList values_;
    int maxDigits_;
};
