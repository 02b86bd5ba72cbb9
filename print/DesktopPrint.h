// Port 8, "Printer": a print job's port bytes printed through the desktop's printing system.
// The print dialog chooses a printer or a PDF file; the job's sheets are then drawn on it,
// character by character in the columns they have on a port.
#pragma once

#include "base/UserMessage.h"
#include "base/WindowSystem.h"
#include "print/PrintSheets.h"

#include <memory>
#include <string>

// PrinterPort of the desktop's printing system.
constexpr int kPrinterPort = 8;

// The sheets to print, 1 = the first; none when `first` is past `last`.
struct SheetRange {
    int first = 1;
    int last = 0;
};
// The sheets of a job of `count` sheets that the print dialog's page range chose: every
// sheet for a range of 0 to 0, else the range cut to the job (none for a range past its end).
SheetRange SheetRangeOf(const PrintChoice& choice, int count);

// The warning for a job that the chosen printer or file could not take, for `reason`.
UserMessage DesktopPrintFailure(const PrintChoice& choice, const std::string& reason);

enum class DesktopPrintOutcome { Printed, Cancelled, Failed };
struct DesktopPrintResult {
    DesktopPrintOutcome outcome = DesktopPrintOutcome::Printed;
    UserMessages messages; // the failure's warning
};

// Draws the sheets of `range` on `target`, fitted to the grid of `sheets`, and hands the job
// over. `progress` (may be null) is stepped before each sheet and after the last, and closed
// before the job is handed over; Cancel there drops the job and says nothing. A failure drops
// the job and reports why, naming the printer or file of `choice`.
DesktopPrintResult DesktopPrintSheets(const PrintSheets& sheets, SheetRange range,
                                      const PrintChoice& choice, PageTarget& target,
                                      std::unique_ptr<ProgressMonitor> progress);
