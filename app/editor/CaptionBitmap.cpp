#include "CaptionBitmap.h"

#include "Bitmap24.h"

#include <QFontMetrics>
#include <QPainter>

QImage MakeCaptionBitmap(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QImage caption = NewBitmap24(metrics.horizontalAdvance(QLatin1Char('0') + text),
                                 metrics.height(), Qt::white);
    QPainter painter(&caption);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(0, metrics.ascent()), text);
    return caption;
}
