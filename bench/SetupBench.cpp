// Accepting the Sort Order setup: the whole list re-sorted under new keys and shown again in
// the real table widget, settings files written.
//   build/bench/setup_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchData.h"
#include "BenchQtMain.h"

#include "commands/SetupCommands.h"
#include "commands/TableCommands.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "support/ScriptedWindowSystem.h"
#include "views/TableFill.h"
#include "views/ui/RecordTable.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Each round swaps the primary key between Item and Manufacturer, so every accept really
// reorders the list; the table shows Item, Serial #, Date and Warranty, as by default.
void BM_SortOrderAccept(benchmark::State& state) {
    Document doc;
    BenchDocumentFresh(doc);
    const int n = static_cast<int>(state.range(0));
    const std::string text = BenchDatabaseText(n);
    doc.anchor = DatabaseParse(text.data(), text.size(), doc.settings.SortKeys);
    doc.currentFileName = "bench.tav";
    doc.settingsPath = "bench.cnf";
    QWidget window;
    window.resize(1000, 700);
    QWidget* table = RecordTableCreate(&window);
    table->resize(window.size());
    window.show();
    ScriptedWindowSystem ws;
    CommandContext ctx{doc, ws, RecordTableView(table)};
    TableUpdate(ctx);
    QApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        SortOrderForm form = SortOrderFormFrom(doc.settings.SortKeys);
        form.checked[0][0] = round % 2 == 1;
        form.checked[0][8] = round % 2 == 0;
        ++round;
        SortOrderSetupAccept(ctx, form); // also refills the table
        table->repaint();
        QApplication::processEvents();
        if (ctx.table->RowCount() != n) state.SkipWithError("rows");
    }
    delete table;
}

} // namespace

BENCHMARK(BM_SortOrderAccept)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Accept writes "tav.cnf" and the database's settings file into the current folder.
    char folder[] = "/tmp/tavimo-setup-bench-XXXXXX";
    return BenchQtMain(argc, argv, folder);
}
