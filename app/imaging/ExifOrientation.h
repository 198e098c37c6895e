#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// How a camera says its picture is stored, the Exif orientation tag (1 to 8):
// 1 as shown, 3 turned half round, 6 and 8 turned a quarter, the others mirrored.
enum class ExifOrientation { Upright = 1, Mirrored, HalfTurn, Flipped, Transposed, QuarterCw, Transversed, QuarterCcw };

// The orientation in the first APP1 Exif segment of a JPEG file's start;
// Upright when there is none or it cannot be read.
[[nodiscard]] ExifOrientation ReadExifOrientation(QByteArrayView jpegStart);
[[nodiscard]] ExifOrientation ReadExifOrientation(const QString& fileName);

// Whether the picture as stored has width and height swapped.
[[nodiscard]] inline bool SwapsSides(ExifOrientation orientation)
{
    return orientation >= ExifOrientation::Transposed;
}

// The stored picture turned and mirrored so that it shows upright; 24-bit stays 24-bit.
[[nodiscard]] QImage TurnUpright(QImage stored, ExifOrientation orientation);
