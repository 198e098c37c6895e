/*
 * Checks picture passes on images whose results can be worked out by hand, with pixels written as
 * blue, green, red. The first tests call single passes, which change the picture they are given.
 * The later ones fill a StateGroup and let ApplyStateGroup return a new picture, where the order
 * of the passes shows in the result. Messages go to whichever sink is installed, so a Recorder
 * takes its place for the length of a test.
 */
#include "ApplyStateGroup.h"
#include "PixelPasses.h"
#include "TestPictures.h"

#include "Messages.h"

#include <gtest/gtest.h>

namespace {

using Pixel = std::array<int, 3>; // blue, green, red

QImage OnePixel(Pixel bgr)
{
    QImage picture(1, 1, QImage::Format_BGR888);
    // QColor takes red, green, blue, so the triple is handed over back to front.
    picture.setPixelColor(0, 0, QColor(bgr[2], bgr[1], bgr[0]));
    return picture;
}

TEST(PixelPasses, ContrastBrightnessAndChannelValues)
{
    struct Case {
        const char* name;
        std::function<void(QImage&)> pass;
        Pixel before, after;
    };
    // Contrast scales by 1 + amount / 20 in these cases: -10 halves, so 101 gives 50.5 and 103
    // gives 51.5, which go to the even 50 and 52.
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

class Recorder final : public MessageSink {
public:
    // shown is declared before previous_, so the list exists by the time the sink is installed.
    // The destructor puts the earlier sink back even when an ASSERT leaves the test early.
    Recorder() : previous_(SetMessageSink(this)) {}
    ~Recorder() override { SetMessageSink(previous_); }
    void show(const QString& text) override { shown << text; }
    QStringList shown;

private:
    MessageSink* previous_;
};

TEST(PixelPasses, AChannelAbove2IsRefusedBeforeTheAmountIsLookedAt)
{
    Recorder messages;
    QImage picture = OnePixel({1, 2, 3});
    // Amount 0 would change nothing on a valid channel, so the message proves that the channel is
    // checked first.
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
    // Contrast 5 scales by 1.25: blue 90 gives 112.5 and so 112, green 60 gives 75 and then 85,
    // red 30 gives 37.5 and so 38. A row done twice would differ.
    EXPECT_EQ(Bgr(large, 0, 0), (Pixel{112, 85, 38}));
    EXPECT_EQ(Bgr(large, 699, 700), (Pixel{112, 85, 38}));
    EXPECT_EQ(Bgr(large, 350, 350), (Pixel{112, 85, 38}));
}

TEST(ApplyStateGroup, RendersInItsFixedOrder)
{
    // Brightness before the channel pass: +100 then red -100 gives 155 in red,
    // and greyscale before the channels keeps the channel's colour.
    StateGroup group;
    group.IsSet = true;
    group.BrightnessSum = 100;
    group.BlackWhite = true;
    group.RedSum = -100;
    group.ZoomFactor = 2.0;
    // Red 210 + 100 is held at 255, and grey is the plain mean: (190 + 250 + 255) / 3 = 231.7,
    // rounded to 232.
    const QImage rendered = ApplyStateGroup(OnePixel({90, 150, 210}), group);
    ASSERT_EQ(rendered.size(), QSize(2, 2));
    // grey of (190, 250, 255) is 232; then red -100.
    EXPECT_EQ(Bgr(rendered, 1, 1), (Pixel{232, 232, 132}));
}

TEST(ApplyStateGroup, AnUnsetGroupIsReportedAndRenderedAllTheSame)
{
    Recorder messages;
    StateGroup group;
    group.ContrastSum = 20;
    const QImage rendered = ApplyStateGroup(OnePixel({10, 20, 30}), group);
    EXPECT_EQ(messages.shown, QStringList{"错误：当前状态组未设置！"});
    EXPECT_EQ(Bgr(rendered, 0, 0), (Pixel{20, 40, 60}));
}

TEST(ApplyStateGroup, RotationComesLastOnWhite)
{
    StateGroup group;
    group.IsSet = true;
    group.RotationSum = 60;
    QImage picture(100, 50, QImage::Format_BGR888);
    picture.fill(Qt::black);
    const QImage once = ApplyStateGroup(picture, group);
    EXPECT_EQ(once.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(once.pixelColor(once.width() / 2, once.height() / 2), QColor(Qt::black));
}

} // namespace
