/*
 * Paints the program's pictures in code: the toolbar buttons, the program icon and the two sizes
 * of the start-up picture. Each public function gets an image, and a painter on it is handed to
 * the drawing helpers, which paint from back to front, so the order of their steps decides what
 * hides what. The button helpers use fixed coordinates on a 24-pixel square and leave their pen,
 * brush and hints set. Mascot draws in units of a hundredth of its box and restores the painter,
 * which lets the icon and the start-up picture share it.
 */
#include "kit/ui/Artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// The button helpers have this size built into their coordinates (Glyph centres on 12, 12), so a
// new value here would not scale them.
constexpr int kButtonSize = 24;

QImage Canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is painted.
    img.fill(Qt::transparent);
    return img;
}

QPen Outline(const QColor& c, qreal width = 1.0) {
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A bold glyph centred in the button, filled with `fill` and outlined.
void Glyph(QPainter& p, const QString& text, const QColor& fill, const QColor& edge) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(23);
    QPainterPath path;
    path.addText(0, 0, font, text);
    // Where contours of a letter overlap, the default odd-even rule would leave a hole. The rule
    // must be set before simplified(), which merges the contours by it.
    path.setFillRule(Qt::WindingFill);
    path = path.simplified(); // one outline, not one per overlapping contour
    QRectF box = path.boundingRect();
    // Centres the drawn outline itself, not the font's line box, so the glyph's ascent and side
    // bearings do not shift it.
    path.translate(12.0 - box.center().x(), 12.0 - box.center().y());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Outline(edge, 1.1));
    p.setBrush(fill);
    p.drawPath(path);
}

void Folder(QPainter& p) {
    const QColor edge(0x80, 0x5c, 0x00);
    p.setRenderHint(QPainter::Antialiasing);
    // Back of the folder with its tab.
    QPainterPath back;
    // Corners lie on half pixels so that a line one pixel wide fills one row or column instead of
    // blurring over two.
    back.moveTo(2.5, 19.5);
    back.lineTo(2.5, 5.5);
    back.lineTo(8.5, 5.5);
    back.lineTo(10.5, 7.5);
    back.lineTo(18.5, 7.5);
    back.lineTo(18.5, 19.5);
    back.closeSubpath();
    p.setPen(Outline(edge));
    p.setBrush(QColor(0xe0, 0xaa, 0x10));
    p.drawPath(back);
    // A sheet of paper peeking out.
    p.setBrush(Qt::white);
    p.setPen(Outline(QColor(0x88, 0x88, 0x88)));
    // The flap painted next starts at y 11.5, so about two pixels of the sheet stay in sight above
    // it.
    p.drawRect(QRectF(5.5, 9.5, 11, 6));
    // The open front flap.
    QPainterPath front;
    front.moveTo(2.5, 19.5);
    front.lineTo(6.5, 11.5);
    front.lineTo(22.5, 11.5);
    front.lineTo(18.5, 19.5);
    front.closeSubpath();
    // Gradient points are in painter coordinates, not relative to the shape: y 11 to 20 spans the
    // flap and has to move with it.
    QLinearGradient g(0, 11, 0, 20);
    g.setColorAt(0, QColor(0xff, 0xe8, 0x60));
    g.setColorAt(1, QColor(0xf4, 0xc4, 0x20));
    p.setPen(Outline(edge));
    p.setBrush(g);
    p.drawPath(front);
}

void Diskette(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    // Body.
    p.setPen(QColor(0x10, 0x18, 0x40));
    p.setBrush(QColor(0x30, 0x48, 0x98));
    // With a one-pixel pen and no antialiasing, drawRect covers one pixel more than its size each
    // way: columns 1 to 17, rows 6 to 22.
    p.drawRect(1, 6, 16, 16);
    // Cut corner.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::transparent);
    // Clear mode makes the two corner pixels transparent again. Painting has to go back to
    // SourceOver afterwards, or the later shapes would erase too.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRect(16, 6, 2, 1);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QColor(0x10, 0x18, 0x40));
    // Closes the dark edge below the pixels just cut away.
    p.drawPoint(16, 7);
    // Metal shutter with its window.
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawRect(5, 6, 8, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x48, 0x98));
    p.drawRect(10, 7, 2, 3);
    // Label.
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.setBrush(Qt::white);
    p.drawRect(4, 14, 10, 7);
    p.setPen(QColor(0xc0, 0x30, 0x30));
    p.drawLine(6, 16, 12, 16);
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    p.drawLine(6, 18, 12, 18);
    // Red curved arrow coming down into the diskette.
    p.setRenderHint(QPainter::Antialiasing);
    // The same curve is stroked twice, dark and 4.2 wide, then red and 2.4 wide, which leaves a
    // dark edge of (4.2 - 2.4) / 2 = 0.9 pixel on each side.
    QPainterPath arc;
    arc.moveTo(21.0, 15.0);
    arc.cubicTo(23.5, 6.0, 18.5, 1.5, 12.5, 3.0);
    p.setPen(QPen(QColor(0x70, 0x00, 0x00), 4.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setPen(QPen(QColor(0xe0, 0x20, 0x10), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    QPolygonF head;
    // The head is painted after the curve to cover its end at 12.5, 3.0. Its upper corner at y
    // -0.5 is cut off by the image's edge.
    head << QPointF(8.0, 3.5) << QPointF(14.0, -0.5) << QPointF(14.0, 7.5);
    p.setPen(Outline(QColor(0x70, 0x00, 0x00)));
    p.setBrush(QColor(0xe0, 0x20, 0x10));
    p.drawPolygon(head);
}

void PlusMinus(QPainter& p, bool plus) {
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor fill = plus ? QColor(0x28, 0x6c, 0xdc) : QColor(0xd8, 0x20, 0x18);
    const QColor light = plus ? QColor(0x90, 0xc0, 0xff) : QColor(0xff, 0x98, 0x88);
    const QColor shade = plus ? QColor(0x18, 0x48, 0xa8) : QColor(0xa0, 0x10, 0x10);
    const QColor edge = plus ? QColor(0x10, 0x2c, 0x70) : QColor(0x68, 0x08, 0x08);
    // Edge colour over both bars, then the fill one pixel inside.
    p.fillRect(3, 9, 18, 6, edge);
    if (plus) p.fillRect(9, 3, 6, 18, edge);
    p.fillRect(4, 10, 16, 4, fill);
    if (plus) p.fillRect(10, 4, 4, 16, fill);
    // Light on the upper and left inner edges, shade on the lower and right ones.
    p.setPen(light);
    if (plus) {
        // Line ends are included, so 4 to 9 and 14 to 19 skip columns 10 to 13, where the upright
        // bar crosses and no edge should show.
        p.drawLine(4, 10, 9, 10);
        p.drawLine(14, 10, 19, 10);
        p.drawLine(10, 4, 13, 4);
        p.drawLine(10, 4, 10, 9);
        p.drawLine(10, 14, 10, 19);
    } else {
        p.drawLine(4, 10, 19, 10);
    }
    p.drawLine(4, 10, 4, 13);
    p.setPen(shade);
    if (plus) {
        // The shade starts one pixel in from the left end, at 5, so the corner pixel keeps the
        // light drawn before.
        p.drawLine(5, 13, 9, 13);
        p.drawLine(14, 13, 19, 13);
        p.drawLine(11, 19, 13, 19);
        p.drawLine(13, 5, 13, 9);
        p.drawLine(13, 14, 13, 18);
    } else {
        p.drawLine(5, 13, 19, 13);
    }
    p.drawLine(19, 11, 19, 13);
}

// A gear wheel with `teeth` teeth.
QPainterPath Gear(QPointF c, qreal outer, qreal inner, int teeth) {
    QPainterPath path;
    // Four points make a tooth: two on the outer radius, then two on the inner. Eight teeth give
    // 32 points, 11.25 degrees apart, and the sides slant because the radius changes between two
    // points.
    const int points = teeth * 4;
    for (int i = 0; i < points; ++i) {
        qreal a = 2 * M_PI * i / points;
        qreal r = (i % 4 < 2) ? outer : inner;
        QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, inner * 0.42, inner * 0.42);
    // The hole is cut out of the path, not painted over, so whatever lies behind the gear shows
    // through it.
    return path.subtracted(hole);
}

void FaceWithGears(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const QColor steelEdge(0x20, 0x28, 0x38);
    p.setPen(Outline(steelEdge));
    p.setBrush(QColor(0x5c, 0x6c, 0x88));
    // The gears come first so that the face, painted later, covers the part of the large one it
    // overlaps.
    p.drawPath(Gear(QPointF(17.5, 6.0), 5.8, 3.9, 8));
    p.setBrush(QColor(0x8c, 0x9c, 0xb8));
    p.drawPath(Gear(QPointF(20.8, 14.6), 3.6, 2.4, 6));
    // The face.
    QRadialGradient g(QPointF(7.5, 12.5), 9);
    g.setColorAt(0, QColor(0xff, 0xf2, 0x70));
    g.setColorAt(1, QColor(0xf0, 0xb8, 0x00));
    p.setPen(Outline(QColor(0x70, 0x50, 0x00)));
    p.setBrush(g);
    p.drawEllipse(QPointF(9.5, 15.0), 7.5, 7.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x18, 0x00));
    p.drawEllipse(QPointF(7.0, 12.8), 1.1, 1.5);
    p.drawEllipse(QPointF(12.0, 12.8), 1.1, 1.5);
    QPainterPath smile;
    smile.moveTo(5.2, 16.2);
    // A quadratic curve goes only halfway to its control point: the mouth's lowest point is 16.2 +
    // (21.5 - 16.2) / 2 = 18.85, not 21.5.
    smile.quadTo(9.5, 21.5, 13.8, 16.2);
    p.setPen(QPen(QColor(0x20, 0x18, 0x00), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
}

void Magnifier(QPainter& p, QPointF c, qreal r, qreal handle, qreal rim) {
    p.setRenderHint(QPainter::Antialiasing);
    // A unit vector pointing down and right, since y grows downwards. With centre 9.5, radius 6.5
    // and handle 9.5 the handle ends at 9.5 + 16 * 0.707 = 20.8, and half its 4.4 pen takes it to
    // about 23, still inside a button.
    QPointF dir(std::sqrt(0.5), std::sqrt(0.5));
    // The handle begins under the rim, which reaches r + rim / 2 and is painted later, so no gap
    // or round cap shows at the join.
    QPointF start = c + dir * (r + rim * 0.3);
    QPointF end = c + dir * (r + handle);
    p.setPen(QPen(QColor(0x20, 0x14, 0x08), rim * 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(start, end);
    p.setPen(QPen(QColor(0x8a, 0x52, 0x20), rim * 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(start + dir * rim * 0.8, end);
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
    g.setColorAt(0, QColor(0xff, 0xff, 0xff));
    g.setColorAt(1, QColor(0x9c, 0xd0, 0xf4));
    p.setPen(QPen(QColor(0x30, 0x34, 0x3c), rim));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff, 220), std::max<qreal>(1.0, rim * 0.5), Qt::SolidLine,
                  Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: this runs from
    // 100 to 170 degrees, the upper left of the lens, where the gradient is lightest.
    p.drawArc(QRectF(c.x() - r * 0.6, c.y() - r * 0.6, r * 1.2, r * 1.2), 100 * 16, 70 * 16);
}

void Arrow(QPainter& p, bool up, const QColor& fill, const QColor& edge) {
    p.setRenderHint(QPainter::Antialiasing);
    // Shaft x 17..20, head 13.5..23.5.
    QPolygonF shape;
    // The two shapes mirror each other about y 12, so each y in one is 24 less that y in the other
    // (1.5 and 22.5, 8.5 and 15.5). Change them together.
    if (up)
        shape << QPointF(18.5, 1.5) << QPointF(23.5, 8.5) << QPointF(20.5, 8.5)
              << QPointF(20.5, 21.5) << QPointF(16.5, 21.5) << QPointF(16.5, 8.5)
              << QPointF(13.5, 8.5);
    else
        shape << QPointF(18.5, 22.5) << QPointF(23.5, 15.5) << QPointF(20.5, 15.5)
              << QPointF(20.5, 2.5) << QPointF(16.5, 2.5) << QPointF(16.5, 15.5)
              << QPointF(13.5, 15.5);
    p.setPen(Outline(edge));
    p.setBrush(fill);
    p.drawPolygon(shape);
}

void Eye(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath lids;
    lids.moveTo(1.0, 12.0);
    lids.quadTo(12.0, 1.0, 23.0, 12.0);
    lids.quadTo(12.0, 23.0, 1.0, 12.0);
    p.setPen(Outline(QColor(0x20, 0x20, 0x28), 1.4));
    p.setBrush(Qt::white);
    p.drawPath(lids);
    p.save();
    // The outer edge of the iris outline reaches 12 - 5.2 - 0.5 = 6.3, just above the lid's peak
    // at 6.5. The clip keeps it from painting over the lid.
    p.setClipPath(lids);
    QRadialGradient iris(QPointF(12, 12), 5.5);
    iris.setColorAt(0, QColor(0x50, 0xa8, 0xf0));
    iris.setColorAt(1, QColor(0x10, 0x48, 0xa0));
    p.setPen(Outline(QColor(0x0c, 0x28, 0x60)));
    p.setBrush(iris);
    p.drawEllipse(QPointF(12, 12), 5.2, 5.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x08, 0x08, 0x10));
    p.drawEllipse(QPointF(12, 12), 2.3, 2.3);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(10.2, 10.2), 1.2, 1.2);
    // Drops the clip; the lashes lie outside the lids and would otherwise not appear.
    p.restore();
    // Lashes on the upper lid.
    p.setPen(QPen(QColor(0x20, 0x20, 0x28), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.0, 7.4), QPointF(4.8, 5.6));
    p.drawLine(QPointF(12.0, 6.5), QPointF(12.0, 4.3));
    p.drawLine(QPointF(18.0, 7.4), QPointF(19.2, 5.6));
}

void Printer(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    // Paper going in at the top.
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.setBrush(Qt::white);
    // The sheet runs down to row 10 and the body starts at row 9, so the body hides its lower edge
    // and the paper seems to go in.
    p.drawRect(6, 2, 11, 8);
    // Body.
    QLinearGradient g(0, 9, 0, 19);
    g.setColorAt(0, QColor(0xe4, 0xe4, 0xe4));
    g.setColorAt(1, QColor(0x98, 0x98, 0x98));
    p.setPen(QColor(0x38, 0x38, 0x38));
    p.setBrush(g);
    p.drawRect(1, 9, 21, 9);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.drawLine(4, 12, 19, 12);
    // Paper coming out with printed lines.
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.setBrush(Qt::white);
    // Painted after the body, and reaching below it to row 22, so that this sheet hangs out in
    // front.
    p.drawRect(5, 15, 13, 7);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawLine(7, 17, 15, 17);
    p.drawLine(7, 19, 13, 19);
    // Power light.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0xd0, 0x30));
    p.drawRect(19, 14, 2, 2);
}

void Clipboard(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    // Board.
    p.setPen(QColor(0x50, 0x2c, 0x08));
    p.setBrush(QColor(0xb8, 0x78, 0x30));
    p.drawRect(3, 3, 17, 20);
    // Paper.
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.setBrush(Qt::white);
    p.drawRect(5, 6, 13, 15);
    p.setPen(QColor(0x30, 0x40, 0x80));
    for (int y : {10, 13, 16}) p.drawLine(7, y, 16, y);
    p.drawLine(7, 19, 12, 19);
    // Metal clip.
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(QColor(0xc8, 0xc8, 0xd0));
    // The clip comes last because it overlaps the top edges of both the board and the paper.
    p.drawRect(7, 1, 9, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRect(10, 2, 3, 2);
}

// The mascot: a little house with a friendly face, drawn into `box` (any size). Below 40
// pixels the details that would only blur are left out and the lines are kept a pixel wide.
void Mascot(QPainter& p, const QRectF& box) {
    // Only the width decides. With the icon's margins, sizes 16, 24 and 32 get the simple form,
    // and 48 (45.1 wide) gets the full one.
    const bool small = box.width() < 40;
    // The box must have a width above zero, since it is divided by here.
    const qreal pixel = 100.0 / box.width(); // one device pixel in drawing units
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x4a, 0x2c, 0x18);
    // In a box 15 pixels wide a pixel is about 6.7 units, so the line is 7.3 units, or 1.1 pixels.
    // From a width of about 35 the plain 3.2 takes over.
    const qreal line = std::max(3.2, 1.1 * pixel);
    if (!small) {
        // Ground shadow and a puff of smoke.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawEllipse(QPointF(50, 94), 40, 5);
        p.setPen(QPen(QColor(0xb0, 0xb8, 0xc8), 2.4));
        p.setBrush(QColor(0xee, 0xf1, 0xf6));
        p.drawEllipse(QPointF(77, 9), 5, 4);
        p.drawEllipse(QPointF(85, 4), 3.5, 3);
    }
    // Chimney behind the roof.
    p.setPen(QPen(ink, line, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(QColor(0xa8, 0x4a, 0x30));
    p.drawRect(QRectF(67, 15, 11, 22));
    // Walls.
    QLinearGradient wall(0, 42, 0, 92);
    wall.setColorAt(0, QColor(0xff, 0xf8, 0xe6));
    wall.setColorAt(1, QColor(0xf6, 0xe2, 0xb8));
    p.setBrush(wall);
    // The walls start at y 42, above the roof's lower edge at 52, so the roof covers their top
    // corners and the foot of the chimney.
    p.drawRoundedRect(QRectF(18, 42, 64, 49), 5, 5);
    // Roof.
    QPainterPath roof;
    roof.moveTo(8, 48);
    roof.lineTo(50, 10);
    roof.lineTo(92, 48);
    roof.quadTo(93, 52, 88, 52);
    roof.lineTo(12, 52);
    roof.quadTo(7, 52, 8, 48);
    QLinearGradient tiles(0, 10, 0, 52);
    tiles.setColorAt(0, QColor(0xf0, 0x60, 0x48));
    tiles.setColorAt(1, QColor(0xc8, 0x30, 0x28));
    p.setBrush(tiles);
    p.drawPath(roof);
    if (small) {
        // Eyes as plain dots.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x10, 0x30));
        // The dots keep a radius of at least 1.1 pixels. The fixed 4.5 units apply once the box is
        // wider than about 24 pixels.
        const qreal r = std::max(4.5, 1.1 * pixel);
        p.drawEllipse(QPointF(37, 64), r, r * 1.15);
        p.drawEllipse(QPointF(63, 64), r, r * 1.15);
    } else {
        // Attic window and eyes.
        p.setBrush(QColor(0xff, 0xe0, 0x80));
        p.drawEllipse(QPointF(50, 35), 6, 6);
        for (qreal x : {36.0, 64.0}) {
            p.setPen(QPen(ink, line * 0.8));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(x, 64), 8.5, 9.5);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1a, 0x50, 0xa0));
            // Both eyes shift the same way, not mirrored, so they look in one direction. The
            // highlight goes on last, over the iris and pupil.
            p.drawEllipse(QPointF(x + 1.5, 65), 4.6, 5.2);
            p.setBrush(QColor(0x10, 0x10, 0x18));
            p.drawEllipse(QPointF(x + 1.8, 65.4), 2.4, 2.8);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(x - 0.2, 62.6), 1.5, 1.5);
        }
        // Cheeks.
        p.setBrush(QColor(0xff, 0x80, 0x90, 120));
        p.drawEllipse(QPointF(26, 77), 4.5, 3);
        p.drawEllipse(QPointF(74, 77), 4.5, 3);
    }
    QPainterPath smile;
    smile.moveTo(38, 78);
    smile.quadTo(50, 89, 62, 78);
    p.setPen(QPen(ink, line, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
    // Picture goes on painting in image pixels after this, so the scale and offset must not
    // remain.
    p.restore();
}

// The start-up picture at any size of the 385 x 258 shape.
QImage Picture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The scale comes from the width alone, so `h` has to keep the shape or the lower parts end up
    // misplaced.
    const qreal s = w / 385.0;
    QPainter p(&img);
    // Frame: dark blue at the outer edge shading to white inside.
    const int frame = std::max(6, static_cast<int>(std::lround(18 * s)));
    const QColor dark(0x0c, 0x24, 0x78);
    for (int i = 0; i < frame; ++i) {
        qreal t = static_cast<qreal>(i) / frame;
        // Squaring keeps the outer rings dark for longer: halfway in, t is 0.25 and red is 12 +
        // 243 * 0.25, cut to 72.
        t = t * t;
        QColor c(static_cast<int>(dark.red() + (255 - dark.red()) * t),
                 static_cast<int>(dark.green() + (255 - dark.green()) * t),
                 static_cast<int>(dark.blue() + (255 - dark.blue()) * t));
        p.setPen(c);
        p.setBrush(Qt::NoBrush);
        // The outline covers one pixel more than the given size, so without the "- 1" the right
        // and bottom sides of the first ring would fall outside the image.
        p.drawRect(i, i, w - 1 - 2 * i, h - 1 - 2 * i);
    }
    // Mascot.
    const qreal mascot = 118 * s;
    Mascot(p, QRectF((w - mascot) / 2.0, 22 * s, mascot, mascot));
    // Product name in large pink letters.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(static_cast<int>(std::lround(50 * s)));
    QPainterPath name;
    name.addText(0, 0, title, QStringLiteral("Tavimo/2"));
    QRectF nb = name.boundingRect();
    // Places the lowest point of the letters, not their baseline, at 196 * s.
    name.translate(w / 2.0 - nb.center().x(), 196 * s - nb.bottom());
    p.setPen(QPen(QColor(0x90, 0x10, 0x50), 2.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf0, 0x48, 0x98));
    p.drawPath(name);
    p.setPen(Qt::NoPen);
    // The second pass, without a pen, covers the inner half of the outline, so the letters keep
    // their full weight and only 1.1 * s of dark edge shows outside them.
    p.drawPath(name);
    // One line of small notice text.
    QFont small(QStringLiteral("DejaVu Sans"));
    // The lower limit matters for the small picture: 11 * 0.644 rounds to 7 and is raised to 8.
    small.setPixelSize(std::max(8, static_cast<int>(std::lround(11 * s))));
    p.setFont(small);
    p.setPen(Qt::black);
    QRectF noticeBox(frame, 208 * s, w - 2.0 * frame, 20 * s);
    p.drawText(noticeBox, Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Household inventory  \u00b7  Version 1.0"));
    return img;
}

} // namespace

QPixmap ArtworkToolBarPicture(int bitmapId) {
    // An id out of range gives a null pixmap. The switch has a case for each id in the range; one
    // let in here without a case would give a blank button.
    if (bitmapId < 1101 || bitmapId > 1113) return {};
    QImage img = Canvas(kButtonSize, kButtonSize);
    QPainter p(&img);
    switch (bitmapId) {
    case 1101:
        Folder(p);
        break;
    case 1102:
        Diskette(p);
        break;
    case 1103:
        PlusMinus(p, true);
        break;
    case 1104:
        PlusMinus(p, false);
        break;
    case 1105:
        FaceWithGears(p);
        break;
    case 1106:
        Magnifier(p, QPointF(9.5, 9.5), 6.5, 9.5, 2.0);
        break;
    case 1107:
        Magnifier(p, QPointF(7.0, 10.0), 4.6, 7.0, 1.6);
        // The arrow is painted over the small magnifier, whose handle reaches into the arrow's
        // half of the button.
        Arrow(p, true, QColor(0xe0, 0x20, 0x10), QColor(0x70, 0x00, 0x00));
        break;
    case 1108:
        Magnifier(p, QPointF(7.0, 10.0), 4.6, 7.0, 1.6);
        Arrow(p, false, QColor(0x20, 0xb0, 0x30), QColor(0x08, 0x50, 0x10));
        break;
    case 1109:
        Eye(p);
        break;
    case 1110:
        Printer(p);
        break;
    case 1111:
        Clipboard(p);
        break;
    case 1112:
        Glyph(p, QStringLiteral("$"), QColor(0x22, 0xb8, 0x3a), QColor(0x0a, 0x58, 0x18));
        break;
    case 1113:
        Glyph(p, QStringLiteral("?"), QColor(0xe0, 0x28, 0xc8), QColor(0x60, 0x00, 0x58));
        break;
    }
    // The painter has to finish with the image before it is converted.
    p.end();
    return QPixmap::fromImage(img);
}

QImage ArtworkProgramIconImage(int size) {
    QImage img = Canvas(size, size);
    QPainter p(&img);
    // A little margin keeps the drawing off the edges at every size.
    const qreal margin = size * 0.03;
    Mascot(p, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    return img;
}

QIcon ArtworkProgramIcon() {
    QIcon icon;
    // Each size is drawn afresh instead of scaled from one picture, so Mascot can fit its line
    // widths and details to it.
    for (int s : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(ArtworkProgramIconImage(s)));
    return icon;
}

QImage ArtworkSplashPicture() {
    return Picture(385, 258);
}

QImage ArtworkProductPicture() {
    // The scale is 248 / 385 = 0.644, for which the exact height would be 166.2; the picture is
    // about a pixel shorter, all of it taken from below the notice.
    return Picture(248, 165);
}
