/*
 * Turns the dialog's page range into sheet numbers and runs a job on a page target: Begin, the
 * text of each sheet with PageNew between sheets, then End. Leaving before End goes through Abort,
 * so a cancelled or broken job is not handed over.
 */
#include "print/DesktopPrint.h"

#include <algorithm>

SheetRange SheetRangeOf(const PrintChoice& choice, int count) {
    SheetRange range{1, count};
    // An open end takes the job's own limit: of 5 sheets, 3 to 0 gives 3 to 5, and 0 to 2 gives 1
    // to 2. 7 to 9 gives 7 to 5, an empty range.
    if (choice.fromPage > 0 || choice.toPage > 0) {
        range.first = std::max(1, choice.fromPage);
        range.last = std::min(count, choice.toPage > 0 ? choice.toPage : count);
    }
    return range;
}

UserMessage DesktopPrintFailure(const PrintChoice& choice, const std::string& reason) {
    const std::string what = choice.toFile ? "the file " + choice.printer : choice.printer;
    return WarningText("Could not print to " + what + ": " + reason +
                       "  Please check the printer, or choose another one in the print dialog, "
                       "then print again.");
}

namespace {

DesktopPrintResult Failed(const PrintChoice& choice, const std::string& reason) {
    return {DesktopPrintOutcome::Failed, {DesktopPrintFailure(choice, reason)}};
}

DesktopPrintResult Dropped(PageTarget& target, const PrintChoice& choice) {
    // Read first, since Abort could change the target's error.
    const std::string reason = target.Error();
    target.Abort();
    return Failed(choice, reason);
}

} // namespace

DesktopPrintResult DesktopPrintSheets(const PrintSheets& sheets, SheetRange range,
                                      const PrintChoice& choice, PageTarget& target,
                                      std::unique_ptr<ProgressMonitor> progress) {
    if (!target.Begin(sheets.columns, sheets.rows)) return Dropped(target, choice);
    for (int n = range.first; n <= range.last; ++n) {
        if (progress && !progress->Step(n - range.first)) {
            target.Abort();
            return {DesktopPrintOutcome::Cancelled, {}};
        }
        // Begin serves the first sheet, so only later ones ask for a new page.
        if (n > range.first && !target.PageNew()) return Dropped(target, choice);
        for (const SheetLine& line : sheets.sheets[static_cast<size_t>(n - 1)])
            target.Text(line.row, line.text);
    }
    if (progress && !progress->Step(range.last - range.first + 1)) {
        target.Abort();
        return {DesktopPrintOutcome::Cancelled, {}};
    }
    progress.reset();
    if (!target.End()) return Failed(choice, target.Error());
    return {};
}
