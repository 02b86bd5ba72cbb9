// Filling the record table, and opening a database and showing it in the real table widget.
//   build/bench/table_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchData.h"
#include "BenchQtMain.h"

#include "commands/FileCommands.h"
#include "commands/TableCommands.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "support/TestDocument.h"
#include "views/TableFill.h"
#include "views/ui/RecordTable.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Takes the rows and keeps them, as a real view would.
class NullTableView : public TableView {
  public:
    // Keeps the rows as the record table does: texts are built only for rows drawn.
    void SetRows(const TableShown& shown, int, int, TableFont) override { rows = &shown; }
    void Select(int, int) override {}
    int FirstSelectedRow() const override { return 0; }
    int RowCount() const override { return rows ? static_cast<int>(rows->Count()) : 0; }
    void Show() override {}
    const TableShown* rows = nullptr;
};

void BM_TableFill(benchmark::State& state) {
    TestDocument t;
    const std::string text = BenchDatabaseText(static_cast<int>(state.range(0)));
    t.doc.anchor = DatabaseParse(text.data(), text.size(), t.doc.settings.SortKeys);
    // Every column shown, so every cell kind is built.
    for (int c = 0; c < kColumnIdCount; ++c) t.doc.settings.DisplaySequence[c] = c + 1;
    NullTableView view;
    t.ctx.table = &view;
    for (auto _ : state) {
        TableUpdate(t.ctx);
        benchmark::DoNotOptimize(view.rows);
    }
}

void BM_OpenAndShow(benchmark::State& state) {
    TestDocument t;
    const std::string path = BenchDatabaseFile(static_cast<int>(state.range(0)));
    QWidget window;
    window.resize(1000, 700);
    QWidget* table = RecordTableCreate(&window);
    table->resize(window.size());
    window.show();
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    ctx.table = RecordTableView(table);
    for (auto _ : state) {
        ws.FileNext(path);
        FileOpenCommand(ctx);
        TableUpdate(ctx); // what the posted refill does
        table->repaint();
        QApplication::processEvents();
        if (ctx.table->RowCount() != state.range(0)) state.SkipWithError("rows");
    }
    delete table;
}

} // namespace

BENCHMARK(BM_TableFill)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndShow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // File Open writes "tav.cnf" into the current folder.
    char folder[] = "/tmp/tavimo-table-bench-XXXXXX";
    return BenchQtMain(argc, argv, folder);
}
