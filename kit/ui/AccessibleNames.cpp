/*
 * Sets the name and description a screen reader gives for a widget, and finds the widgets that
 * lack a usable one. ControlLabelTie strips a label's mnemonic marks and passes the text to
 * ControlNameSet. AccessibleNameFaults reads names back through ControlAccessibleName, so it
 * judges what Qt reports, not what was set.
 */
#include "kit/ui/AccessibleNames.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

// A label's text as read aloud: without the "&" that marks a mnemonic ("&&" is one "&").
QString Spoken(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // The second "&" of a pair is the one added: "Salt && Pepper" gives "Salt & Pepper",
            // "&Item" gives "Item".
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                ++i;
            else
                continue;
        }
        out += text[i];
    }
    return out;
}

// True for a name that says nothing but a number: digits, signs and separators only.
bool OnlyNumber(const QString& name) {
    // At least one digit is needed, so "1,234" counts and "-" does not.
    bool digit = false;
    for (QChar c : name) {
        if (c.isDigit()) {
            digit = true;
            continue;
        }
        if (!c.isSpace() && !QStringLiteral(".,:-+").contains(c)) return false;
    }
    return digit;
}

} // namespace

void ControlLabelTie(QLabel* label, QWidget* control, const QString& description) {
    if (!label->text().contains(QLatin1Char('&'))) label->setBuddy(control);
    ControlNameSet(control, Spoken(label->text()), description);
}

void ControlNameSet(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    // An empty description leaves an earlier one standing.
    if (!description.isEmpty()) control->setAccessibleDescription(description);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        if (QLineEdit* edit = combo->lineEdit()) edit->setAccessibleName(name);
}

QString ControlAccessibleName(const QWidget* control) {
    // Without an interface the name is empty, which AccessibleNameFaults lists as missing.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(control));
    return a ? a->text(QAccessible::Name) : QString();
}

QStringList AccessibleNameFaults(const QWidget* window) {
    QStringList faults;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show with `window`, so a window not yet shown
        // can be checked.
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || w->window() != window ||
            !w->isVisibleTo(window))
            continue;
        const QString name = ControlAccessibleName(w).trimmed();
        QString fault;
        if (name.isEmpty())
            fault = QStringLiteral("no accessible name");
        else if (OnlyNumber(name))
            fault = QStringLiteral("a name that is only a number: ") + name;
        if (!fault.isEmpty())
            faults << QStringLiteral("%1 %2: %3")
                          .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                               fault);
    }
    return faults;
}
