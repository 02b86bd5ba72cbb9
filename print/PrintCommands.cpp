/*
 * Lays out inventory records as text and hands that text to one of three outputs: a port's device,
 * the desktop's printing system or the clipboard. Each job first calls PrintJobStart, which fixes
 * the line ends, page break, headings and amount widths that the later layout calls read. The port
 * route streams pieces through a sink, while the other two build the whole text in memory and so
 * have to cope with running out of it. The list's anchor in the shared application state is both
 * the starting point of a job and, afterwards, the record the job reached.
 */
#include "print/PrintCommands.h"

#include "app/AppState.h"
#include "base/WindowSystem.h"
#include "db/RecordList.h"
#include "print/DesktopPrint.h"
#include "print/PrintDevice.h"
#include "print/PrintEngine.h"
#include "settings/FileCommands.h"
#include "settings/Settings.h"
#include "views/Selection.h"

#include <cstring>
#include <new>

namespace {

// LineLength restarts its count after "\n", "\r" or "\f", so a line end or page break must finish
// with one of them or the column padding goes wrong.
constexpr const char* kPortLineEnd = "\n\r";
constexpr const char* kPortPageBreak = "\f";
// Serves as the page break too, so a new page in copied text shows up as one more line end.
constexpr const char* kClipboardLineEnd = "\r";

// Hands every piece to the printer device.
class PortSink : public PrintSink {
  public:
    explicit PortSink(PrintDevice& device) : device_(device) {}
    void Emit(std::string_view piece) override { device_.Write(piece); }
    // PrintJobRun asks this after each record and stops early once the device has failed.
    bool Failed() const override { return device_.Failed(); }

  private:
    PrintDevice& device_;
};

// Tells the user why a job on the port ended early.
void PortFailureReport(int port, const PrintDevice& device) {
    const std::string name = PortName(port);
    if (device.Stalled())
        WarningMessage("Printing has stopped: the printer on " + name +
                       " accepted no data for 10 seconds.  Please check that the printer is "
                       "switched on, online and has paper, then print again.");
    else
        WarningMessage("Printing has stopped: writing to " + name + " failed (" +
                       std::strerror(device.Error()) +
                       ").  Please check your printer connections, then print again.");
}

// Ends a job on the port: closes the device and reports a failure.
void PortJobEnd(int port, PrintDevice& device) {
    // Close writes out what is still queued, so a job under the 64 KiB queue size reaches the
    // device only here, and its failure first shows here.
    const bool ok = device.Close();
    WS().WaitPointer(false);
    if (!ok) PortFailureReport(port, device);
}

void ClipboardPlace(const std::string& text) {
    WS().ClipboardSetText(text);
}

// The job's port bytes, built whole, for the desktop's printing system; false when there is
// not memory enough for them (the user has been told).
template <typename Run>
bool PrinterJobBuild(std::string& bytes, Run run) {
    try {
        TextSink sink(bytes);
        run(sink);
        return true;
    } catch (const std::bad_alloc&) {
        // The partial text is dropped before the message appears, and the pointer is reset here
        // because the callers return at once on false.
        bytes = std::string();
        WS().WaitPointer(false);
        WarningMessage("There is not enough memory to print the records.");
        return false;
    }
}

} // namespace

bool PrinterOpen(int port, PrintDevice& device) {
    if (device.Open(port)) return true;
    WarningMessage("Could not open " + PortName(port) +
                   " as a printer device.  Please use SETUP PRINTING to select another port,"
                   " and/or check your printer connections.");
    return false;
}

void PrintAll() {
    const Settings& s = CurrentSettings();
    const int port = s.PrinterPort;
    if (port == kPrinterPort) {
        WS().WaitPointer(true);
        PrintJob job;
        PrintJobStart(job, s, App().anchor, kPortLineEnd, kPortPageBreak);
        std::string bytes;
        InventoryRecord* last = nullptr;
        if (!PrinterJobBuild(bytes,
                             [&](PrintSink& sink) { last = PrintJobRun(job, sink, App().anchor); }))
            return;
        // Null means the viewed group has no records; the anchor then stays where it was.
        if (last) App().anchor = last;
        DesktopPrint(bytes, s.LinesPerPage, TitleText());
        return;
    }
    PrintDevice device;
    // Opened before the wait pointer goes up, so a failed open can return with nothing to undo.
    if (!PrinterOpen(port, device)) return;
    WS().WaitPointer(true);
    PrintJob job;
    PrintJobStart(job, s, App().anchor, kPortLineEnd, kPortPageBreak);
    PortSink sink(device);
    // After a failure this is the last record laid out, which may lie beyond the last one the
    // device took.
    if (InventoryRecord* last = PrintJobRun(job, sink, App().anchor)) App().anchor = last;
    PortJobEnd(port, device);
}

void PrintRecord() {
    const Settings& s = CurrentSettings();
    InventoryRecord* r = SelectedShownRecord();
    if (!r) return;
    PrintJob job;
    // The amount widths come from the whole list, not just this record: costs "1449.00" and "5.5"
    // give 4 + 1 + 2 = 7 characters with 2 decimals.
    PrintJobStart(job, s, App().anchor, kPortLineEnd, kPortPageBreak);
    const int port = s.PrinterPort;
    if (port == kPrinterPort) {
        WS().WaitPointer(true);
        std::string bytes;
        if (!PrinterJobBuild(bytes, [&](PrintSink& sink) { PrintJobRunRecord(job, sink, r); }))
            return;
        App().anchor = r;
        DesktopPrint(bytes, s.LinesPerPage, TitleText());
        return;
    }
    PrintDevice device;
    if (!PrinterOpen(port, device)) return;
    WS().WaitPointer(true);
    PortSink sink(device);
    PrintJobRunRecord(job, sink, r);
    App().anchor = r;
    PortJobEnd(port, device);
}

void CopyAllToClipboard() {
    const Settings& s = CurrentSettings();
    WS().WaitPointer(true);
    PrintJob job;
    PrintJobStart(job, s, App().anchor, kClipboardLineEnd, kClipboardLineEnd);

    // The one block of text handed to the clipboard.
    std::string text;
    InventoryRecord* last = nullptr;
    try {
        // For a long list PrintJobText already retries with a plainer walk when memory runs short,
        // so an exception here means that failed too.
        last = PrintJobText(job, text, App().anchor);
    } catch (const std::bad_alloc&) {
        std::string().swap(text);
        WS().WaitPointer(false);
        WarningMessage("There is not enough memory to copy the records to the clipboard.");
        return;
    }
    if (last) App().anchor = last;
    ClipboardPlace(text);
    WS().WaitPointer(false);
}

void CopyRecordToClipboard() {
    const Settings& s = CurrentSettings();
    InventoryRecord* r = SelectedShownRecord();
    if (!r) return;
    PrintJob job;
    PrintJobStart(job, s, App().anchor, kClipboardLineEnd, kClipboardLineEnd);
    App().anchor = r;
    std::string block;
    // Called directly instead of through PageStep, so the copy has no page breaks and no empty
    // lines after the record.
    RecordBlockBuild(job, r, block);
    std::string text;
    text.reserve(job.heading.size() + block.size() + 1);
    // Empty unless LabelsAtTop is 1, in which case the column headings come before the record.
    text = job.heading;
    text += block;
    ClipboardPlace(text);
}

void PrintAllCommand() {
    PrintAll();
}
void PrintAllToClipboardCommand() {
    CopyAllToClipboard();
}
void PrintRecordCommand() {
    PrintRecord();
}
void PrintRecordToClipboardCommand() {
    CopyRecordToClipboard();
}
