#include "PixelPasses.h"

#include "MessageRecorder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelPasses, ContrastBrightnessAndChannelValues)
{
    struct Case {
        const char* name;
        std::function<void(QImage&)> pass;
        Pixel before, after;
    };
    const Case cases[] = {
        {"contrast +20 doubles and clamps", [](QImage& b) { AdjustContrast(b, 20); },
         {100, 200, 0}, {200, 255, 0}},
        {"contrast -10 rounds half to even", [](QImage& b) { AdjustContrast(b, -10); },
         {101, 103, 255}, {50, 52, 128}},
        {"contrast -20 blackens", [](QImage& b) { AdjustContrast(b, -20); },
         {255, 1, 77}, {0, 0, 0}},
        {"brightness -30 clamps at 0", [](QImage& b) { AdjustBrightness(b, -30); },
         {20, 100, 255}, {0, 70, 225}},
        {"brightness +300 clamps at 255", [](QImage& b) { AdjustBrightness(b, 300); },
         {0, 100, 255}, {255, 255, 255}},
        {"red +50 touches red only", [](QImage& b) { AdjustChannel(b, RedChannel, 50); },
         {10, 20, 230}, {10, 20, 255}},
        {"blue -15 touches blue only", [](QImage& b) { AdjustChannel(b, BlueChannel, -15); },
         {10, 20, 230}, {0, 20, 230}},
        {"amount 0 changes nothing", [](QImage& b) { AdjustContrast(b, 0); },
         {10, 20, 230}, {10, 20, 230}},
    };
    for (const Case& c : cases) {
        QImage picture = OnePixel(c.before);
        c.pass(picture);
        EXPECT_EQ(Bgr(picture, 0, 0), c.after) << c.name;
    }
}

TEST(PixelPasses, AChannelAbove2IsRefusedBeforeTheAmountIsLookedAt)
{
    MessageRecorder messages;
    QImage picture = OnePixel({1, 2, 3});
    AdjustChannel(picture, 3, 0);
    EXPECT_EQ(messages.shown, QStringList{"Wrong agument: ColorToAdjust should not >=3 !"});
    EXPECT_EQ(Bgr(picture, 0, 0), (Pixel{1, 2, 3}));
}

TEST(PixelPasses, LargePicturesGiveTheSameRowsAsSmallOnes)
{
    // Large enough to be split between threads: every row must be done once.
    QImage large(700, 701, QImage::Format_BGR888);
    large.fill(QColor(30, 60, 90));
    AdjustContrast(large, 5);
    AdjustChannel(large, GreenChannel, 10);
    EXPECT_EQ(Bgr(large, 0, 0), (Pixel{112, 85, 38}));
    EXPECT_EQ(Bgr(large, 699, 700), (Pixel{112, 85, 38}));
    EXPECT_EQ(Bgr(large, 350, 350), (Pixel{112, 85, 38}));
}

} // namespace
