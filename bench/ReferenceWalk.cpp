// The record list built by the literal insertion walk, one record at a time in file order,
// as the tests' reference does it: reference_walk FILE
// Prints "reference N records M ms" for the walk alone (the file read and split beforehand).
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/ReferenceList.h"
#include "settings/Settings.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reference_walk FILE\n");
        return 2;
    }
    Settings settings{};
    SettingsSetDefaults(settings);
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One record per line, in the file's order.
    std::vector<InventoryRecord*> records;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        if (InventoryRecord* r = DatabaseParse(text.data() + at, end + 1 - at, settings.SortKeys))
            records.push_back(r);
        at = end + 1;
    }
    const auto start = std::chrono::steady_clock::now();
    InventoryRecord* first = ReferenceBuild(records, settings.SortKeys);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("reference %d records %.1f ms\n", ListCount(first), ms);
    return 0;
}
