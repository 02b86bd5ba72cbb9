// Deterministic inventories of any size for the benchmarks.
#pragma once

#include <string>

// Database file text of `n` plausible records (items repeat, as in real inventories).
std::string BenchDatabaseText(int n, unsigned seed = 7);
// Writes it to a file in /tmp and returns the path.
std::string BenchDatabaseFile(int n);
