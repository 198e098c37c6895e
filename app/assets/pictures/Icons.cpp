/*
 * Turns an icon name into line art. PaintIcon maps a 24 x 24 grid onto the caller's box, asks
 * Shape for the outline and strokes it with one round pen. Shape paints the solid halves of two
 * icons itself, so it relies on the grid already being set on the painter.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Icons are drawn on a 24 x 24 grid and scaled into the box.
void Arrowhead(QPainterPath& path, QPointF tip, QPointF back1, QPointF back2)
{
    // Starts its own subpath, so it does not join the stroke before it, and leaves the path at
    // back2; a caller that draws on must call moveTo first, as Save does.
    path.moveTo(back1);
    path.lineTo(tip);
    path.lineTo(back2);
}

// Returns lines to be stroked, not filled, so subpaths may be open or overlap. An icon without a
// case here gives an empty path.
QPainterPath Shape(Icon icon, QPainter& p, const QColor& colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Photos:
        path.addRoundedRect(3, 5, 18, 14, 2, 2);
        path.moveTo(5, 17);
        path.lineTo(10, 11);
        path.lineTo(13, 14);
        path.lineTo(15, 12);
        path.lineTo(19, 17);
        path.addEllipse(QPointF(16, 9), 1.5, 1.5);
        break;
    case Icon::Templates:
        path.addRoundedRect(3, 3, 8, 8, 1, 1);
        path.addRoundedRect(13, 3, 8, 8, 1, 1);
        path.addRoundedRect(3, 13, 8, 8, 1, 1);
        path.addRoundedRect(13, 13, 8, 8, 1, 1);
        break;
    case Icon::Preview:
        path.moveTo(2, 12);
        path.quadTo(12, 2, 22, 12);
        path.quadTo(12, 22, 2, 12);
        path.addEllipse(QPointF(12, 12), 3.5, 3.5);
        break;
    case Icon::Print:
        path.addRect(7, 3, 10, 5);
        path.addRoundedRect(3, 8, 18, 9, 2, 2);
        path.addRect(7, 14, 10, 7);
        path.moveTo(9, 17);
        path.lineTo(15, 17);
        break;
    case Icon::Save:
        path.moveTo(12, 3);
        path.lineTo(12, 15);
        Arrowhead(path, {12, 15}, {7, 10}, {17, 10});
        path.moveTo(4, 15);
        path.lineTo(4, 20);
        path.lineTo(20, 20);
        path.lineTo(20, 15);
        break;
    case Icon::Minimize:
        path.moveTo(6, 16);
        path.lineTo(18, 16);
        break;
    case Icon::Close:
        path.moveTo(7, 7);
        path.lineTo(17, 17);
        path.moveTo(17, 7);
        path.lineTo(7, 17);
        break;
    case Icon::Up:
        Arrowhead(path, {12, 8}, {6, 15}, {18, 15});
        break;
    case Icon::Down:
        Arrowhead(path, {12, 16}, {6, 9}, {18, 9});
        break;
    case Icon::Contrast: {
        path.addEllipse(QPointF(12, 12), 8, 8);
        QPainterPath half;
        half.moveTo(12, 4);
        // Angles run counter-clockwise from three o'clock, so 90 with a sweep of 180 goes from the
        // top over the left to the bottom: the left half is filled.
        half.arcTo(4, 4, 16, 16, 90, 180);
        half.closeSubpath();
        p.fillPath(half, colour);
        break;
    }
    case Icon::Brightness:
        path.addEllipse(QPointF(12, 12), 4, 4);
        for (int ray = 0; ray < 8; ++ray) {
            // A point is turned first and moved to the centre last. Ray 2, at 90 degrees, runs
            // from 19, 12 to 22, 12.
            QTransform turn;
            turn.translate(12, 12);
            turn.rotate(ray * 45);
            path.moveTo(turn.map(QPointF(0, -7)));
            path.lineTo(turn.map(QPointF(0, -10)));
        }
        break;
    case Icon::Colour:
        path.addEllipse(QPointF(12, 9), 5, 5);
        path.addEllipse(QPointF(9, 15), 5, 5);
        path.addEllipse(QPointF(15, 15), 5, 5);
        break;
    case Icon::BlackWhite:
        path.addRoundedRect(4, 4, 16, 16, 2, 2);
        p.fillRect(QRectF(4, 4, 8, 16), colour);
        break;
    case Icon::Zoom:
        path.addEllipse(QPointF(10, 10), 6, 6);
        path.moveTo(14.5, 14.5);
        path.lineTo(20, 20);
        path.moveTo(7, 10);
        path.lineTo(13, 10);
        path.moveTo(10, 7);
        path.lineTo(10, 13);
        break;
    case Icon::Rotate:
        path.moveTo(19, 12);
        // Three quarters of a circle, from 19, 12 over the top to 12, 19; the arrowhead at its
        // start points down into the open quarter.
        path.arcTo(5, 5, 14, 14, 0, 270);
        Arrowhead(path, {19, 12}, {16, 8}, {22, 8});
        break;
    case Icon::Text:
        path.moveTo(5, 5);
        path.lineTo(19, 5);
        path.moveTo(12, 5);
        path.lineTo(12, 20);
        path.moveTo(9, 20);
        path.lineTo(15, 20);
        break;
    case Icon::Undo:
        path.moveTo(6, 9);
        path.lineTo(15, 9);
        // The arc starts at 15, 9, where the line ended, and the negative sweep takes it clockwise
        // to 15, 19. Redo mirrors this about x = 12 with a positive sweep.
        path.arcTo(10, 9, 10, 10, 90, -180);
        path.lineTo(8, 19);
        Arrowhead(path, {6, 9}, {10, 5}, {10, 13});
        break;
    case Icon::Redo:
        path.moveTo(18, 9);
        path.lineTo(9, 9);
        path.arcTo(4, 9, 10, 10, 90, 180);
        path.lineTo(16, 19);
        Arrowhead(path, {18, 9}, {14, 5}, {14, 13});
        break;
    }
    return path;
}

} // namespace

void PaintIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& colour)
{
    // The caller's transform, pen and brush come back at restore().
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    const QPainterPath path = Shape(icon, p, colour);
    // The pen scales with the grid: 1.8 becomes 1.5 points in a 20-point box.
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}
