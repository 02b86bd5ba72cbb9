#include "print/DesktopPrint.h"

#include "base/WindowSystem.h"
#include "print/PrintSheets.h"

#include <algorithm>
#include <memory>

namespace {

void FailureReport(const PrintChoice& choice, const std::string& reason) {
    WS().WaitPointer(false);
    const std::string what = choice.toFile ? "the file " + choice.printer : choice.printer;
    WarningMessage("Could not print to " + what + ": " + reason +
                   "  Please check the printer, or choose another one in the print dialog, "
                   "then print again.");
}

} // namespace

void DesktopPrint(const std::string& job, int linesPerPage, const std::string& title) {
    const PrintSheets sheets = PrintSheetsLay(job, linesPerPage);
    WS().WaitPointer(false);
    if (sheets.sheets.empty()) return;
    const int count = static_cast<int>(sheets.sheets.size());

    const std::optional<PrintChoice> chosen = WS().PrintDialog({title, count});
    if (!chosen) return;
    const PrintChoice& choice = *chosen;
    int first = 1;
    int last = count;
    if (choice.fromPage > 0 || choice.toPage > 0) {
        first = std::max(1, choice.fromPage);
        last = std::min(count, choice.toPage > 0 ? choice.toPage : count);
    }
    if (first > last) return; // a range past the job's end: nothing to print

    std::unique_ptr<PageTarget> target = WS().PageTargetOpen(choice);
    if (!target) {
        FailureReport(choice, "The printer is not available.");
        return;
    }
    WS().WaitPointer(true);
    std::unique_ptr<ProgressMonitor> progress =
        WS().ProgressOpen("Printing " + title, last - first + 1);
    if (!target->Begin(sheets.columns, sheets.rows)) {
        const std::string reason = target->Error();
        target->Abort();
        FailureReport(choice, reason);
        return;
    }
    for (int n = first; n <= last; ++n) {
        if (progress && !progress->Step(n - first)) {
            target->Abort();
            WS().WaitPointer(false);
            return;
        }
        if (n > first && !target->PageNew()) {
            const std::string reason = target->Error();
            target->Abort();
            FailureReport(choice, reason);
            return;
        }
        for (const SheetLine& line : sheets.sheets[static_cast<size_t>(n - 1)])
            target->Text(line.row, line.text);
    }
    if (progress && !progress->Step(last - first + 1)) {
        target->Abort();
        WS().WaitPointer(false);
        return;
    }
    progress.reset();
    if (!target->End()) {
        FailureReport(choice, target->Error());
        return;
    }
    WS().WaitPointer(false);
}
