/*
 * Keeps the owner in one function-local QPointer, which turns null when the widget is destroyed.
 */
#include "uikit/DialogOwner.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& Owner() {
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

QWidget* DialogOwner() {
    return Owner();
}

void DialogOwnerSet(QWidget* owner) {
    Owner() = owner;
}
