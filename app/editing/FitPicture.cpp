#include "FitPicture.h"

#include "Bitmap24.h"
#include "Resize.h"
#include "Rounding.h"

#include <QPainter>

FittedPicture FitPictureIntoFrame(const QImage& source, int frameWidth, int frameHeight)
{
    FittedPicture fitted{NewBitmap24(frameWidth, frameHeight, Qt::white), 1.0, {}};
    QImage copy = Bitmap24Copy(source);
    const qint64 width = copy.width();
    const qint64 height = copy.height();
    if (width > frameWidth || height > frameHeight) {
        // Compares width / height >= frameWidth / frameHeight without dividing.
        if (width * frameHeight >= frameWidth * height)
            ResizeBitmap(copy, frameWidth, roundHalfEven(double(frameWidth * height) / double(width)));
        else
            ResizeBitmap(copy, roundHalfEven(double(frameHeight * width) / double(height)), frameHeight);
        fitted.scale = double(copy.width()) / double(width);
    }
    fitted.offset = QPoint(roundHalfEven((frameWidth - copy.width()) / 2.0),
                           roundHalfEven((frameHeight - copy.height()) / 2.0));
    if (!fitted.bitmap.isNull() && !copy.isNull()) {
        QPainter painter(&fitted.bitmap);
        painter.drawImage(fitted.offset, copy);
    }
    return fitted;
}
