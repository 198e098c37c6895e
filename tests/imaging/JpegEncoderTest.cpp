#include "JpegEncoder.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Colours that differ in every channel, and alpha that differs too: odd
// widths give padded rows in the three-byte layouts.
QImage Pattern(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgba(x * 7 % 256, y * 11 % 256, (x * y) % 256, (x + y) * 13 % 256));
    return picture;
}

// Every layout gives the very bytes its RGB888 copy gives, whether libjpeg
// reads its rows as they are or after a copy.
TEST(JpegEncoder, EveryLayoutEncodesAsItsRgbCopy)
{
    const QImage::Format formats[] = {QImage::Format_BGR888, QImage::Format_RGB32, QImage::Format_ARGB32,
                                      QImage::Format_ARGB32_Premultiplied, QImage::Format_Grayscale8,
                                      QImage::Format_RGB888};
    for (const QSize size : {QSize(37, 23), QSize(64, 48)}) {
        for (const QImage::Format format : formats) {
            const QImage picture = Pattern(size.width(), size.height()).convertToFormat(format);
            const QByteArray expected = EncodeJpeg(picture.convertToFormat(QImage::Format_RGB888), 85, "icc");
            EXPECT_EQ(EncodeJpeg(picture, 85, "icc"), expected) << format << " " << size.width();
        }
    }
}

TEST(JpegEncoder, AnEmptyPictureIsRefused)
{
    EXPECT_THROW((void)EncodeJpeg(QImage()), std::runtime_error);
}

} // namespace
