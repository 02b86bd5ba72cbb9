// Peak memory of reading one database file: read_memory FILE
// Prints the records read, the pool's blocks and the growth of the peak resident size.
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"
#include "settings/Settings.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

static long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_memory FILE\n");
        return 2;
    }
    Settings settings{};
    SettingsSetDefaults(settings);
    long before = PeakKiB();
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    InventoryRecord* first = DatabaseRead(fd, settings.SortKeys).first;
    close(fd);
    long after = PeakKiB();
    double pool = static_cast<double>(RecordPoolBlockCount()) * kPoolBlockSize / 1024.0;
    std::printf("records %d, pool blocks %zu (%.0f KiB), peak growth %ld KiB, ratio %.3f\n",
                ListCount(first), RecordPoolBlockCount(), pool, after - before,
                static_cast<double>(after - before) / pool);
    return 0;
}
