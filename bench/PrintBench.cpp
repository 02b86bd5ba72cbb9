// Printing all records: to the Qt clipboard (the text built twice, then handed over), to a
// port's device, a pseudo-terminal drained by a reader thread or /dev/null, and to port 8,
// Printer, as a PDF file through the print dialog.
//   build/bench/print_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchData.h"
#include "BenchQtMain.h"

#include "commands/PrintCommands.h"
#include "db/DatabaseFile.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/QtPrinting.h"
#include "kit/ui/QtWindowSystem.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "print/DesktopPrint.h"
#include "settings/Settings.h"
#include "support/Pty.h"
#include "support/TestDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Loads the records of state.range(0) into the document. state.range(1): 0 the default layout
// (three fields on the first of two lines), 1 every column placed on four lines with the
// Description wrapped.
void Load(const benchmark::State& state, Document& doc) {
    const std::string text = BenchDatabaseText(static_cast<int>(state.range(0)));
    doc.anchor = DatabaseParse(text.data(), text.size(), doc.settings.SortKeys);
    if (state.range(1) == 0) return;
    Settings& s = doc.settings;
    const int line[14] = {1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    const int column[14] = {1, 34, 50, 62, 70, 1, 34, 60, 1, 20, 40, 1, 34, 60};
    for (int c = 0; c < 14; ++c) {
        s.PrintLine[c] = line[c];
        s.PrintColumn[c] = column[c];
    }
    s.PrintLine[14] = 4;
    s.WrapLeftColumn = 10;
    s.WrapRightColumn = 30;
}

void BM_CopyAllToQtClipboard(benchmark::State& state) {
    TestDocument t;
    Load(state, t.doc);
    QtWindowSystem qws;
    WindowSystemInstall(&qws);
    CommandContext ctx{t.doc, qws};
    qsizetype size = 0;
    for (auto _ : state) {
        PrintAllToClipboardCommand(ctx);
        size = QGuiApplication::clipboard()->text().size();
    }
    state.counters["chars"] = static_cast<double>(size);
    WindowSystemInstall(nullptr);
}

void BM_CopyAllToClipboardCore(benchmark::State& state) {
    TestDocument t;
    Load(state, t.doc);
    ScriptedWindowSystem& ws = t.ws;
    for (auto _ : state) {
        PrintAllToClipboardCommand(t.ctx);
        benchmark::DoNotOptimize(ws.clipboard.data());
        ws.events.clear();
    }
    state.counters["bytes"] = static_cast<double>(ws.clipboard.size());
}

void BM_PrintAllToPty(benchmark::State& state) {
    TestDocument t;
    Load(state, t.doc);
    ScriptedWindowSystem& ws = t.ws;
    Pty pty;
    const int master = pty.master;
    t.ctx.ports.devices[0].path = pty.path;
    std::atomic<bool> stop{false};
    std::atomic<size_t> received{0};
    std::thread reader([&] {
        char buffer[1 << 16];
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) received += static_cast<size_t>(n);
        }
    });
    for (auto _ : state) PrintAllCommand(t.ctx);
    stop = true;
    reader.join();
    if (!ws.Messages().empty()) state.SkipWithError(ws.Messages()[0].c_str());
    state.counters["bytes"] =
        static_cast<double>(received) / static_cast<double>(state.iterations());
}

void BM_PrintAllToDevNull(benchmark::State& state) {
    TestDocument t;
    Load(state, t.doc);
    t.ctx.ports.devices[0].path = "/dev/null";
    for (auto _ : state) PrintAllCommand(t.ctx);
    if (!t.ws.Messages().empty()) state.SkipWithError(t.ws.Messages()[0].c_str());
}

// Port 8 to "Print to File (PDF)": the whole Print All command through the real print dialog
// (accepted as it opens, on the file chosen last) and the PDF written beside the old one.
void BM_PrintAllToPdf(benchmark::State& state) {
    TestDocument t;
    Load(state, t.doc);
    QtWindowSystem qws;
    WindowSystemInstall(&qws);
    CommandContext ctx{t.doc, qws};
    t.doc.settings.PrinterPort = kPrinterPort;
    char folder[] = "/tmp/tavimo-print-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const QString pdf = QString::fromLatin1(folder) + QStringLiteral("/inventory.pdf");
    DesktopPrinter().setOutputFileName(pdf);
    DialogExecRunnerSet([](QDialog& d) {
        d.show(); // the dialog lists the printers as it shows
        d.accept();
        return d.result();
    });
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf); // no overwrite question
        state.ResumeTiming();
        PrintAllCommand(ctx);
    }
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(pdf).size());
    DialogExecRunnerSet(nullptr);
    QFile::remove(pdf);
    rmdir(folder);
    WindowSystemInstall(nullptr);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int layout : {0, 1})
        for (int n : {1000, 10000, 100000}) b->Args({n, layout});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_CopyAllToQtClipboard)->Apply(Sizes);
BENCHMARK(BM_CopyAllToClipboardCore)->Apply(Sizes);
BENCHMARK(BM_PrintAllToPty)->Apply(Sizes);
BENCHMARK(BM_PrintAllToDevNull)->Apply(Sizes);
BENCHMARK(BM_PrintAllToPdf)->Apply(Sizes)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv) {
    return BenchQtMain(argc, argv);
}
