// The one way dialogs are run: modally, or by the runner a test installed in place of the
// modal loop.
#pragma once

#include <functional>

class QDialog;

// Runs `dialog` and returns its result (QDialog::Accepted or Rejected): from the installed
// runner, otherwise from exec().
int DialogExec(QDialog& dialog);
// Runs a dialog built on the heap as DialogExec does, then deletes it.
int DialogRun(QDialog* dialog);
// Installs the runner for the following dialogs; null restores exec().
void DialogExecRunnerSet(std::function<int(QDialog&)> runner);
