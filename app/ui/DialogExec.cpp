/*
 * Hands a dialog to a replaceable function kept in a static, or to Qt's own modal loop while that
 * is empty.
 */
#include "app/ui/DialogExec.h"

#include <QDialog>

namespace {
std::function<int(QDialog&)>& Runner() {
    static std::function<int(QDialog&)> runner;
    return runner;
}
} // namespace

int DialogExec(QDialog& dialog) {
    if (Runner()) return Runner()(dialog);
    return dialog.exec();
}

void DialogExecRunnerSet(std::function<int(QDialog&)> runner) {
    Runner() = std::move(runner);
}
