// Undo and redo of an add, a change and a delete in the middle of a large list, and of an
// import that replaced a large list; each phase timed on its own (the other one, which
// returns the list to where the phase starts, is not timed).
//   build/bench/undo_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchData.h"
#include "commands/ExchangeCommands.h"
#include "commands/TableCommands.h"
#include "commands/UndoCommands.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"
#include "doc/Document.h"
#include "doc/RecordUndo.h"
#include "settings/Settings.h"
#include "support/ScriptedWindowSystem.h"
#include "views/TableFill.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

const std::string& Text(int n, unsigned seed = 7) {
    static std::map<std::pair<int, unsigned>, std::string> texts;
    std::string& text = texts[{n, seed}];
    if (text.empty()) text = BenchDatabaseText(n, seed);
    return text;
}

// A document with `n` records under the default sort keys.
void Load(Document& doc, int n) {
    SettingsSetDefaults(doc.settings);
    const std::string& text = Text(n);
    doc.anchor = DatabaseParse(text.data(), text.size(), doc.settings.SortKeys);
}

// A copy of the fields of the record in the middle of the list: it sorts beside it.
InventoryRecord* MiddleCopy(Document& doc) {
    const std::vector<InventoryRecord*>& order = *ListOrder(doc.anchor);
    const InventoryRecord* middle = order[order.size() / 2];
    InventoryRecord* r = RecordAlloc();
    RecordFieldsCopyFrom(r, middle);
    return r;
}

enum class Phase { Undo, Redo };

// Times one phase of the document's top step per iteration, with the other phase untimed.
void Alternate(benchmark::State& state, Document& doc, Phase timed) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(timed == Phase::Undo ? doc.undo.Undo(doc) : doc.undo.Redo(doc));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(timed == Phase::Undo ? doc.undo.Redo(doc) : doc.undo.Undo(doc));
    }
}

void BM_AddStep(benchmark::State& state, Phase phase) {
    Document doc;
    Load(doc, static_cast<int>(state.range(0)));
    InventoryRecord* r = MiddleCopy(doc);
    doc.anchor = ListInsert(doc.anchor, r, doc.settings.SortKeys);
    doc.anchor = r;
    doc.undo.Push(std::make_unique<AddStep>(r));
    if (phase == Phase::Redo) doc.undo.Undo(doc);
    Alternate(state, doc, phase);
}

void BM_ChangeStep(benchmark::State& state, Phase phase) {
    Document doc;
    Load(doc, static_cast<int>(state.range(0)));
    InventoryRecord* r = (*ListOrder(doc.anchor))[static_cast<size_t>(state.range(0)) / 2];
    InventoryRecord changed{};
    RecordFieldsCopyFrom(&changed, r);
    RecordFieldSet(&changed, static_cast<int>(FieldId::Description), "changed");
    changed.text = RecordTextSwap(r, changed.text);
    doc.undo.Push(std::make_unique<ChangeStep>(r, changed.text));
    if (phase == Phase::Redo) doc.undo.Undo(doc);
    Alternate(state, doc, phase);
}

void BM_DeleteStep(benchmark::State& state, Phase phase) {
    Document doc;
    Load(doc, static_cast<int>(state.range(0)));
    InventoryRecord* r = (*ListOrder(doc.anchor))[static_cast<size_t>(state.range(0)) / 2];
    ListPlace at;
    RecordTakeOut(doc, r, at);
    doc.undo.Push(std::make_unique<DeleteStep>(r, at));
    if (phase == Phase::Redo) doc.undo.Undo(doc);
    Alternate(state, doc, phase);
}

// An import of `n` records over `n` others.
void BM_ImportStep(benchmark::State& state, Phase phase) {
    Document doc;
    const int n = static_cast<int>(state.range(0));
    Load(doc, n);
    const std::string& text = Text(n, 11);
    InventoryRecord* imported = DatabaseParse(text.data(), text.size(), doc.settings.SortKeys);
    doc.undo.Push(std::make_unique<ImportStep>(doc.anchor, doc.currentFileName, doc.importedUnsaved,
                                               doc.settingsPath));
    doc.anchor = imported;
    doc.currentFileName = "/tmp/imported.txt";
    doc.importedUnsaved = true;
    if (phase == Phase::Redo) doc.undo.Undo(doc);
    Alternate(state, doc, phase);
}

// The cost of dropping an import's step that holds the `n` records it replaced: what a push
// that cuts it off, or a Clear, spends.
void BM_ImportStepDrop(benchmark::State& state) {
    Settings settings{};
    SettingsSetDefaults(settings);
    const std::string& text = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        InventoryRecord* held = DatabaseParse(text.data(), text.size(), settings.SortKeys);
        auto step = std::make_unique<ImportStep>(held, "", false, "");
        state.ResumeTiming();
        step.reset();
    }
}

} // namespace

#define UNDO_SIZES ->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond)
BENCHMARK_CAPTURE(BM_AddStep, undo, Phase::Undo) UNDO_SIZES;
BENCHMARK_CAPTURE(BM_AddStep, redo, Phase::Redo) UNDO_SIZES;
BENCHMARK_CAPTURE(BM_ChangeStep, undo, Phase::Undo) UNDO_SIZES;
BENCHMARK_CAPTURE(BM_ChangeStep, redo, Phase::Redo) UNDO_SIZES;
BENCHMARK_CAPTURE(BM_DeleteStep, undo, Phase::Undo) UNDO_SIZES;
BENCHMARK_CAPTURE(BM_DeleteStep, redo, Phase::Redo) UNDO_SIZES;
BENCHMARK_CAPTURE(BM_ImportStep, undo, Phase::Undo)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ImportStep, redo, Phase::Redo)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportStepDrop)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A table that takes its rows as the record table does, without drawing them.
class CountingTable : public TableView {
  public:
    void SetRows(const TableShown& shown, int selected, int, TableFont) override {
        rows = static_cast<int>(shown.Count());
        selection = selected;
    }
    void Select(int row, int) override { selection = row; }
    int FirstSelectedRow() const override { return selection; }
    int RowCount() const override { return rows; }
    void Show() override {}
    int rows = 0;
    int selection = -1;
};

// Update > Undo and Redo of an import of `n` records over `n`, as the command runs them: the
// lists swapped, the title, and the table refilled with its value lists.
void BM_ImportUndoCommand(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Document doc;
    Load(doc, n);
    ScriptedWindowSystem ws;
    CountingTable table;
    CommandContext ctx{doc, ws, &table};
    const std::string& text = Text(n, 11);
    ImportInstall(ctx, DatabaseParse(text.data(), text.size(), doc.settings.SortKeys), "in.csv");
    TableReload(ctx);
    bool undone = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (undone)
            RedoCommand(ctx);
        else
            UndoCommand(ctx);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        undone = !undone;
        ws.events.clear();
    }
}
BENCHMARK(BM_ImportUndoCommand)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
