/*
 * Builds the program's pictures as plain canvases of fixed or requested size, transparent for tool
 * bar and icon, white for the dialog pictures.
 */
#include "app/Artwork.h"

QPixmap ArtworkToolBarPicture(int bitmapId) {
    // Thirteen ids pass, kToolBarPictureFirst through 1113, one per tool bar button; others give a
    // null pixmap.
    if (bitmapId < 1101 || bitmapId > 1113) return {};
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    return p;
}

QImage ArtworkProgramIconImage(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QIcon ArtworkProgramIcon() {
    QIcon icon;
    for (int s : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(ArtworkProgramIconImage(s)));
    return icon;
}

QImage ArtworkSplashPicture() {
    QImage img(385, 258, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

QImage ArtworkProductPicture() {
    QImage img(248, 165, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
