// What the dialog tests share: controls found by their ids, buttons pressed by id, the tab
// order by ids, and scripts that run a dialog in place of its modal loop.
#pragma once

#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"

#include <QAbstractButton>
#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <utility>

// The control with that id, if it is a T (null if it is of another kind). A dialog without
// any control of that id ends the test run with the id named.
template <class T = QWidget>
T* Control(const QWidget* dialog, int id) {
    if (!ControlOf<QWidget>(dialog, id)) qFatal("no control %d", id);
    return ControlOf<T>(dialog, id);
}

// Clicks a button by id and lets the dialog react.
inline void Press(const QWidget* dialog, int id) {
    Control<QAbstractButton>(dialog, id)->click();
}

// The ids of the controls that Tab reaches, in tab order, from the dialog's first one.
inline QStringList TabOrder(QWidget* dialog) {
    QStringList ids;
    QWidget* first = nullptr;
    for (QWidget* w = dialog->nextInFocusChain(); w != dialog; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty()) continue;
        bool number = false;
        w->objectName().toInt(&number);
        if (!number) continue;
        if (w == first) break;
        if (!first) first = w;
        ids << w->objectName();
    }
    return ids;
}

// Runs `script` on each following dialog, which must be a D, in place of its modal loop;
// the dialog's result is what the script left (Rejected when it did not close the dialog).
// Null restores the modal loop.
template <class D>
void DialogScriptSet(std::function<void(D&)> script) {
    if (!script) {
        DialogExecRunnerSet(nullptr);
        return;
    }
    DialogExecRunnerSet([script = std::move(script)](QDialog& d) {
        script(static_cast<D&>(d));
        return d.result();
    });
}
