/*
 * Draws the program's icon in layers, each over the one before: a clear canvas, a teal tile, a
 * white sheet, then four portraits that PaintPortrait fits to the frames it is given.
 */
#include "InterfacePictures.h"

#include "StudioStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A head and shoulders, as on an ID photo, inside the frame.
void PaintPortrait(QPainter& p, const QRectF& frame)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Studio::Photo);
    p.drawRect(frame);
    const double w = frame.width();
    const double h = frame.height();
    p.setBrush(Studio::Slate);
    p.drawEllipse(QPointF(frame.center().x(), frame.top() + h * 0.40), w * 0.22, h * 0.21);
    // The curve's ends rest on the frame's bottom edge and it peaks at about 0.745 of the height,
    // clear of the head, which ends at 0.61.
    QPainterPath shoulders;
    shoulders.moveTo(frame.left() + w * 0.12, frame.bottom());
    shoulders.cubicTo(frame.left() + w * 0.12, frame.top() + h * 0.66,
                      frame.right() - w * 0.12, frame.top() + h * 0.66,
                      frame.right() - w * 0.12, frame.bottom());
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

} // namespace

QImage ApplicationIcon()
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Studio::Teal);
    p.drawRoundedRect(QRectF(16, 16, 224, 224), 44, 44);

    // A sheet of four ID photos, the program's everyday page.
    const QRectF sheet(52, 40, 152, 176);
    p.setBrush(Studio::Card);
    p.drawRoundedRect(sheet, 8, 8);
    // Steps of 66 and 80 leave gaps of 8 and 10 between frames; the last one ends at 190, 206,
    // inside the sheet's 204, 216.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            PaintPortrait(p, QRectF(66 + column * 66, 56 + row * 80, 58, 70));
    return image;
}
