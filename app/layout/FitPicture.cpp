#include "FitPicture.h"

#include "Bitmap24.h"
#include "Resize.h"
#include "Rounding.h"

#include <QPainter>

QSize FittedSize(QSize photo, QSize frame)
{
    const qint64 width = photo.width();
    const qint64 height = photo.height();
    const qint64 frameWidth = frame.width();
    const qint64 frameHeight = frame.height();
    if (width <= frameWidth && height <= frameHeight)
        return photo;
    // Compares width / height >= frameWidth / frameHeight without dividing.
    if (width * frameHeight >= frameWidth * height)
        return {frame.width(), roundHalfEven(double(frameWidth * height) / double(width))};
    return {roundHalfEven(double(frameHeight * width) / double(height)), frame.height()};
}

FittedPicture FitPictureIntoFrame(const QImage& source, int frameWidth, int frameHeight)
{
    FittedPicture fitted{NewBitmap24(frameWidth, frameHeight, Qt::white), 1.0, {}};
    QImage copy = Bitmap24Copy(source);
    const QSize size = FittedSize(copy.size(), QSize(frameWidth, frameHeight));
    if (size != copy.size()) {
        fitted.scale = double(size.width()) / double(copy.width());
        ResizeBitmap(copy, size.width(), size.height());
    }
    fitted.offset = QPoint(roundHalfEven((frameWidth - copy.width()) / 2.0),
                           roundHalfEven((frameHeight - copy.height()) / 2.0));
    if (!fitted.bitmap.isNull() && !copy.isNull()) {
        QPainter painter(&fitted.bitmap);
        painter.drawImage(fitted.offset, copy);
    }
    return fitted;
}
