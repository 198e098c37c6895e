#include "PictureFile.h"

#include "ExifOrientation.h"
#include "JpegDecoder.h"
#include "WindowsBitmap.h"

#include <new>

PictureFileError::PictureFileError(const QString& fileName, const QString& reason)
    : std::runtime_error(QStringLiteral("Cannot read the picture \"%1\": %2").arg(fileName, reason).toStdString())
{
}

void CheckPictureSize(const QString& fileName, qint64 width, qint64 height)
{
    if (width * height > MaxPicturePixels)
        throw PictureFileError(fileName, QStringLiteral("the picture is %1 x %2 pixels, more than %3 megapixels")
                                             .arg(width)
                                             .arg(height)
                                             .arg(MaxPicturePixels / 1'000'000));
}

namespace {

// A camera's photo as it is meant to be seen, turned by its Exif orientation.
QImage DecodeUprightJpeg(const QString& fileName, QSize minimumSize)
{
    const ExifOrientation orientation = ReadExifOrientation(fileName);
    const QSize stored = SwapsSides(orientation) ? minimumSize.transposed() : minimumSize;
    return TurnUpright(DecodeJpegFile(fileName, stored), orientation);
}

} // namespace

void LoadPictureFile(QImage& bitmap, const QString& fileName, QSize minimumSize)
{
    const bool windowsBitmap = fileName.toLower().contains(QLatin1String(".bmp"));
    try {
        bitmap = windowsBitmap ? ReadWindowsBitmap(fileName) : DecodeUprightJpeg(fileName, minimumSize);
    } catch (const std::bad_alloc&) {
        throw PictureFileError(fileName, QStringLiteral("not enough memory"));
    }
}
