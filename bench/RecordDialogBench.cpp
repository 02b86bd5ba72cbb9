// Add and Change in the real dialogs over a large inventory: each press stores the record,
// collects its texts, links it in, refills the four combo boxes' lists and the record table.
//   build/bench/record_dialog_bench --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include "BenchData.h"
#include "BenchQtMain.h"

#include "commands/TableCommands.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "support/DialogControls.h"
#include "support/TestDocument.h"
#include "views/TableFill.h"
#include "views/ValueLists.h"
#include "views/ui/AddChangeDialog.h"
#include "views/ui/RecordTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A shown table over `n` records, with the value lists collected as after a load.
struct Inventory {
    explicit Inventory(int n) {
        const std::string text = BenchDatabaseText(n);
        t.doc.anchor = DatabaseParse(text.data(), text.size(), t.doc.settings.SortKeys);
        ValueListsRefill(t.doc.lists, t.doc.anchor);
        window.resize(1000, 700);
        table = RecordTableCreate(&window);
        table->resize(window.size());
        t.ctx.table = RecordTableView(table);
        window.show();
        TableUpdate(t.ctx);
        QApplication::processEvents();
    }
    ~Inventory() {
        t.ctx.table = nullptr;
        delete table;
    }
    TestDocument t;
    QWidget window;
    QWidget* table = nullptr;
};

void Press(AddChangeDialog& d, int id) {
    static_cast<QPushButton*>(d.Control(id))->click();
    QApplication::processEvents();
}

void BM_AddPress(benchmark::State& state) {
    Inventory inventory(static_cast<int>(state.range(0)));
    DialogScriptSet<AddChangeDialog>([&](AddChangeDialog& d) {
        d.show();
        int n = 0;
        for (auto _ : state) {
            // A new policy number each time, so every press grows a list.
            static_cast<QLineEdit*>(d.Control(701))->setText(QStringLiteral("Television"));
            static_cast<QComboBox*>(d.Control(713))->setEditText(QStringLiteral("NEW-%1").arg(++n));
            Press(d, 729);
        }
        if (ListCount(inventory.t.doc.anchor) != state.range(0) + n) state.SkipWithError("count");
    });
    RecordAddCommand(inventory.t.ctx, nullptr);
    DialogExecRunnerSet(nullptr);
}

void BM_ChangePress(benchmark::State& state) {
    Inventory inventory(static_cast<int>(state.range(0)));
    inventory.t.ctx.table->Select(static_cast<int>(state.range(0) / 2), 0);
    DialogScriptSet<AddChangeDialog>([&](AddChangeDialog& d) {
        d.show();
        int n = 0;
        for (auto _ : state) {
            static_cast<QComboBox*>(d.Control(1212))
                ->setEditText(QStringLiteral("Maker %1").arg(++n));
            Press(d, 1229);
        }
    });
    RecordChangeCommand(inventory.t.ctx, nullptr);
    DialogExecRunnerSet(nullptr);
}

// Opening the Change dialog (its load and the four lists) and closing it again.
void BM_ChangeOpen(benchmark::State& state) {
    Inventory inventory(static_cast<int>(state.range(0)));
    inventory.t.ctx.table->Select(static_cast<int>(state.range(0) / 2), 0);
    DialogScriptSet<AddChangeDialog>([](AddChangeDialog& d) {
        d.show();
        QApplication::processEvents();
    });
    for (auto _ : state) RecordChangeCommand(inventory.t.ctx, nullptr);
    DialogExecRunnerSet(nullptr);
}

// What every refill after a load adds: the texts of every record into the four lists (at a
// million records, about 100,000 distinct policy numbers).
void BM_ValueListsRefill(benchmark::State& state) {
    TestDocument t;
    const std::string text = BenchDatabaseText(static_cast<int>(state.range(0)));
    t.doc.anchor = DatabaseParse(text.data(), text.size(), t.doc.settings.SortKeys);
    for (auto _ : state) {
        state.PauseTiming();
        t.doc.lists = ValueLists{};
        state.ResumeTiming();
        ValueListsRefill(t.doc.lists, t.doc.anchor);
    }
}

} // namespace

BENCHMARK(BM_ChangeOpen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueListsRefill)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPress)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangePress)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return BenchQtMain(argc, argv);
}
