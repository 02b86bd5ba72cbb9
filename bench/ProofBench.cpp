// The two lists of the Search menu at a million records: Warranties Ending (every Warranty
// text read as a period, the list sorted by end date) and Items Lacking Proof (every record's
// files found, the photo folder read once, with 4,000 files in it):
//   build/bench/proof_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchData.h"

#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "support/TestFiles.h"
#include "views/ItemProof.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kWarranties[] = {
    "1 year",   "2 yrs", "18 months",    "1 year parts, 3 years labour",
    "Lifetime", "",      "ask the shop", "90 days"};
constexpr int kPhotos = 2000;

struct Inventory {
    InventoryRecord* first = nullptr;
    Settings settings{};
    std::unique_ptr<TempDir> pics;
    ~Inventory() { ListFreeAll(first); }
};

// `n` records with varied warranties; two in three name one of 2,000 photos, each photo with
// a receipt beside it in a folder of 4,000 files.
Inventory& Made(int n) {
    static std::unique_ptr<Inventory> made;
    static int madeN = 0;
    if (made && madeN == n) return *made;
    made = std::make_unique<Inventory>();
    madeN = n;
    SettingsSetDefaults(made->settings);
    made->pics = std::make_unique<TempDir>("tavimo-bench-proof");
    for (int k = 0; k < kPhotos; ++k) {
        const std::string stem = made->pics->path() + "/photo-" + std::to_string(k);
        WriteFile(stem + ".jpg", "");
        WriteFile(stem + "-receipt.pdf", "");
    }
    std::snprintf(made->settings.MediaDirectory, sizeof made->settings.MediaDirectory, "%s",
                  made->pics->path().c_str());
    const std::string text = BenchDatabaseText(n);
    InventoryRecord* anchor = DatabaseParse(text.data(), text.size(), made->settings.SortKeys);
    made->first = ListFirst(anchor);
    int i = 0;
    for (InventoryRecord* r = made->first; r; r = r->next, ++i) {
        RecordFieldSet(r, static_cast<int>(FieldId::Warranty), kWarranties[i % 8]);
        const std::string photo = "photo-" + std::to_string(i % kPhotos) + ".jpg";
        RecordFieldSet(r, kFieldPhoto, i % 3 ? photo.c_str() : "");
    }
    return *made;
}

void BM_WarrantiesEnding(benchmark::State& state) {
    Inventory& inv = Made(static_cast<int>(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        rows = WarrantiesEnding(inv.first, inv.settings.ViewFlags, {2027, 1, 4}, 90).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ItemsLackingProof(benchmark::State& state) {
    Inventory& inv = Made(static_cast<int>(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        PhotoFolderIndex index; // the folder read again each time
        rows = ItemsLackingProof(inv.first, inv.settings.ViewFlags, {&inv.settings, "", ""}, index)
                   .size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace

BENCHMARK(BM_WarrantiesEnding)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsLackingProof)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
