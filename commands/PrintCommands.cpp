#include "commands/PrintCommands.h"

#include "base/UserMessage.h"
#include "commands/FileCommands.h"
#include "commands/SetupCommands.h"
#include "commands/TableCommands.h"
#include "print/DesktopPrint.h"
#include "print/InsuranceReport.h"
#include "print/PrintDevice.h"
#include "print/PrintEngine.h"
#include "print/PrintSheets.h"
#include "settings/Settings.h"

#include <new>

namespace {

constexpr const char* kPortLineEnd = "\n\r";
constexpr const char* kPortPageBreak = "\f";
constexpr const char* kClipboardLineEnd = "\r";

// Hands every piece to the printer device.
class PortSink : public PrintSink {
  public:
    explicit PortSink(PrintDevice& device) : device_(device) {}
    void Emit(std::string_view piece) override { device_.Write(piece); }
    bool Failed() const override { return device_.Failed(); }

  private:
    PrintDevice& device_;
};

// Opens the device of the port into `device`; on failure tells the user and returns false.
bool PrinterOpen(CommandContext& ctx, int port, PrintDevice& device) {
    if (device.Open(port, ctx.ports)) return true;
    MessagesShow(ctx.ws, {PortOpenFailure(port)});
    return false;
}

// Ends a job on the port: closes the device and reports a failure.
void PortJobEnd(CommandContext& ctx, int port, PrintDevice& device) {
    const bool ok = device.Close();
    ctx.ws.WaitPointer(false);
    if (!ok) MessagesShow(ctx.ws, {PortJobFailure(port, device)});
}

// The job's port bytes, built whole, for the desktop's printing system; false when there is
// not memory enough for them (the user has been told).
template <typename Run>
bool PrinterJobBuild(CommandContext& ctx, std::string& bytes, Run run) {
    try {
        TextSink sink(bytes);
        run(sink);
        return true;
    } catch (const std::bad_alloc&) {
        bytes = std::string();
        ctx.ws.WaitPointer(false);
        ctx.ws.WarningMessage("There is not enough memory to print the records.");
        return false;
    }
}

// Prints `job` (port bytes) as sheets of `linesPerPage` lines through the print dialog;
// `title` names the job in the printer's queue. Cancel in the print dialog or the progress
// prints nothing and says nothing; an empty job prints nothing.
void DesktopPrint(CommandContext& ctx, const std::string& job, int linesPerPage,
                  const std::string& title) {
    const PrintSheets sheets = PrintSheetsLay(job, linesPerPage);
    ctx.ws.WaitPointer(false);
    if (sheets.sheets.empty()) return;
    const int count = static_cast<int>(sheets.sheets.size());

    const std::optional<PrintChoice> chosen = ctx.ws.PrintDialog({title, count});
    if (!chosen) return;
    const SheetRange range = SheetRangeOf(*chosen, count);
    if (range.first > range.last) return; // a range past the job's end: nothing to print

    std::unique_ptr<PageTarget> target = ctx.ws.PageTargetOpen(*chosen);
    if (!target) {
        ctx.ws.WaitPointer(false);
        MessagesShow(ctx.ws, {DesktopPrintFailure(*chosen, "The printer is not available.")});
        return;
    }
    ctx.ws.WaitPointer(true);
    const DesktopPrintResult result =
        DesktopPrintSheets(sheets, range, *chosen, *target,
                           ctx.ws.ProgressOpen("Printing " + title, range.last - range.first + 1));
    ctx.ws.WaitPointer(false);
    MessagesShow(ctx.ws, result.messages);
}

} // namespace

void PrintAllCommand(CommandContext& ctx) {
    Document& doc = ctx.doc;
    const Settings& s = doc.settings;
    const int port = s.PrinterPort;
    if (port == kPrinterPort) {
        ctx.ws.WaitPointer(true);
        PrintJob job;
        PrintJobStart(job, s, doc.anchor, kPortLineEnd, kPortPageBreak);
        std::string bytes;
        InventoryRecord* last = nullptr;
        if (!PrinterJobBuild(ctx, bytes,
                             [&](PrintSink& sink) { last = PrintJobRun(job, sink, doc.anchor); }))
            return;
        if (last) doc.anchor = last;
        DesktopPrint(ctx, bytes, s.LinesPerPage, TitleText(doc));
        return;
    }
    PrintDevice device;
    if (!PrinterOpen(ctx, port, device)) return;
    ctx.ws.WaitPointer(true);
    PrintJob job;
    PrintJobStart(job, s, doc.anchor, kPortLineEnd, kPortPageBreak);
    PortSink sink(device);
    if (InventoryRecord* last = PrintJobRun(job, sink, doc.anchor)) doc.anchor = last;
    PortJobEnd(ctx, port, device);
}

void PrintRecordCommand(CommandContext& ctx) {
    Document& doc = ctx.doc;
    const Settings& s = doc.settings;
    InventoryRecord* r = TableSelectedRecord(ctx);
    if (!r) return;
    PrintJob job;
    PrintJobStart(job, s, doc.anchor, kPortLineEnd, kPortPageBreak);
    const int port = s.PrinterPort;
    if (port == kPrinterPort) {
        ctx.ws.WaitPointer(true);
        std::string bytes;
        if (!PrinterJobBuild(ctx, bytes, [&](PrintSink& sink) { PrintJobRunRecord(job, sink, r); }))
            return;
        doc.anchor = r;
        DesktopPrint(ctx, bytes, s.LinesPerPage, TitleText(doc));
        return;
    }
    PrintDevice device;
    if (!PrinterOpen(ctx, port, device)) return;
    ctx.ws.WaitPointer(true);
    PortSink sink(device);
    PrintJobRunRecord(job, sink, r);
    doc.anchor = r;
    PortJobEnd(ctx, port, device);
}

void PrintAllToClipboardCommand(CommandContext& ctx) {
    Document& doc = ctx.doc;
    ctx.ws.WaitPointer(true);
    PrintJob job;
    PrintJobStart(job, doc.settings, doc.anchor, kClipboardLineEnd, kClipboardLineEnd);

    // The one block of text handed to the clipboard.
    std::string text;
    InventoryRecord* last = nullptr;
    try {
        last = PrintJobText(job, text, doc.anchor);
    } catch (const std::bad_alloc&) {
        std::string().swap(text);
        ctx.ws.WaitPointer(false);
        ctx.ws.WarningMessage("There is not enough memory to copy the records to the clipboard.");
        return;
    }
    if (last) doc.anchor = last;
    ctx.ws.ClipboardSetText(text);
    ctx.ws.WaitPointer(false);
}

void PrintRecordToClipboardCommand(CommandContext& ctx) {
    Document& doc = ctx.doc;
    InventoryRecord* r = TableSelectedRecord(ctx);
    if (!r) return;
    PrintJob job;
    PrintJobStart(job, doc.settings, doc.anchor, kClipboardLineEnd, kClipboardLineEnd);
    doc.anchor = r;
    std::string block;
    RecordBlockBuild(job, r, block);
    std::string text;
    text.reserve(job.heading.size() + block.size() + 1);
    text = job.heading;
    text += block;
    ctx.ws.ClipboardSetText(text);
}

PrintSetupForm PrintSetupOpen(CommandContext& ctx) {
    SetupSettingsReload(ctx);
    return PrintSetupFormFrom(ctx.doc.settings);
}

void PrintSetupAccept(CommandContext& ctx, const PrintSetupForm& form) {
    PrintSetupStore(form, ctx.doc.settings);
    SetupSettingsWrite(ctx);
}

std::optional<std::string> ReportFileAsk(CommandContext& ctx) {
    for (;;) {
        std::optional<std::string> chosen =
            ctx.ws.FileDialog(ReportFileRequest(ctx.doc.currentFileName));
        if (!chosen || chosen->empty()) return std::nullopt;
        *chosen = ReportFileNamed(std::move(*chosen));
        if (!ReportFileTaken(*chosen)) return chosen;
        const Answer a =
            ctx.ws.Question("", kReportOverwriteQuestion, QuestionButtons::YesNoCancel);
        if (a == Answer::Yes) return chosen;
        if (a != Answer::No) return std::nullopt;
    }
}
