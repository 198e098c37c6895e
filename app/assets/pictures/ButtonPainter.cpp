/*
 * Cuts out the piece of backdrop a button will cover and paints the button on it, so rounded
 * corners and bare icons keep the window's own colours around them. The kind picks the layout, and
 * the disabled form goes through the same painting with a grey fill.
 */
#include "ButtonPainter.h"

#include "StudioStyle.h"

#include <QPainter>

namespace {

void PaintFace(QPainter& p, const QRectF& box, const QColor& fill, double radius)
{
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0.0, fill.lighter(112));
    shade.setColorAt(1.0, fill);
    p.setPen(QPen(fill.darker(125), 1));
    p.setBrush(shade);
    // Half a point inwards keeps the one-point outline, which straddles its path, wholly inside
    // the picture.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void PaintLabel(QPainter& p, const QRectF& box, const QString& label, int pixels)
{
    p.setPen(Qt::white);
    p.setFont(Studio::Font(pixels));
    p.drawText(box, Qt::AlignCenter, label);
}

} // namespace

QImage PaintButton(const QImage& backdrop, QPoint place, const ButtonLook& look)
{
    const double scale = backdrop.devicePixelRatio();
    // copy() counts in pixels, place and size in points: at scale 2 a 96 x 56 button at 688, 80 is
    // cut as 192 x 112 at 1376, 160. Setting the ratio lets the painter work in points again.
    QImage image = backdrop.copy(QRect(place * scale, look.size * scale));
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), look.size);
    switch (look.kind) {
    case ButtonKind::Column:
        PaintFace(p, box, look.fill, 6);
        PaintIcon(p, look.icon, QRectF(box.center().x() - 12, 6, 24, 24), Qt::white);
        PaintLabel(p, QRectF(0, 31, box.width(), 20), look.label, 14);
        break;
    case ButtonKind::Tool:
        PaintFace(p, box, look.fill, 6);
        PaintIcon(p, look.icon, QRectF(box.center().x() - 13, 5, 26, 26), Qt::white);
        PaintLabel(p, QRectF(0, 35, box.width(), 18), look.label, 12);
        break;
    case ButtonKind::Text:
        PaintFace(p, box, look.fill, 5);
        PaintLabel(p, box, look.label, 14);
        break;
    case ButtonKind::Round: {
        // The shorter side sets the circle, so a 29 x 27 button gets a centred 27-point one, not
        // an ellipse.
        const double side = std::min(box.width(), box.height());
        const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        p.setPen(Qt::NoPen);
        p.setBrush(look.fill);
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        PaintIcon(p, look.icon, circle.adjusted(4, 4, -4, -4), Qt::white);
        break;
    }
    case ButtonKind::Bare:
        PaintIcon(p, look.icon, box.adjusted(3, 3, -3, -3), look.fill);
        break;
    }
    return image;
}

QImage PaintDisabledButton(const QImage& backdrop, QPoint place, ButtonLook look)
{
    // look is a copy, so the caller's own look keeps its colour.
    look.fill = QColor(176, 184, 192);
    return PaintButton(backdrop, place, look);
}
