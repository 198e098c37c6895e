#include "Bitmap24.h"
#include "FreeRotation.h"
#include "QuarterTurns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Every pixel different, so a wrong mapping cannot hide.
QImage numbered(int width, int height)
{
    QImage bitmap = NewBitmap24(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) & 0xFF));
    return bitmap;
}

QImage clockwise(QImage bitmap)
{
    RotateQuarterClockwise(bitmap);
    return bitmap;
}

QImage counterClockwise(QImage bitmap)
{
    RotateQuarterCounterClockwise(bitmap);
    return bitmap;
}

// Sizes past one tile, with rows padded and not padded: 68 wide, where the
// last pixel ends the buffer, and 64 high, whose turned rows end where the
// next begins.
TEST(QuarterTurns, MapEveryPixel)
{
    for (const QSize size :
         {QSize(1, 1), QSize(3, 2), QSize(70, 131), QSize(130, 67), QSize(68, 65), QSize(65, 64)}) {
        const QImage old = numbered(size.width(), size.height());
        const int w = size.width();
        const int h = size.height();
        const QImage right = clockwise(old);
        const QImage left = counterClockwise(old);
        ASSERT_EQ(right.size(), QSize(h, w));
        ASSERT_EQ(left.size(), QSize(h, w));
        ASSERT_EQ(right.format(), Bitmap24Format);
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < h; ++x) {
                ASSERT_EQ(right.pixel(x, y), old.pixel(y, h - 1 - x)) << x << "," << y;
                ASSERT_EQ(left.pixel(x, y), old.pixel(w - 1 - y, x)) << x << "," << y;
            }
    }
}

TEST(QuarterTurns, TurnOtherFormatsInto24Bit)
{
    const QImage old = numbered(5, 4).convertToFormat(QImage::Format_ARGB32);
    const QImage right = clockwise(old);
    EXPECT_EQ(right.format(), Bitmap24Format);
    EXPECT_EQ(right.pixel(0, 0), old.pixel(0, 3));
}

// The formula written out plainly, one pixel at a time.
QImage rotatedByFormula(const QImage& source, QRgb background, double degrees)
{
    while (degrees >= 360)
        degrees -= 360;
    while (degrees < 0)
        degrees += 360;
    const double theta = degrees * std::numbers::pi / 180;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const int w = source.width();
    const int h = source.height();
    const int newWidth = int(std::nearbyint(w * std::abs(c) + h * std::abs(s)));
    const int newHeight = int(std::nearbyint(w * std::abs(s) + h * std::abs(c)));
    QImage target(newWidth, newHeight, Bitmap24Format);
    target.fill(QColor(background));
    const int cxs = w / 2 - (c < 0 ? 1 : 0);
    const int cys = h / 2 - (s < 0 ? 1 : 0);
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x) {
            const int dx = x - newWidth / 2;
            const int dy = y - newHeight / 2;
            const int sx = int(std::nearbyint(dx * c - dy * s)) + cxs;
            const int sy = int(std::nearbyint(dx * s + dy * c)) + cys;
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                target.setPixel(x, y, source.pixel(sx, sy));
        }
    return target;
}

TEST(RotateBitmap, MatchesTheFormulaAtEveryPixel)
{
    const QImage source = numbered(61, 40);
    for (const double degrees : {30.0, 45.0, 60.0, 120.0, 137.5, 210.0, 300.25, 359.9, -30.0, 725.0}) {
        QImage copy = source;
        const QImage a = RotateBitmap(copy, Qt::yellow, degrees);
        const QImage b = rotatedByFormula(source, qRgb(255, 255, 0), degrees);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(a.format(), b.format());
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y << " " << degrees;
    }
}

TEST(RotateBitmap, ThirtyDegreesOfAHundredByFifty)
{
    QImage source = numbered(100, 50);
    const QImage turned = RotateBitmap(source, Qt::blue, 30);
    ASSERT_EQ(turned.size(), QSize(112, 93));
    for (const QPoint corner : {QPoint(0, 0), QPoint(111, 0), QPoint(0, 92), QPoint(111, 92)})
        EXPECT_EQ(turned.pixel(corner), qRgb(0, 0, 255)) << corner.x() << "," << corner.y();
    EXPECT_EQ(turned.pixel(56, 46), source.pixel(50, 25));
}

// Exact quarter angles: even sizes lose nothing and match the quarter turns.
TEST(RotateBitmap, QuarterAnglesKeepEveryPixel)
{
    const QImage source = numbered(40, 26);
    QImage upsideDown = source.mirrored(true, true).convertToFormat(Bitmap24Format);
    const struct {
        double degrees;
        QImage expected;
    } cases[] = {{0, source},       {360, source},    {-360, source},
                 {90, counterClockwise(source)},    {450, counterClockwise(source)},
                 {270, clockwise(source)},          {-90, clockwise(source)},
                 {180, upsideDown}, {-180, upsideDown}};
    for (const auto& c : cases) {
        QImage copy = source;
        EXPECT_EQ(RotateBitmap(copy, Qt::red, c.degrees), c.expected) << c.degrees;
    }
}

TEST(RotateBitmap, SwitchesTheSourceTo24BitAndRefusesNonNumbers)
{
    QImage source = numbered(4, 4).convertToFormat(QImage::Format_RGB32);
    const QImage turned = RotateBitmap(source, Qt::white, 10);
    EXPECT_EQ(source.format(), Bitmap24Format);
    EXPECT_EQ(turned.format(), Bitmap24Format);
    EXPECT_THROW((void)RotateBitmap(source, Qt::white, std::nan("")), std::invalid_argument);
    EXPECT_THROW((void)RotateBitmap(source, Qt::white, INFINITY), std::invalid_argument);
}

} // namespace
