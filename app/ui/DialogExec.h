// Runs a modal dialog. Tests install a runner that answers the dialog instead of a modal loop.
#pragma once

#include <functional>

class QDialog;

// The dialog's result (QDialog::Accepted or Rejected): from the installed runner, otherwise
// from exec().
int DialogExec(QDialog& dialog);
// Installs the runner for the following dialogs; null restores exec().
void DialogExecRunnerSet(std::function<int(QDialog&)> runner);
