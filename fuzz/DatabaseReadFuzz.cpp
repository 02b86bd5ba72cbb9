// Any bytes read as a database give records whose fields fit their widths and hold no "^"
// or control byte, and writing those records and reading them back gives the same records.
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(InventoryRecord* anchor) {
    std::vector<std::string> lines;
    char line[1024];
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        for (int f = 0; f < kRecordFieldCount; ++f) {
            const char* text = RecordField(r, f);
            size_t n = strnlen(text, RecordFieldWidth(f));
            if (n >= static_cast<size_t>(RecordFieldWidth(f))) abort();
            for (size_t i = 0; i < n; ++i)
                if (text[i] == '^' || static_cast<unsigned char>(text[i]) <= 26) abort();
        }
        lines.emplace_back(line, DatabaseLineBuild(r, line));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static bool init = [] {
        SettingsSetDefaults(CurrentSettings());
        return true;
    }();
    (void)init;
    InventoryRecord* first = DatabaseParse(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = Lines(first);
    std::string text;
    for (const std::string& l : lines) text += l;
    InventoryRecord* again = DatabaseParse(text.data(), text.size());
    if (Lines(again) != lines) abort();
    ListFreeAll(first);
    ListFreeAll(again);
    return 0;
}
