#include "ImageControl.h"

#include "Bitmap24.h"
#include "PictureFile.h"
#include "Resize.h"
#include "Rounding.h"

QImage& ImageControl::canvas()
{
    if (picture.isNull())
        picture = NewBitmap24(width, height, Qt::white);
    return picture;
}

void ShowBitmapInImage(ImageControl& control, const QImage& bitmap)
{
    QImage copy = Bitmap24Copy(bitmap);
    const qint64 width = copy.width();
    const qint64 height = copy.height();
    if (width > control.width || height > control.height) {
        // Compares control.width / control.height > width / height without dividing.
        if (control.width * height > width * control.height)
            ResizeBitmap(copy, roundHalfEven(double(control.height * width) / double(height)), control.height);
        else
            ResizeBitmap(copy, control.width, roundHalfEven(double(control.width * height) / double(width)));
    }
    control.picture = std::move(copy);
}

void LoadPictureIntoImage(ImageControl& control, const QString& fileName)
{
    QImage bitmap;
    LoadPictureFile(bitmap, fileName);
    ShowBitmapInImage(control, bitmap);
}
