// main() of the benchmarks that drive Qt widgets.
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

// Runs the registered benchmarks under a QApplication, on the offscreen platform unless one
// is set. With `folder` (a mkdtemp template) they run in that new folder, so commands that
// write "tav.cnf" and settings files write there.
inline int BenchQtMain(int argc, char** argv, char* folder = nullptr) {
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (folder && (!mkdtemp(folder) || chdir(folder) != 0)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
