// Delete, Find and value of assets on large inventories, each with the real record table
// (offscreen) and, for Find and the totals, the real dialog:
//   build/bench/views_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchData.h"
#include "BenchQtMain.h"

#include "commands/RecordCommands.h"
#include "commands/SearchCommands.h"
#include "commands/TableCommands.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "kit/ui/DialogRunner.h"
#include "settings/Settings.h"
#include "support/DialogControls.h"
#include "support/TestDocument.h"
#include "views/SearchState.h"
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
        const std::string text = BenchDatabaseText(n);
        t.doc.anchor = DatabaseParse(text.data(), text.size(), t.doc.settings.SortKeys);
        window.resize(1000, 700);
        table = RecordTableCreate(&window);
        table->resize(window.size());
        t.ctx.table = RecordTableView(table);
        window.show();
        t.doc.currentRow = 0;
        TableUpdate(t.ctx);
        QApplication::processEvents();
    }
    ~Shown() {
        DialogExecRunnerSet(nullptr);
        t.ctx.table = nullptr;
        delete table;
    }
    void Highlight(int row) { t.ctx.table->Select(row, row); }
    int Rows() const { return t.ctx.table->RowCount(); }

    TestDocument t;
    ScriptedWindowSystem& ws = t.ws;
    QWidget window;
    QWidget* table = nullptr;
};

// Delete of the last row (the longest walk), confirmed, and the table refill.
void BM_DeleteLastRow(benchmark::State& state) {
    Shown shown(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        shown.Highlight(shown.Rows() - 1);
        shown.ws.AnswerNext(Answer::Yes);
        RecordDelete(shown.t.ctx);
        QApplication::processEvents();
    }
}

// Search > Find, Ok pressed in the dialog: the string occurs only in the last record, so
// the search runs through the whole list and then highlights the last row.
void BM_FindToTheEnd(benchmark::State& state) {
    Shown shown(static_cast<int>(state.range(0)));
    InventoryRecord* last = ListLast(shown.t.doc.anchor);
    RecordFieldSet(last, 15, "only here: zebra");
    DialogExecRunnerSet([](QDialog& d) {
        Control<QLineEdit>(&d, 201)->setText(QStringLiteral("ZEBRA"));
        Press(&d, 203);
        return d.result();
    });
    for (auto _ : state) {
        shown.Highlight(0);
        FindCommand(shown.t.ctx, nullptr);
        QApplication::processEvents();
        if (TableSelectedRow(shown.t.ctx) != shown.Rows() - 1) state.SkipWithError("not found");
    }
}

// The same search when nothing matches: the walk to the end and the message.
void BM_FindNothing(benchmark::State& state) {
    Shown shown(static_cast<int>(state.range(0)));
    shown.t.doc.search.text = "no such text";
    for (auto _ : state) {
        shown.Highlight(0);
        FindNextCommand(shown.t.ctx);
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
        ValueOfAssetsCommand(shown.t.ctx, nullptr);
        if (!count) state.SkipWithError("no dialog");
    }
}

void BM_AssetsSum(benchmark::State& state) {
    Shown shown(static_cast<int>(state.range(0)));
    Document& doc = shown.t.doc;
    for (auto _ : state) benchmark::DoNotOptimize(AssetsSum(doc.anchor, doc.settings.ViewFlags));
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
