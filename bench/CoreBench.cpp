// Reading, writing and re-sorting databases, and the one-by-one insertion walk that the
// bulk build replaces.
#include "BenchData.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"
#include "db/ReferenceList.h"
#include "settings/Settings.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The settings of a fresh document: their sort keys order the lists read.
Settings Defaults() {
    Settings s{};
    SettingsSetDefaults(s);
    return s;
}

// Times opening, reading and closing together; the file is written once, before the loop.
void BM_DatabaseRead(benchmark::State& state) {
    Settings s = Defaults();
    std::string path = BenchDatabaseFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY);
        InventoryRecord* first = DatabaseRead(fd, s.SortKeys).first;
        close(fd);
        benchmark::DoNotOptimize(first);
        // Each pass builds a whole new list, which must be freed before the next one, but off the
        // clock.
        state.PauseTiming();
        ListFreeAll(first);
        state.ResumeTiming();
    }
    // Records handled over all passes, from which the library reports records per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The literal walk: every record inserted into the growing list with ListInsert's search.
void BM_ReferenceRead(benchmark::State& state) {
    Settings s = Defaults();
    std::string text = BenchDatabaseText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        InventoryRecord* anchor = nullptr;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // The length takes in the newline: with one at offset 89, this parses 90 bytes and the
            // next record starts at 90. The loop relies on every record ending in a newline, as
            // BenchDatabaseText writes them.
            InventoryRecord* one = DatabaseParse(text.data() + start, end + 1 - start, s.SortKeys);
            anchor = ReferenceInsert(anchor, one, s.SortKeys);
            start = end + 1;
        }
        benchmark::DoNotOptimize(anchor);
        state.PauseTiming();
        ListFreeAll(anchor);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Parsing and opening happen once before the loop, so the time is that of writing through an open
// descriptor.
void BM_DatabaseWrite(benchmark::State& state) {
    Settings s = Defaults();
    std::string text = BenchDatabaseText(static_cast<int>(state.range(0)));
    InventoryRecord* anchor = DatabaseParse(text.data(), text.size(), s.SortKeys);
    std::string path = "/tmp/tavimo-bench-write.tav";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (auto _ : state) {
        // Back to the start, so each pass overwrites the same bytes instead of making the file one
        // database longer.
        lseek(fd, 0, SEEK_SET);
        benchmark::DoNotOptimize(DatabaseWrite(fd, anchor));
    }
    close(fd);
    unlink(path.c_str());
    ListFreeAll(anchor);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Unlike BM_DatabaseWrite this hands over a path, so whatever the save does around the writing is
// timed as well.
void BM_DatabaseSave(benchmark::State& state) {
    Settings s = Defaults();
    std::string text = BenchDatabaseText(static_cast<int>(state.range(0)));
    InventoryRecord* anchor = DatabaseParse(text.data(), text.size(), s.SortKeys);
    std::string path = "/tmp/tavimo-bench-save.tav";
    for (auto _ : state) benchmark::DoNotOptimize(DatabaseSave(path, anchor));
    unlink(path.c_str());
    ListFreeAll(anchor);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One list is carried through all passes, each starting from the order the last one left.
void BM_ListResort(benchmark::State& state) {
    Settings s = Defaults();
    std::string text = BenchDatabaseText(static_cast<int>(state.range(0)));
    InventoryRecord* anchor = DatabaseParse(text.data(), text.size(), s.SortKeys);
    int round = 0;
    for (auto _ : state) {
        // Alternate between two key sets so that every re-sort really reorders.
        s.SortKeys[0] = round % 2 ? 1 : 9;
        // Round 0 sorts by 9 then 3, round 1 by 1 then 5, round 2 by 9 then 3 again. Any further
        // keys keep their defaults.
        s.SortKeys[1] = round % 2 ? 5 : 3;
        ++round;
        // Another record may come first after the sort, so the returned start replaces the old one
        // for the next pass and for the final free.
        anchor = ListResort(anchor, s.SortKeys);
        benchmark::DoNotOptimize(anchor);
    }
    ListFreeAll(anchor);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_DatabaseRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Ends at 20,000 records where the others go to 100,000: each insertion searches a list that keeps
// growing, so time climbs faster than the record count.
BENCHMARK(BM_ReferenceRead)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListResort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Supplies a plain main(); nothing here needs the QApplication that BenchQtMain sets up.
BENCHMARK_MAIN();
