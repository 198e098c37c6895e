#include "ImageControl.h"

#include "Bitmap24.h"
#include "PictureFile.h"
#include "Resize.h"
#include "Rounding.h"

#include <cmath>

QSize PixelsCovering(QSize points, double ratio)
{
    if (ratio == 1.0)
        return points;
    // A hair below a whole pixel is rounding, not a pixel more.
    const auto cover = [ratio](int length) { return int(std::ceil(length * ratio - 1e-6)); };
    return {cover(points.width()), cover(points.height())};
}

QSize ImageControl::pixelSize() const
{
    return PixelsCovering({width, height}, ratio);
}

QImage& ImageControl::canvas()
{
    if (picture.isNull()) {
        const QSize pixels = pixelSize();
        picture = NewBitmap24(pixels.width(), pixels.height(), Qt::white);
        picture.setDevicePixelRatio(ratio);
    }
    return picture;
}

void ShowBitmapInImage(ImageControl& control, const QImage& bitmap)
{
    QImage copy = Bitmap24Copy(bitmap);
    const qint64 width = copy.width();
    const qint64 height = copy.height();
    const QSize pixels = control.pixelSize();
    const qint64 boxWidth = pixels.width();
    const qint64 boxHeight = pixels.height();
    if (width > boxWidth || height > boxHeight) {
        // Compares boxWidth / boxHeight > width / height without dividing.
        if (boxWidth * height > width * boxHeight)
            ResizeBitmap(copy, roundHalfEven(double(boxHeight * width) / double(height)), int(boxHeight));
        else
            ResizeBitmap(copy, int(boxWidth), roundHalfEven(double(boxWidth * height) / double(width)));
    }
    copy.setDevicePixelRatio(control.ratio);
    control.picture = std::move(copy);
}

void LoadPictureIntoImage(ImageControl& control, const QString& fileName)
{
    QImage bitmap;
    LoadPictureFile(bitmap, fileName);
    ShowBitmapInImage(control, bitmap);
}
