/*
 * Shows one text from a list in a spin box and moves through the list by index, or, when digits
 * may be typed, also from a typed number. The line edit's text is the only state of the current
 * choice: Position looks it up afresh for stepBy and stepEnabled, so typing needs no bookkeeping.
 * A maxDigits_ of zero turns typing off and switches validation off with it.
 */
#include "views/ui/TextSpin.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace {

bool Digits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

TextSpin::TextSpin(QWidget* parent, int maxDigits)
    : QAbstractSpinBox(parent), maxDigits_(maxDigits) {
    setAccelerated(true);
    setWrapping(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    if (maxDigits_ > 0) {
        lineEdit()->setMaxLength(maxDigits_);
    } else {
        // Stepping only: the text cannot be typed over, but the arrows still work.
        lineEdit()->setReadOnly(true);
    }
}

void TextSpin::SetValues(const QStringList& values) {
    values_ = values;
    // The size hint depends on the widest value, so layouts must ask for it again; the shown text
    // stays as it was.
    updateGeometry();
}

void TextSpin::SetText(const QString& text) {
    lineEdit()->setText(text);
    update();
}

QString TextSpin::Text() const {
    return lineEdit()->text();
}

// The count for a text between values serves as an index, which fits only values in ascending
// order. Empty or non-numeric text that is not a value gives 0.
int TextSpin::Position(bool& exact) const {
    const QString t = Text();
    const int i = static_cast<int>(values_.indexOf(t));
    exact = i >= 0;
    if (exact) return i;
    if (!Digits(t)) return 0;
    const qlonglong n = t.toLongLong();
    int below = 0;
    for (const QString& v : values_)
        if (Digits(v) && v.toLongLong() < n) ++below;
    return below;
}

void TextSpin::stepBy(int steps) {
    if (values_.isEmpty() || steps == 0) return;
    bool exact = false;
    int i = Position(exact);
    if (!exact && maxDigits_ > 0 && Digits(Text())) {
        // A typed number that is not a value steps from itself, as far as the digits allow.
        qlonglong most = 1;
        for (int d = 0; d < maxDigits_; ++d) most *= 10;
        // With two digits `most` is 100, so 98 plus 5 stops at 99, and leading zeros are dropped.
        SetText(QString::number(std::clamp(Text().toLongLong() + steps, 0LL, most - 1)));
        lineEdit()->selectAll();
        return;
    }
    // From a text between two values, one step up reaches the value above it.
    if (!exact && steps > 0) --steps;
    // With values 10, 20, 30 and a read-only spin showing 25, Position gives 2: one step up lands
    // on 30, one down on 20.
    i = std::clamp(i + steps, 0, static_cast<int>(values_.size()) - 1);
    SetText(values_[i]);
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TextSpin::stepEnabled() const {
    // This asks the spin box's own read-only flag, not the line edit's, so a stepping-only spin
    // keeps its arrows.
    if (values_.isEmpty() || isReadOnly()) return StepNone;
    bool exact = false;
    const int i = Position(exact);
    if (!exact) return StepUpEnabled | StepDownEnabled;
    StepEnabled e = StepNone;
    if (i > 0) e |= StepDownEnabled;
    if (i < values_.size() - 1) e |= StepUpEnabled;
    return e;
}

QValidator::State TextSpin::validate(QString& input, int&) const {
    // Values of a stepping-only spin need not be digits.
    if (maxDigits_ == 0) return QValidator::Acceptable;
    if (input.size() > maxDigits_) return QValidator::Invalid;
    for (QChar c : input)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QValidator::Invalid;
    return QValidator::Acceptable;
}

QSize TextSpin::sizeHint() const {
    ensurePolished();
    const QFontMetrics fm(font());
    int w = 0;
    for (const QString& v : values_) w = std::max(w, fm.horizontalAdvance(v));
    if (maxDigits_ > 0)
        w = std::max(w, fm.horizontalAdvance(QString(maxDigits_, QLatin1Char('0'))));
    w += fm.horizontalAdvance(QLatin1Char(' ')) * 2;
    const int h = lineEdit()->sizeHint().height();
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, QSize(w, h), this);
}

QSize TextSpin::minimumSizeHint() const {
    return sizeHint();
}
