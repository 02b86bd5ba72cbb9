/*
 * Keeps one replaceable runner in a function-local static. DialogExec uses it when set and the
 * dialog's own modal loop otherwise; DialogRun adds ownership of a heap-built dialog.
 */
#include "kit/ui/DialogRunner.h"

#include <QDialog>

#include <memory>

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

int DialogRun(QDialog* dialog) {
    const std::unique_ptr<QDialog> owned(dialog);
    return DialogExec(*owned);
}

void DialogExecRunnerSet(std::function<int(QDialog&)> runner) {
    Runner() = std::move(runner);
}
