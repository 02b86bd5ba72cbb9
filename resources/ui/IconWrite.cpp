// Writes the program icon as PNG files: IconWrite <folder> <size>...
// Each file is named tavimo-<size>.png.
#include "kit/ui/Artwork.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    // Qt takes its own options, such as -platform, out of argc and argv here, so the count below
    // sees only the folder and the sizes.
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s folder size...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        // Sizes are checked one at a time as the loop reaches them: "16 4" writes tavimo-16.png,
        // then stops at 4 with status 2.
        int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
            return 2;
        }
        const QString path = folder + QStringLiteral("/tavimo-%1.png").arg(size);
        if (!ArtworkProgramIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
            return 1;
        }
    }
    return 0;
}
