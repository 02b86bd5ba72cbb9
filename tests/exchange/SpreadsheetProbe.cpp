// Spreadsheet exchange outside the program, for the tests that check it against another
// reader and writer:
//   spreadsheet_probe export DATABASE CSV [GROUP-NAME ...]   every record, groups named so
//   spreadsheet_probe import CSV DATABASE [GROUP-NAME ...]   prints the import's summary
// Group names are given in code page 437; the sort order is the default one.
#include "db/DatabaseFile.h"
#include "db/FileReplace.h"
#include "db/RecordList.h"
#include "exchange/Spreadsheet.h"
#include "settings/Settings.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    Settings s{};
    SettingsSetDefaults(s);
    for (int g = 0; g < 5 && 4 + g < argc; ++g)
        snprintf(s.GroupNames[g], sizeof s.GroupNames[g], "%s", argv[4 + g]);
    const std::string mode = argv[1];
    const int in = open(argv[2], O_RDONLY);
    if (in < 0) return 3;
    InventoryRecord* anchor = nullptr;
    SaveResult saved;
    if (mode == "export") {
        std::string text;
        char block[65536];
        for (ssize_t n; (n = read(in, block, sizeof block)) > 0;) text.append(block, size_t(n));
        anchor = DatabaseParse(text.data(), text.size(), s.SortKeys);
        saved = FileReplace(argv[3], [&](int fd) {
            return SpreadsheetWrite(fd, anchor, s.ViewFlags, s.GroupNames);
        });
    } else if (mode == "import") {
        SpreadsheetResult result;
        bool complete = false;
        anchor = SpreadsheetRead(in, s.GroupNames, s.SortKeys, result, complete);
        if (!complete) return 4;
        if (result.status != SpreadsheetResult::Status::Ok) {
            std::puts(SpreadsheetNoHeaderMessage().c_str());
            return 5;
        }
        std::puts(SpreadsheetImportSummary(result).c_str());
        saved = FileReplace(argv[3], [&](int fd) { return DatabaseWrite(fd, anchor); });
    } else {
        return 2;
    }
    close(in);
    ListFreeAll(anchor);
    return saved == SaveResult::Ok ? 0 : 6;
}
