#include "Fill.h"

#include "Bitmap24.h"
#include "ImageControl.h"

#include <QPainter>

void FillImage(ImageControl& control, const QColor& colour)
{
    QPainter painter(&control.canvas());
    painter.fillRect(0, 0, control.width, control.height, colour);
}

void ClearImage(ImageControl& control)
{
    FillImage(control, Qt::white);
}

void FillBitmap(QImage& bitmap, const QColor& colour)
{
    MakeBitmap24(bitmap);
    bitmap.fill(colour);
}

void ClearBitmap(QImage& bitmap)
{
    FillBitmap(bitmap, Qt::white);
}
