/*
 * Paints a made-up portrait from a few colours. RenderPortrait fills the backdrop in pixels, then
 * switches the painter to figure units for the shoulders and the head, which go on from back to
 * front, and last adds noise to the finished pixels. The noise has a fixed seed, so a repeated run
 * draws the same sequence.
 */
#include "SamplePortrait.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// All shapes are laid out on a unit figure 1.0 high and centred at x = 0.
void PaintBackdrop(QPainter& p, QSize size, const QColor& backdrop)
{
    // Runs before the transform is set, so these are pixels, not figure units.
    QRadialGradient light(size.width() * 0.5, size.height() * 0.35,
                          std::max(size.width(), size.height()) * 0.8);
    light.setColorAt(0.0, backdrop.lighter(125));
    light.setColorAt(1.0, backdrop.darker(125));
    p.fillRect(QRect(QPoint(0, 0), size), light);
}

void PaintShoulders(QPainter& p, const PortraitLook& look)
{
    QPainterPath body;
    // The body runs to 1.05, past the picture's lower edge at 1.0, so no gap shows under it.
    body.moveTo(-0.62, 1.05);
    body.cubicTo(-0.60, 0.80, -0.45, 0.72, -0.14, 0.68);
    body.lineTo(0.14, 0.68);
    body.cubicTo(0.45, 0.72, 0.60, 0.80, 0.62, 1.05);
    body.closeSubpath();
    QLinearGradient shade(-0.6, 0, 0.6, 0);
    shade.setColorAt(0.0, look.clothes.darker(140));
    shade.setColorAt(0.5, look.clothes);
    shade.setColorAt(1.0, look.clothes.darker(150));
    p.fillPath(body, shade);

    QPainterPath collar;
    collar.moveTo(-0.12, 0.68);
    collar.lineTo(0.0, 0.82);
    collar.lineTo(0.12, 0.68);
    collar.closeSubpath();
    p.fillPath(collar, QColor(245, 245, 240));
}

void PaintHead(QPainter& p, const PortraitLook& look)
{
    // The neck ends at 0.72, where the collar is still just wider: 0.0857 to either side against
    // 0.085.
    p.fillRect(QRectF(-0.085, 0.50, 0.17, 0.22), look.skin.darker(112));

    if (look.longHair) {
        // Wider than the face, 0.50 against 0.38, and painted before it, so it shows at both
        // sides.
        QPainterPath back;
        back.addRoundedRect(QRectF(-0.25, 0.12, 0.50, 0.58), 0.2, 0.2);
        p.fillPath(back, look.hair.darker(115));
    }

    QRadialGradient face(-0.05, 0.32, 0.28);
    face.setColorAt(0.0, look.skin.lighter(108));
    face.setColorAt(1.0, look.skin.darker(118));
    p.setBrush(face);
    // Pen widths are in figure units too: an outline of width 1 would be as thick as the figure is
    // high.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(-0.19, 0.15, 0.38, 0.48));
    p.drawEllipse(QRectF(-0.22, 0.34, 0.06, 0.10));
    p.drawEllipse(QRectF(0.16, 0.34, 0.06, 0.10));

    QPainterPath hair;
    hair.moveTo(-0.20, 0.36);
    hair.cubicTo(-0.24, 0.08, 0.24, 0.08, 0.20, 0.36);
    hair.cubicTo(0.16, 0.24, 0.02, 0.20, -0.12, 0.24);
    hair.cubicTo(-0.16, 0.26, -0.18, 0.30, -0.20, 0.36);
    p.fillPath(hair, look.hair);

    const QColor feature(45, 35, 30);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QRectF(-0.110, 0.365, 0.070, 0.032));
    p.drawEllipse(QRectF(0.040, 0.365, 0.070, 0.032));
    p.setBrush(feature);
    p.drawEllipse(QRectF(-0.088, 0.368, 0.026, 0.026));
    p.drawEllipse(QRectF(0.062, 0.368, 0.026, 0.026));

    QPen line(feature.lighter(120), 0.010, Qt::SolidLine, Qt::RoundCap);
    p.setPen(line);
    p.drawLine(QPointF(-0.12, 0.345), QPointF(-0.04, 0.340));
    p.drawLine(QPointF(0.04, 0.340), QPointF(0.12, 0.345));
    p.setPen(QPen(look.skin.darker(135), 0.008, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.0, 0.40), QPointF(-0.012, 0.47));
    p.setPen(QPen(QColor(160, 80, 80), 0.012, Qt::SolidLine, Qt::RoundCap));
    QPainterPath mouth;
    mouth.moveTo(-0.05, 0.525);
    mouth.quadTo(0.0, 0.545, 0.05, 0.525);
    // Without this the open curve would be filled with the brush left from the eyes.
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
}

// A little sensor grain, so the picture compresses and resizes like a photograph.
void AddGrain(QImage& image)
{
    QRandomGenerator random(820);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) {
            // Each colour byte moves by -3 to 3 on its own. 254 + 3 gives 257 and is held at 255,
            // where a plain cast would wrap to 1.
            const int value = row[x] + int(random.bounded(7u)) - 3;
            row[x] = uchar(std::clamp(value, 0, 255));
        }
    }
}

} // namespace

QImage RenderPortrait(QSize size, const PortraitLook& look)
{
    QImage image(size, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintBackdrop(p, size, look.backdrop);

    const double figure = size.height() * 0.92;
    // For 1200 x 1600 a unit is 1472 pixels and the origin falls at 600, 128, so y = 1 is the
    // bottom edge. Half the width is then about 0.41 units, which crops the shoulders' 0.62.
    p.translate(size.width() / 2.0, size.height() - figure);
    p.scale(figure, figure);
    PaintShoulders(p, look);
    PaintHead(p, look);
    // The painter has to finish before AddGrain writes to the pixels directly.
    p.end();

    AddGrain(image);
    return image;
}
