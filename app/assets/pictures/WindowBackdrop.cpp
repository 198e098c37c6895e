/*
 * Paints the layers of a window background: the base first, then cards and captions over it. The
 * pen, brush and font a function sets stay set on the painter.
 */
#include "WindowBackdrop.h"

#include "StudioStyle.h"

#include <QPainter>

void PaintWindowBase(QPainter& p, int bandHeight, const QString& title)
{
    QLinearGradient wash(0, 0, 0, 600);
    wash.setColorAt(0.0, Studio::Mist);
    wash.setColorAt(1.0, Studio::Haze);
    p.fillRect(0, 0, 800, 600, wash);
    p.fillRect(0, 0, 800, bandHeight, Studio::Ink);
    p.setPen(Qt::white);
    p.setFont(Studio::Font(16, true));
    // The title keeps to the top 40 points even when the band is higher, as with the editor's 78.
    p.drawText(QRect(18, 0, 400, 40), Qt::AlignVCenter | Qt::AlignLeft, title);
}

void PaintCard(QPainter& p, const QRectF& box, const QColor& fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 18));
    // The shadow lies two points lower, so the card painted over it leaves only a thin rim.
    p.drawRoundedRect(box.translated(0, 2), 8, 8);
    p.setPen(QPen(Studio::Line, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 8, 8);
}

void PaintCaption(QPainter& p, const QRect& box, const QString& text, int flags)
{
    p.setPen(Studio::Muted);
    p.setFont(Studio::Font(12));
    p.drawText(box, flags, text);
}
