#include "BenchData.h"

#include <fstream>
#include <random>

std::string BenchDatabaseText(int n, unsigned seed) {
    static const char* const kItems[] = {
        "Television", "Camera", "Lamp",      "Chair",    "Sofa",         "Table",
        "Bicycle",    "Drill",  "Laptop",    "Phone",    "Refrigerator", "Washing machine",
        "Guitar",     "Piano",  "Rug",       "Painting", "Watch",        "Ring",
        "Bookcase",   "Desk",   "Microwave", "Blender",  "Kettle"};
    static const char* const kMakers[] = {"Acme",  "Globex", "Initech", "Umbrella",
                                          "Hooli", "Stark",  "Wayne",   ""};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::mt19937 rng(seed);
    auto pick = [&](int count) { return static_cast<int>(rng() % static_cast<unsigned>(count)); };
    std::string out;
    out.reserve(static_cast<size_t>(n) * 120);
    for (int i = 0; i < n; ++i) {
        std::string item = kItems[pick(23)];
        if (pick(3) == 0) item += " " + std::to_string(pick(50));
        std::string serial = pick(4) == 0 ? "" : "SN" + std::to_string(rng() % 1000000);
        std::string cost = std::to_string(pick(5000)) + "." + std::to_string(10 + pick(90));
        std::string value = std::to_string(pick(4000));
        out += item + "^" + serial + "^" + cost + "^" + value + "^" + std::to_string(1 + pick(28)) +
               "^" + kMonths[pick(12)] + "^" + std::to_string(1980 + pick(46)) +
               "^Main Street Store^12 Main St^Springfield^" + std::to_string(1 + pick(4)) +
               "^1 year^" + kMakers[pick(8)] + "^P-" + std::to_string(pick(100000)) +
               "^Safe Insurance^Bought for the " + (pick(2) ? "living room" : "kitchen") + "^^" +
               (pick(2) ? "1" : "0") + "^0^0^0^0\n";
    }
    return out;
}

std::string BenchDatabaseFile(int n) {
    std::string path = "/tmp/tavimo-bench-" + std::to_string(n) + ".tav";
    std::ofstream(path, std::ios::binary) << BenchDatabaseText(n);
    return path;
}
