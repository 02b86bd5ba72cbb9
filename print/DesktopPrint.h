// Port 8, "Printer": a print job's port bytes printed through the desktop's printing system.
// The print dialog chooses a printer or a PDF file; the job's sheets are then drawn on it,
// character by character in the columns they have on a port.
#pragma once

#include <string>

// PrinterPort of the desktop's printing system.
constexpr int kPrinterPort = 8;

// Prints `job` (bytes with line feed + carriage return line ends and form feeds) as sheets of
// `linesPerPage` lines; `title` names the job in the printer's queue. Cancel in the print
// dialog or the progress prints nothing and says nothing; a failure is reported with a
// warning that names the printer or file. An empty job prints nothing.
void DesktopPrint(const std::string& job, int linesPerPage, const std::string& title);
