#include "Bitmap24.h"
#include "Resize.h"

#include <gtest/gtest.h>

namespace {

QImage row(std::initializer_list<int> values)
{
    QImage bitmap = NewBitmap24(int(values.size()), 1);
    int x = 0;
    for (const int value : values)
        bitmap.setPixel(x++, 0, qRgb(value, 0, 0));
    return bitmap;
}

std::vector<int> reds(const QImage& bitmap)
{
    std::vector<int> values;
    for (int x = 0; x < bitmap.width(); ++x)
        values.push_back(qRed(bitmap.pixel(x, 0)));
    return values;
}

// Each target pixel takes the source pixel under its centre.
TEST(ResizeBitmap, SamplesTheNearestPixelWithoutAveraging)
{
    const struct {
        std::vector<int> expected;
        int width;
    } cases[] = {{{10, 10, 20, 20}, 4},      {{10, 10, 10, 20, 20, 20}, 6}, {{10, 20}, 2},
                 {{10, 20, 20}, 3},          {{10, 10, 20, 20, 20}, 5}};
    for (const auto& c : cases) {
        QImage bitmap = row({10, 20});
        ResizeBitmap(bitmap, c.width, 1);
        EXPECT_EQ(reds(bitmap), c.expected) << c.width;
    }
    QImage shrunk = row({1, 2, 3, 4, 5, 6, 7, 8});
    ResizeBitmap(shrunk, 3, 1);
    EXPECT_EQ(reds(shrunk), (std::vector<int>{2, 5, 7}));
}

// Repeated rows are copied from the row above: the result must not differ from
// sampling every pixel.
TEST(ResizeBitmap, RepeatedRowsAndColumnsMatchPlainSampling)
{
    QImage source = NewBitmap24(37, 23);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x, y, x ^ y));
    for (const QSize size : {QSize(100, 70), QSize(5, 3), QSize(37, 60), QSize(1, 1)}) {
        QImage bitmap = source;
        ResizeBitmap(bitmap, size.width(), size.height());
        ASSERT_EQ(bitmap.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const int sx = (2 * x + 1) * source.width() / (2 * size.width());
                const int sy = (2 * y + 1) * source.height() / (2 * size.height());
                ASSERT_EQ(bitmap.pixel(x, y), source.pixel(sx, sy)) << x << "," << y;
            }
    }
}

TEST(ResizeBitmap, OwnSizeLeavesTheBitmapUntouched)
{
    QImage bitmap(4, 3, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    const qint64 key = bitmap.cacheKey();
    ResizeBitmap(bitmap, 4, 3);
    EXPECT_EQ(bitmap.cacheKey(), key);
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
}

} // namespace
