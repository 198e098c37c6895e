#include "DigitalPhoto.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

namespace {

// A picture with detail at every scale, so the file grows with the quality.
QImage Detailed()
{
    return ZonePlate(500, 700).convertToFormat(QImage::Format_BGR888);
}

QSize JpegSize(const QByteArray& jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    return QImageReader(&buffer, "jpeg").size();
}

} // namespace

TEST(DigitalPhoto, TakesTheHighestQualityInsideTheWindow)
{
    const QSize size(354, 472);
    const DigitalPhoto free = EncodeDigitalPhoto(Detailed(), {size});
    EXPECT_EQ(free.quality, 90);
    EXPECT_EQ(JpegSize(free.jpeg), size);

    // A window 2 % wide whose top is the file at quality 90: the bisection lands on 90.
    const qint64 high = free.jpeg.size(), low = high - high / 50;
    const DigitalPhoto tight = EncodeDigitalPhoto(Detailed(), {size, low, high});
    EXPECT_TRUE(tight.fits);
    EXPECT_EQ(tight.quality, 90);
    EXPECT_EQ(tight.jpeg, free.jpeg);
    // One byte less, and 90 no longer fits.
    const DigitalPhoto below = EncodeDigitalPhoto(Detailed(), {size, std::nullopt, high - 1});
    EXPECT_TRUE(below.fits);
    EXPECT_LT(below.quality, 90);
    EXPECT_LT(below.jpeg.size(), high);
}

TEST(DigitalPhoto, SaysWhenTheWindowCannotBeMetAndKeepsTheNearest)
{
    const QSize size(600, 600);
    const DigitalPhoto tooSmall = EncodeDigitalPhoto(Detailed(), {size, 100, 200});
    EXPECT_FALSE(tooSmall.fits);
    EXPECT_EQ(tooSmall.quality, 1);
    EXPECT_EQ(JpegSize(tooSmall.jpeg), size);
    const DigitalPhoto tooLarge = EncodeDigitalPhoto(Detailed(), {size, 100 << 20, std::nullopt});
    EXPECT_FALSE(tooLarge.fits);
    EXPECT_EQ(tooLarge.quality, 100);
}
