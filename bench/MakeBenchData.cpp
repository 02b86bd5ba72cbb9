// Writes a bench inventory as a database file: make_bench_data N KIND FILE
// KIND is ordinary, tie-heavy or shared-prefix (see BenchData.h).
#include "BenchData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_bench_data N ordinary|tie-heavy|shared-prefix FILE\n");
        return 2;
    }
    const int n = std::atoi(argv[1]);
    BenchKind kind = BenchKind::Ordinary;
    for (BenchKind k : {BenchKind::Ordinary, BenchKind::TieHeavy, BenchKind::SharedPrefix})
        if (std::strcmp(argv[2], BenchKindName(k)) == 0) kind = k;
    if (n <= 0 || std::strcmp(argv[2], BenchKindName(kind)) != 0) {
        std::fprintf(stderr, "make_bench_data: bad size or kind\n");
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << BenchDatabaseText(n, 7, kind);
    return out.good() ? 0 : 1;
}
