// Reading a database against `LC_ALL=C sort -t^ -k1,1 -k2,2 -k3,3` of the same file, side by
// side, on ordinary, tie-heavy and shared-prefix inventories of 100k and 1M records:
//   build/bench/read_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Both are timed from opening the file to having it in order (sort's output goes to
// /dev/null); wall-clock time, since sort runs in a child process.
#include "BenchData.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "settings/Settings.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

extern char** environ;

namespace {

const std::string& FileOf(int n, BenchKind kind) {
    static std::map<std::pair<int, BenchKind>, std::string> files;
    auto [it, made] = files.try_emplace({n, kind});
    if (made) it->second = BenchDatabaseFile(n, kind);
    return it->second;
}

BenchKind KindOf(const benchmark::State& state) {
    return static_cast<BenchKind>(state.range(0));
}

void BM_DatabaseRead(benchmark::State& state) {
    Settings settings{};
    SettingsSetDefaults(settings);
    const int n = static_cast<int>(state.range(1));
    const std::string& path = FileOf(n, KindOf(state));
    for (auto _ : state) {
        const int fd = DatabaseOpen(path);
        InventoryRecord* first = DatabaseRead(fd, settings.SortKeys).first;
        close(fd);
        benchmark::DoNotOptimize(first);
        state.PauseTiming();
        ListFreeAll(first);
        state.ResumeTiming();
    }
    state.SetLabel(BenchKindName(KindOf(state)));
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SortCommand(benchmark::State& state) {
    const int n = static_cast<int>(state.range(1));
    const std::string& path = FileOf(n, KindOf(state));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* const argv[] = {const_cast<char*>("sort"),
                          const_cast<char*>("-t^"),
                          const_cast<char*>("-k1,1"),
                          const_cast<char*>("-k2,2"),
                          const_cast<char*>("-k3,3"),
                          const_cast<char*>(path.c_str()),
                          nullptr};
    std::vector<std::string> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    char* envp[] = {env[0].data(), env[1].data(), nullptr};
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawnp(&pid, "sort", &actions, nullptr, argv, envp) != 0) {
            state.SkipWithError("sort could not be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sort failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetLabel(BenchKindName(KindOf(state)));
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv) {
    // Each case's read and sort run one after the other, so both see the same machine.
    for (int n : {100000, 1000000}) {
        for (BenchKind kind : {BenchKind::Ordinary, BenchKind::TieHeavy, BenchKind::SharedPrefix}) {
            const std::string name =
                std::string("/") + BenchKindName(kind) + "/" + std::to_string(n);
            for (auto [label, fn] : {std::pair{"DatabaseRead", &BM_DatabaseRead},
                                     std::pair{"SortCommand", &BM_SortCommand}})
                benchmark::RegisterBenchmark((label + name).c_str(), fn)
                    ->Args({static_cast<int>(kind), n})
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
