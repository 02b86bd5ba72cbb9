// Deterministic inventories of any size for the benchmarks.
#pragma once

#include "doc/Document.h"

#include <string>

// The kinds of inventory the read benchmarks are measured on.
enum class BenchKind {
    Ordinary,     // plausible records: items repeat, as in real inventories
    TieHeavy,     // as Ordinary, but a quarter of the records share their key with another
    SharedPrefix, // every Item is one and the same text of 28 characters
};
const char* BenchKindName(BenchKind kind);

// `doc` as after start-up: no records, untitled, default settings, loading ended.
void BenchDocumentFresh(Document& doc);

// Database file text of `n` records of the given kind.
std::string BenchDatabaseText(int n, unsigned seed = 7, BenchKind kind = BenchKind::Ordinary);
// Writes it to a file in /tmp and returns the path.
std::string BenchDatabaseFile(int n, BenchKind kind = BenchKind::Ordinary);
