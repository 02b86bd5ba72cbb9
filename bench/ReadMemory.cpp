// Memory of reading one database file, and of importing a comma-delimited file over it:
//   read_memory FILE [COMMA-FILE]
// Prints the records read, the file's size, the peak resident size over the read and the
// resident size once it is done, each also as a multiple of the file; with COMMA-FILE (every
// field at its place 1-16) the same for its import while the records of FILE are kept, as an
// import keeps them for Undo.
#include "BenchDevices.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"
#include "exchange/Import.h"
#include "settings/Settings.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

static long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A line "NAME: N kB" of a /proc file, in KiB.
static long ProcKiB(const char* file, const char* name) {
    FILE* f = std::fopen(file, "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    const size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, n) == 0) kib = std::atol(line + n);
    std::fclose(f);
    return kib;
}

static long ResidentKiB() {
    return ProcKiB("/proc/self/status", "VmRSS:");
}

int main(int argc, char** argv) {
    RecordMemorySettle();
    BenchDevicesFromEnvironment();
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: read_memory FILE [COMMA-FILE]\n");
        return 2;
    }
    Settings settings{};
    SettingsSetDefaults(settings);
    const long before = ResidentKiB();
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    struct stat st;
    fstat(fd, &st);
    InventoryRecord* first = DatabaseRead(fd, settings.SortKeys).first;
    close(fd);
    const long peak = PeakKiB(), steady = ResidentKiB();
    const double file = static_cast<double>(st.st_size) / 1024.0;
    std::printf("records %d, file %.0f KiB, peak %ld KiB (%.2f x file), steady %ld KiB "
                "(%.2f x file), before the read %ld KiB\n",
                ListCount(first), file, peak, peak / file, steady, steady / file, before);
    std::printf("in large pages: %ld KiB\n", ProcKiB("/proc/self/smaps_rollup", "AnonHugePages:"));
    if (argc == 3) {
        FieldLayout layout{};
        for (int f = 0; f < kFieldIdCount; ++f) layout.position[f] = f + 1;
        if (stat(argv[2], &st) != 0) return 1;
        const double comma = static_cast<double>(st.st_size) / 1024.0;
        ImportFileResult imported =
            ImportFileRead(argv[2], layout, LayoutKind::Comma, settings.SortKeys);
        const long importPeak = PeakKiB(), importSteady = ResidentKiB();
        std::printf("imported %d, file %.0f KiB, peak %ld KiB (%.2f x file), steady %ld KiB "
                    "(%.2f x file), both lists held\n",
                    ListCount(imported.first), comma, importPeak, importPeak / comma, importSteady,
                    importSteady / comma);
        ListFreeAll(first);
        const long alone = ResidentKiB();
        std::printf("the imported list alone: %ld KiB (%.2f x file)\n", alone, alone / comma);
    }
    return 0;
}
