#pragma once

#include <QRect>
#include <Qt>
#include <QString>

class QColor;
class QPainter;

// The parts every window background is made of.
void PaintWindowBase(QPainter& p, int bandHeight, const QString& title);
void PaintCard(QPainter& p, const QRectF& box, const QColor& fill);
void PaintCaption(QPainter& p, const QRect& box, const QString& text,
                  int flags = Qt::AlignCenter);
