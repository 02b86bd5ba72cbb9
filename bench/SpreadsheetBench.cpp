// Spreadsheet import and export of 1k to 100k records, and `LC_ALL=C sort` of the same CSV
// files as the reference an import is measured against:
//   build/bench/spreadsheet_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchData.h"
#include "commands/ExchangeCommands.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "exchange/Spreadsheet.h"
#include "settings/Settings.h"
#include "support/TestDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The export of n bench records, written once to /tmp; returns its path.
std::string CsvFile(int n) {
    const std::string path = "/tmp/tavimo-bench-sheet-" + std::to_string(n) + ".csv";
    if (access(path.c_str(), R_OK) == 0) return path;
    Settings settings{};
    SettingsSetDefaults(settings);
    const std::string text = BenchDatabaseText(n);
    InventoryRecord* anchor = DatabaseParse(text.data(), text.size(), settings.SortKeys);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    SpreadsheetWrite(fd, anchor, settings.ViewFlags, settings.GroupNames);
    close(fd);
    ListFreeAll(anchor);
    return path;
}

// Reading the file into records in sort order, as the import command does.
void BM_SheetImport(benchmark::State& state) {
    Settings settings{};
    SettingsSetDefaults(settings);
    const std::string path = CsvFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY);
        SpreadsheetResult result;
        bool complete = false;
        InventoryRecord* first =
            SpreadsheetRead(fd, settings.GroupNames, settings.SortKeys, result, complete);
        close(fd);
        benchmark::DoNotOptimize(first);
        if (result.records != static_cast<size_t>(state.range(0)))
            state.SkipWithError("wrong record count");
        state.PauseTiming();
        ListFreeAll(first);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The reference: the system's sort of the same file, bytewise, output thrown away.
void BM_SheetSortReference(benchmark::State& state) {
    const std::string path = CsvFile(static_cast<int>(state.range(0)));
    const std::string command = "LC_ALL=C sort " + path + " > /dev/null";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole export command: the (scripted) file dialog, the writing beside the chosen name,
// the flush to disk and the rename.
void BM_SheetExport(benchmark::State& state) {
    TestDocument t;
    const std::string text = BenchDatabaseText(static_cast<int>(state.range(0)));
    t.doc.anchor = DatabaseParse(text.data(), text.size(), t.doc.settings.SortKeys);
    const std::string path = "/tmp/tavimo-bench-sheet-export.csv";
    for (auto _ : state) {
        t.ws.FileNext(path);
        SpreadsheetExportCommand(t.ctx);
    }
    if (!t.ws.Messages().empty()) state.SkipWithError(t.ws.Messages()[0].c_str());
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

#define TAV_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_SheetImport) TAV_SIZES->UseRealTime();
BENCHMARK(BM_SheetSortReference) TAV_SIZES->UseRealTime();
BENCHMARK(BM_SheetExport) TAV_SIZES->UseRealTime();

BENCHMARK_MAIN();
