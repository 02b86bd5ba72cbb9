// The program's pictures, drawn with QPainter: tool-bar buttons, the program icon, the
// splash picture and the smaller picture of the Product Information dialog.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// Tool-bar button picture 1101..1113, 24x24; a null pixmap for other ids.
QPixmap ArtworkToolBarPicture(int bitmapId);
// The program icon at 16..256 pixels.
QIcon ArtworkProgramIcon();
// The program icon drawn at one size (square).
QImage ArtworkProgramIconImage(int size);
// The start-up picture, 385x258.
QImage ArtworkSplashPicture();
// The picture of the Product Information dialog, 248x165.
QImage ArtworkProductPicture();
