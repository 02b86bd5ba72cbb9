// The window system's printing through Qt Print Support: the printer kept for the program's
// run, the standard print dialog over it, the sheets of a job drawn as a PDF (a file of its
// own, or a spool file handed to CUPS with lp), and the progress of a long job.
#pragma once

#include "base/WindowSystem.h"

#include <QString>

#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

// The printer of the print dialog, made at first use and kept until the application ends: the
// dialog opens on the printer, paper size and PDF file name chosen last.
QPrinter& DesktopPrinter();

// The print dialog over DesktopPrinter() for a job, built but not run: its page range runs
// from 1 to the job's sheet count and starts at all pages. F1 shows the printing help.
QPrintDialog* QtPrintDialogBuild(const PrintDialogRequest& request, QWidget* owner);
// What an accepted print dialog left in `printer`.
PrintChoice QtPrintChoice(const QPrinter& printer);

// The sheets of a job for what `printer` is set to: to a PDF file, written under a temporary
// name in its folder and renamed into place when complete; or to a CUPS printer, as a PDF
// spool file handed over with lp, with the dialog's paper, copies, sides and options.
std::unique_ptr<PageTarget> QtPageTargetOpen(const QPrinter& printer);

// A progress dialog with Cancel, owned by `owner`, that shows once the job has taken about a
// second.
std::unique_ptr<ProgressMonitor> QtProgressOpen(const std::string& text, int steps, QWidget* owner);

// The character a byte of code page 437 prints as: the code page's own symbols also for the
// control bytes (a Description may hold bytes 27 to 31), a space for NUL.
QChar PrintedChar(unsigned char byte);

// The program that hands spool files to CUPS ("lp"; tests may name another).
QString& PrintSpoolProgram();
