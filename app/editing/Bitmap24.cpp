#include "Bitmap24.h"

#include <new>

QImage NewBitmap24(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage bitmap(width, height, Bitmap24Format);
    if (bitmap.isNull())
        throw std::bad_alloc();
    return bitmap;
}

QImage NewBitmap24(int width, int height, const QColor& colour)
{
    QImage bitmap = NewBitmap24(width, height);
    bitmap.fill(colour);
    return bitmap;
}

void MakeBitmap24(QImage& bitmap)
{
    if (bitmap.format() == Bitmap24Format || bitmap.isNull())
        return;
    bitmap.convertTo(Bitmap24Format);
    if (bitmap.format() != Bitmap24Format)
        throw std::bad_alloc();
}

QImage Bitmap24Copy(const QImage& bitmap)
{
    QImage copy = bitmap;
    MakeBitmap24(copy);
    return copy;
}
