// What a screen reader says of each control: the name it reads (from the label the user sees
// beside the control) and, where the label alone does not say enough, a description. Every
// dialog names its controls through these, and the tests check a window with
// AccessibleNameFaults, so that a new dialog without names fails them.
#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// Ties `control` to the `label` beside it: the label becomes its buddy and the control takes
// the label's text as its accessible name. A label whose text holds "&" is not made a buddy,
// since a buddy would draw that "&" as a mnemonic underline; the name alone is set.
void ControlLabelTie(QLabel* label, QWidget* control, const QString& description = {});
// Names a control that has no label of its own, or one that it shares with a row or a column
// of controls ("Item, width"). An editable combo box's line edit takes the same name.
void ControlNameSet(QWidget* control, const QString& name, const QString& description = {});
// The name a screen reader reads for `control`, as the accessibility interface gives it.
QString ControlAccessibleName(const QWidget* control);

// The controls of `window` that Tab can reach and a reader could not tell apart: each
// without an accessible name, or with a name that is only a number (a reader would say
// "spin button, 4"), one line each: "<class> <object name>: <fault>". Hidden controls and
// controls whose focus goes to another (a spin box's line edit) are left out.
QStringList AccessibleNameFaults(const QWidget* window);
