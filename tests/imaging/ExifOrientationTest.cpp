#include "ExifOrientation.h"
#include "PictureFile.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// An APP1 Exif segment whose first directory holds the orientation tag.
QByteArray ExifSegment(uint16_t orientation, bool bigEndian = true)
{
    const auto number = [](uint32_t value, int size, bool bigEndian = true) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes += char(value >> (8 * (bigEndian ? size - 1 - i : i)));
        return bytes;
    };
    const auto tiffNumber = [&](uint32_t value, int size) { return number(value, size, bigEndian); };
    const QByteArray tiff = QByteArray(bigEndian ? "MM" : "II") + tiffNumber(42, 2) + tiffNumber(8, 4)
        + tiffNumber(1, 2) + tiffNumber(0x0112, 2) + tiffNumber(3, 2) + tiffNumber(1, 4)
        + tiffNumber(orientation, 2) + tiffNumber(0, 2) + tiffNumber(0, 4);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    return QByteArray("\xFF\xE1") + number(payload.size() + 2, 2) + payload;
}

QByteArray WithSegment(const QByteArray& jpeg, const QByteArray& segment)
{
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// 32 x 16 stored; quadrants red, green (top) and blue, white (bottom).
QByteArray QuadrantJpeg()
{
    JpegFixture jpeg{.width = 32, .height = 16, .pixel = [](int x, int y) {
                         const bool right = x >= 16, bottom = y >= 8;
                         if (!bottom)
                             return right ? std::array<uchar, 4>{0, 255, 0, 0} : std::array<uchar, 4>{255, 0, 0, 0};
                         return right ? std::array<uchar, 4>{255, 255, 255, 0} : std::array<uchar, 4>{0, 0, 255, 0};
                     }};
    return jpeg.encode();
}

std::array<int, 3> Rounded(std::array<int, 3> bgr)
{
    for (int& c : bgr)
        c = c > 127 ? 255 : 0;
    return bgr;
}

} // namespace

TEST(ExifOrientation, PhotoShowsUprightWhateverItsTag)
{
    const std::array<int, 3> red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0}, white{255, 255, 255};
    struct Case {
        uint16_t tag;
        QSize size;
        std::array<int, 3> topLeft, topRight;
    };
    const Case cases[] = {
        {1, {32, 16}, red, green},  {2, {32, 16}, green, red},  {3, {32, 16}, white, blue},
        {4, {32, 16}, blue, white}, {5, {16, 32}, red, blue},   {6, {16, 32}, blue, red},
        {7, {16, 32}, white, green}, {8, {16, 32}, green, white}, {9, {32, 16}, red, green},
    };
    QTemporaryDir folder;
    const QByteArray jpeg = QuadrantJpeg();
    for (const Case& c : cases) {
        const QString file = folder.filePath(QStringLiteral("photo%1.jpg").arg(c.tag));
        WriteFile(file, WithSegment(jpeg, ExifSegment(c.tag, c.tag % 2 == 0)));
        QImage bitmap;
        LoadPictureFile(bitmap, file);
        ASSERT_EQ(bitmap.size(), c.size) << "orientation " << c.tag;
        EXPECT_EQ(Rounded(Bgr(bitmap, 2, 2)), c.topLeft) << "orientation " << c.tag;
        EXPECT_EQ(Rounded(Bgr(bitmap, bitmap.width() - 3, 2)), c.topRight) << "orientation " << c.tag;
    }
}

TEST(ExifOrientation, ReducedScaleCountsTheTurnedSides)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("turned.jpg");
    WriteFile(file, WithSegment(QuadrantJpeg(), ExifSegment(6)));
    QImage bitmap;
    LoadPictureFile(bitmap, file, QSize(4, 8));
    EXPECT_EQ(bitmap.size(), QSize(4, 8));
}

TEST(ExifOrientation, DamagedSegmentsReadAsUpright)
{
    const QByteArray good = ExifSegment(6);
    QByteArray farDirectory = good;
    farDirectory[4 + 6 + 7] = char(0x7F); // directory offset past the end
    QByteArray hugeCount = good;
    hugeCount[4 + 6 + 8] = char(0xFF);
    hugeCount[4 + 6 + 9] = char(0xFF);
    hugeCount[4 + 6 + 11] = 0x13; // and no orientation tag in it
    QByteArray wrongType = good;
    wrongType[4 + 6 + 13] = 4; // LONG instead of SHORT
    const QByteArray soi("\xFF\xD8");
    const QByteArray cases[] = {
        {},
        "not a jpeg",
        soi,
        soi + good.left(12),
        soi + farDirectory,
        soi + hugeCount,
        soi + wrongType,
        soi + QByteArray("\xFF\xE1\x00\x01", 4),      // length below its own size
        soi + QByteArray("\xFF\xDA\x00\x04", 4) + good, // after the picture data starts
    };
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(ReadExifOrientation(QByteArrayView(bytes)), ExifOrientation::Upright) << bytes.toHex().toStdString();
    EXPECT_EQ(ReadExifOrientation(QByteArrayView(soi + good)), ExifOrientation::QuarterCw);
    EXPECT_EQ(ReadExifOrientation(QByteArrayView(soi + QByteArray("\xFF\xE0\x00\x04xx", 6) + good)),
              ExifOrientation::QuarterCw);
}
