/*
 * Builds made-up inventories as database text, one line per record with 22 fields parted by "^",
 * and resets a document to its state after start-up. The text comes from a seeded generator, so
 * repeated runs of one build work on the same records. The file variant writes that text under a
 * name made from size and kind.
 */
#include "BenchData.h"

#include "db/RecordList.h"
#include "settings/Settings.h"

#include <array>
#include <fstream>
#include <random>
#include <vector>

void BenchDocumentFresh(Document& doc) {
    ListFreeAll(doc.anchor);
    doc.modified = false;
    doc.currentFileName.clear();
    doc.currentRow = 0;
    doc.importedUnsaved = false;
    // Zeroed before the defaults go in, so no value of the previous document survives in a field
    // the defaults might leave alone.
    doc.settings = Settings{};
    SettingsSetDefaults(doc.settings);
    doc.settingsPath.clear();
    doc.startupLoading = nullptr;
}

const char* BenchKindName(BenchKind kind) {
    switch (kind) {
    case BenchKind::Ordinary:
        return "ordinary";
    case BenchKind::TieHeavy:
        return "tie-heavy";
    case BenchKind::SharedPrefix:
        return "shared-prefix";
    }
    return "?";
}

std::string BenchDatabaseText(int n, unsigned seed, BenchKind kind) {
    static const char* const kItems[] = {
        "Television", "Camera", "Lamp",      "Chair",    "Sofa",         "Table",
        "Bicycle",    "Drill",  "Laptop",    "Phone",    "Refrigerator", "Washing machine",
        "Guitar",     "Piano",  "Rug",       "Painting", "Watch",        "Ring",
        "Bookcase",   "Desk",   "Microwave", "Blender",  "Kettle"};
    static const char* const kMakers[] = {"Acme",  "Globex", "Initech", "Umbrella",
                                          "Hooli", "Stark",  "Wayne",   ""};
    std::mt19937 rng(seed);
    // Gives 0 to count - 1, so `count` must match the length of the table it indexes.
    auto pick = [&](int count) { return static_cast<int>(rng() % static_cast<unsigned>(count)); };
    std::string out;
    out.reserve(static_cast<size_t>(n) * 120);
    // Keys (Item, Serial #, Cost (new)) given out so far, for the tie-heavy kind to repeat.
    std::vector<std::array<std::string, 3>> keys;
    for (int i = 0; i < n; ++i) {
        std::string item = kItems[pick(23)];
        if (pick(3) == 0) item += " " + std::to_string(pick(50));
        std::string serial = pick(4) == 0 ? "" : "SN" + std::to_string(rng() % 1000000);
        // The cents start at 10 to keep two digits: picks of 37 and 5 give "37.15".
        std::string cost = std::to_string(pick(5000)) + "." + std::to_string(10 + pick(90));
        if (kind == BenchKind::SharedPrefix) {
            item = "Living room furniture, oak #";
            serial = "SN" + std::to_string(rng() % 1000000);
        }
        if (kind == BenchKind::TieHeavy) {
            // Every fourth record takes the key of an earlier one.
            if (i % 4 == 3 && !keys.empty()) {
                // Record 3 picks among the keys of records 0 to 2, record 7 among six. Repeats are
                // not added to `keys`, and their other fields are still drawn afresh.
                const auto& k = keys[rng() % keys.size()];
                item = k[0];
                serial = k[1];
                cost = k[2];
            } else {
                keys.push_back({item, serial, cost});
            }
        }
        std::string value = std::to_string(pick(4000));
        // Days stop at 28, so the date exists in every month.
        out += item + "^" + serial + "^" + cost + "^" + value + "^" + std::to_string(1 + pick(28)) +
               "^" + kMonthNames[pick(kMonthCount)] + "^" + std::to_string(1980 + pick(46)) +
               "^Main Street Store^12 Main St^Springfield^" + std::to_string(1 + pick(4)) +
               "^1 year^" + kMakers[pick(8)] + "^P-" + std::to_string(pick(100000)) +
               "^Safe Insurance^Bought for the " + (pick(2) ? "living room" : "kitchen") + "^^" +
               (pick(2) ? "1" : "0") + "^0^0^0^0\n";
    }
    return out;
}

std::string BenchDatabaseFile(int n, BenchKind kind) {
    std::string path = "/tmp/tavimo-bench-" + std::to_string(n) +
                       (kind == BenchKind::Ordinary ? "" : std::string("-") + BenchKindName(kind)) +
                       ".tav";
    // The temporary stream closes at the end of this statement, so the text has left its buffer
    // before the caller opens the path.
    std::ofstream(path, std::ios::binary) << BenchDatabaseText(n, 7, kind);
    return path;
}
