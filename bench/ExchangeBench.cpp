// Import and export of 1k to 100k records in both layouts, and `LC_ALL=C sort` of the same
// import files as the reference an import is measured against.
#include "BenchData.h"
#include "commands/ExchangeCommands.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "exchange/Export.h"
#include "exchange/FieldLayout.h"
#include "exchange/Import.h"
#include "settings/Settings.h"
#include "support/TestDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Every field at its place 1 to 16; columns wide enough for every value (Description 80).
void LayoutAll(FieldLayout& l, LayoutKind kind, bool importing) {
    int column = 1;
    for (int f = 0; f < kFieldIdCount; ++f) {
        l.width[f] = kind == LayoutKind::Columns ? std::min(RecordFieldWidth(f) - 1, 80) : 0;
        l.position[f] = kind == LayoutKind::Columns && importing ? column : f + 1;
        column += l.width[f];
    }
}

const char* Suffix(LayoutKind kind) {
    return kind == LayoutKind::Columns ? "txt" : "csv";
}

// A document with default settings, holding no records.
struct BenchDocument : Document {
    BenchDocument() { SettingsSetDefaults(settings); }
};

// The export of n bench records in a layout, written once to /tmp; returns its path.
std::string ImportFile(int n, LayoutKind kind) {
    const std::string path = "/tmp/tavimo-bench-import-" + std::to_string(n) + "." + Suffix(kind);
    if (access(path.c_str(), R_OK) == 0) return path;
    BenchDocument doc;
    const std::string text = BenchDatabaseText(n);
    doc.anchor = DatabaseParse(text.data(), text.size(), doc.settings.SortKeys);
    LayoutAll(doc.layout, kind, false);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (kind == LayoutKind::Columns)
        ColumnsWrite(fd, doc.anchor, doc.settings.ViewFlags, doc.layout);
    else
        CommaWrite(fd, doc.anchor, doc.settings.ViewFlags, doc.layout);
    close(fd);
    return path;
}

void BM_Import(benchmark::State& state, LayoutKind kind) {
    BenchDocument doc;
    const std::string path = ImportFile(static_cast<int>(state.range(0)), kind);
    LayoutAll(doc.layout, kind, true);
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY);
        InventoryRecord* first = ImportRead(fd, doc.layout, kind, doc.settings.SortKeys);
        close(fd);
        benchmark::DoNotOptimize(first);
        state.PauseTiming();
        ListFreeAll(first);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The reference: the system's sort of the same file, bytewise, output thrown away.
void BM_SortReference(benchmark::State& state, LayoutKind kind) {
    const std::string path = ImportFile(static_cast<int>(state.range(0)), kind);
    const std::string command = "LC_ALL=C sort " + path + " > /dev/null";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole export command: the (scripted) file dialog, the writing beside the chosen name,
// the flush to disk and the rename.
void BM_Export(benchmark::State& state, LayoutKind kind) {
    TestDocument t;
    const std::string text = BenchDatabaseText(static_cast<int>(state.range(0)));
    t.doc.anchor = DatabaseParse(text.data(), text.size(), t.doc.settings.SortKeys);
    const std::string path = std::string("/tmp/tavimo-bench-export.") + Suffix(kind);
    for (auto _ : state) {
        LayoutAll(t.doc.layout, kind, false);
        t.ws.FileNext(path);
        ExportCommand(t.ctx, kind);
    }
    if (!t.ws.Messages().empty()) state.SkipWithError(t.ws.Messages()[0].c_str());
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

#define TAV_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(BM_Import, comma, LayoutKind::Comma) TAV_SIZES;
BENCHMARK_CAPTURE(BM_SortReference, comma, LayoutKind::Comma) TAV_SIZES->UseRealTime();
BENCHMARK_CAPTURE(BM_Import, columns, LayoutKind::Columns) TAV_SIZES;
BENCHMARK_CAPTURE(BM_SortReference, columns, LayoutKind::Columns) TAV_SIZES->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, comma, LayoutKind::Comma) TAV_SIZES->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, columns, LayoutKind::Columns) TAV_SIZES->UseRealTime();

BENCHMARK_MAIN();
