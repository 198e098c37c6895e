#include "Bitmap24.h"
#include "Greyscale.h"
#include "TestPictures.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class Recorder final : public MessageSink {
public:
    void show(const QString& text) override { shown << text; }
    QStringList shown;
};

TEST(MakeGreyscale, WritesTheRoundedMeanToAllThreeChannels)
{
    const struct {
        QRgb colour;
        int grey;
    } cases[] = {{qRgb(0, 0, 0), 0},     {qRgb(255, 255, 255), 255}, {qRgb(1, 0, 0), 0},
                 {qRgb(0, 2, 0), 1},     {qRgb(31, 20, 10), 20},     {qRgb(32, 20, 10), 21},
                 {qRgb(255, 0, 0), 85},  {qRgb(255, 255, 0), 170},   {qRgb(254, 255, 255), 255}};
    // Three pixels wide: each row carries a byte of padding.
    QImage bitmap = NewBitmap24(3, int(std::size(cases)), Qt::black);
    for (int y = 0; y < bitmap.height(); ++y)
        bitmap.setPixel(1, y, cases[y].colour);
    MakeGreyscale(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        const int g = cases[y].grey;
        EXPECT_EQ(Bgr(bitmap, 1, y), (std::array<int, 3>{g, g, g})) << y;
        EXPECT_EQ(Bgr(bitmap, 2, y), (std::array<int, 3>{0, 0, 0})) << y;
    }
}

TEST(MakeGreyscale, SwitchesOtherFormatsTo24Bit)
{
    QImage bitmap(2, 2, QImage::Format_ARGB32);
    bitmap.fill(qRgb(30, 60, 90));
    MakeGreyscale(bitmap);
    ASSERT_EQ(bitmap.format(), Bitmap24Format);
    EXPECT_EQ(bitmap.pixel(1, 1), qRgb(60, 60, 60));
}

TEST(MakeGreyscale, BitmapWithoutPixelsIsReported)
{
    Recorder recorder;
    SetMessageSink(&recorder);
    QImage empty;
    MakeGreyscale(empty);
    SetMessageSink(nullptr);
    EXPECT_EQ(recorder.shown, QStringList{"GetDIB is not successful!"});
    EXPECT_TRUE(empty.isNull());
}

} // namespace
