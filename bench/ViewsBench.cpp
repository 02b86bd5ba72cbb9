// Delete, Find and value of assets on large inventories, each with the real record table
// (offscreen) and, for Find and the totals, the real dialog:
//   build/bench/views_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchData.h"
#include "BenchQtMain.h"

#include "app/AppState.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "settings/Settings.h"
#include "support/CurrentOrder.h"
#include "support/DialogControls.h"
#include "support/ScriptedWindowSystem.h"
#include "uikit/DialogOwner.h"
#include "uikit/DialogRunner.h"
#include "views/RecordDelete.h"
#include "views/Search.h"
#include "views/SearchState.h"
#include "views/Selection.h"
#include "views/TableFill.h"
#include "views/TableRows.h"
#include "views/Totals.h"
#include "views/ui/FindDialog.h"
#include "views/ui/RecordTable.h"
#include "views/ui/TotalsDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// A main window with the record table showing `n` records.
class Shown {
  public:
    explicit Shown(int n) {
        BenchStateFresh();
        SearchStateReset();
        const std::string text = BenchDatabaseText(n);
        App().anchor = DatabaseParse(text.data(), text.size());
        window.resize(1000, 700);
        table = RecordTableCreate(&window);
        table->resize(window.size());
        window.show();
        App().currentRow = 0;
        TableFill(App().anchor);
        QApplication::processEvents();
    }
    ~Shown() {
        DialogExecRunnerSet(nullptr);
        delete table;
        AppStateReset();
    }
    void Highlight(int row) { TableViewInstalled()->Select(row, row); }
    int Rows() const { return TableViewInstalled()->RowCount(); }

    ScriptedWindowSystem ws;
    QWidget window;
    QWidget* table = nullptr;
};

// Delete of the last row (the longest walk), confirmed, and the table refill.
void BM_DeleteLastRow(benchmark::State& state) {
    Shown shown(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        shown.Highlight(shown.Rows() - 1);
        shown.ws.AnswerNext(Answer::Yes);
        RecordDelete();
        QApplication::processEvents();
    }
}

// Search > Find, Ok pressed in the dialog: the string occurs only in the last record, so
// the search runs through the whole list and then highlights the last row.
void BM_FindToTheEnd(benchmark::State& state) {
    Shown shown(static_cast<int>(state.range(0)));
    InventoryRecord* last = ListLast(App().anchor);
    RecordFieldSet(last, 15, "only here: zebra");
    DialogExecRunnerSet([](QDialog& d) {
        Control<QLineEdit>(&d, 201)->setText(QStringLiteral("ZEBRA"));
        Press(&d, 203);
        return d.result();
    });
    for (auto _ : state) {
        shown.Highlight(0);
        FindCommand(DialogOwner());
        QApplication::processEvents();
        if (SelectedRow() != shown.Rows() - 1) state.SkipWithError("not found");
    }
}

// The same search when nothing matches: the walk to the end and the message.
void BM_FindNothing(benchmark::State& state) {
    Shown shown(static_cast<int>(state.range(0)));
    Search().text = "no such text";
    for (auto _ : state) {
        shown.Highlight(0);
        FindNextCommand();
    }
}

// The totals dialog opened (the sum and the dialog built).
void BM_ValueOfAssets(benchmark::State& state) {
    Shown shown(static_cast<int>(state.range(0)));
    int count = 0;
    DialogExecRunnerSet([&](QDialog& d) {
        count = ControlOf(&d, 910) ? 1 : 0;
        return int(QDialog::Accepted);
    });
    for (auto _ : state) {
        ValueOfAssetsCommand(DialogOwner());
        if (!count) state.SkipWithError("no dialog");
    }
}

void BM_AssetsSum(benchmark::State& state) {
    Shown shown(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(AssetsSum());
}

} // namespace

BENCHMARK(BM_DeleteLastRow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindToTheEnd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNothing)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueOfAssets)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssetsSum)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return BenchQtMain(argc, argv);
}
