// Print > Insurance Report…: asks for a PDF file and writes the report of the viewed group
// there, safely replacing an old file; long work shows a progress window with Cancel.
#pragma once

#include <functional>
#include <string>

class QProgressDialog;
class QWidget;
struct CommandContext;

// Asks for the file and writes the report of the document; failures are told by name. The
// progress window belongs to `owner`.
void InsuranceReportCommand(CommandContext& ctx, QWidget* owner);

// Writes the report of the document to `path` without asking; false when it was cancelled or
// failed (a failure is told by name). Nothing half-written is ever left.
bool InsuranceReportSave(CommandContext& ctx, const std::string& path, QWidget* owner);

// Test seam: called with the progress window after every step of the report, so that a
// test can press its Cancel. Null, the default, does nothing.
void ReportProgressHookSet(std::function<void(QProgressDialog& dialog, int done)> hook);
