#include "AdjustDialogModel.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

QImage Grey100()
{
    QImage picture(4, 4, QImage::Format_BGR888);
    picture.fill(QColor(100, 100, 100));
    return picture;
}

TEST(AdjustDialogModel, OpensWithTheKindsStartHeldInsideTheRange)
{
    struct Case {
        AdjustKind kind;
        SliderLimits limits;
        int minimum, maximum, position, increment;
    };
    const Case cases[] = {
        {AdjustKind::Brightness, {100, -100, 10}, -100, 100, 0, 10},
        {AdjustKind::Zoom, {300, 10, 10}, 10, 300, 100, 10},
        {AdjustKind::Zoom, {80, 10, 5}, 10, 80, 80, 5},
        {AdjustKind::Zoom, {100, -100, -100}, 1, 100, 100, 0}, // no zoom of 0 % or less
        {AdjustKind::Contrast, {20, 5, 0}, 5, 20, 5, 0},
        {AdjustKind::Rotation, {-10, 10, 15}, 10, 10, 10, 15},  // maximum below minimum
    };
    for (const Case& c : cases) {
        AdjustDialogModel model;
        model.open(c.kind, c.limits);
        SCOPED_TRACE(InfoFor(c.kind).configName.toStdString());
        EXPECT_EQ(model.minimum(), c.minimum);
        EXPECT_EQ(model.maximum(), c.maximum);
        EXPECT_EQ(model.position(), c.position);
        EXPECT_EQ(model.increment(), c.increment);
        EXPECT_FALSE(model.slideTo(c.position));
    }
}

// The dialog shows its value as the slider moves; colour pages by 1.
TEST(AdjustDialogModel, ShowsTheValueAndPagesColourByOne)
{
    struct Case {
        AdjustKind kind;
        SliderLimits limits;
        int slideTo;
        QString shown;
        int pageStep;
    };
    const Case cases[] = {
        {AdjustKind::Brightness, {100, -100, 10}, 20, "亮度 +20", 10},
        {AdjustKind::Brightness, {100, -100, 10}, 0, "亮度 0", 10},
        {AdjustKind::Contrast, {20, -10, 5}, -5, "对比度 -5", 5},
        {AdjustKind::Colour, {100, -100, 10}, -3, "红 -3", 1},
        {AdjustKind::Zoom, {300, 10, 0}, 150, "缩放 150%", 10},
        {AdjustKind::Rotation, {180, -180, 15}, 15, "旋转 +15°", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        AdjustDialogModel model;
        model.open(c.kind, c.limits);
        model.slideTo(c.slideTo);
        EXPECT_EQ(model.valueText(), c.shown);
        EXPECT_EQ(model.pageStep(), c.pageStep);
    }
    AdjustDialogModel colour;
    colour.open(AdjustKind::Colour, {100, -100, 10});
    colour.chooseChannel(Channel::Blue);
    colour.slideTo(7);
    EXPECT_EQ(colour.valueText(), QStringLiteral("蓝 +7"));
}

TEST(AdjustDialogModel, ChannelsKeepTheirPendingAmountsAcrossSwitches)
{
    AdjustDialogModel model;
    model.open(AdjustKind::Colour, {100, -100, 10});
    EXPECT_TRUE(model.slideTo(15));
    model.chooseChannel(Channel::Green);
    EXPECT_EQ(model.position(), 0);
    EXPECT_FALSE(model.slideTo(0)); // the slider's return previews nothing
    EXPECT_EQ(Bgr(model.preview(Grey100()), 0, 0), (Pixel{100, 100, 115}));
    EXPECT_TRUE(model.slideTo(15));
    EXPECT_EQ(Bgr(model.preview(Grey100()), 0, 0), (Pixel{100, 115, 115}));
    model.chooseChannel(Channel::Green); // already current: nothing
    EXPECT_EQ(model.position(), 15);
    const Adjustment change = model.change();
    EXPECT_EQ(change.kind, AdjustKind::Colour);
    EXPECT_EQ((std::array{change.red, change.green, change.blue}), (std::array{15, 15, 0}));
}

TEST(AdjustDialogModel, SwitchingFromZeroPreviewsTheNextStepAtOnce)
{
    AdjustDialogModel model;
    model.open(AdjustKind::Colour, {100, -100, 10});
    model.chooseChannel(Channel::Blue);
    EXPECT_TRUE(model.slideTo(10));
    EXPECT_EQ(Bgr(model.preview(Grey100()), 0, 0), (Pixel{110, 100, 100}));
    model.chooseChannel(Channel::Red);
    EXPECT_EQ(model.pending(Channel::Blue), 10);
}

TEST(AdjustDialogModel, PreviewsEachKindFromTheStartingPicture)
{
    AdjustDialogModel model;
    model.open(AdjustKind::Zoom, {300, 10, 10});
    model.slideTo(150);
    EXPECT_EQ(model.preview(Grey100()).size(), QSize(6, 6));
    EXPECT_EQ(model.change().amount, 150);

    model.open(AdjustKind::Rotation, {180, -180, 15});
    model.slideTo(90);
    EXPECT_EQ(model.preview(QImage(4, 2, QImage::Format_BGR888)).size(), QSize(2, 4));

    model.open(AdjustKind::Brightness, {100, -100, 10});
    model.slideTo(-30);
    EXPECT_EQ(Bgr(model.preview(Grey100()), 0, 0), (Pixel{70, 70, 70}));
}

TEST(AdjustDialogModel, ZoomTextIsANumberAboveZero)
{
    struct Case {
        QString text;
        std::optional<int> value;
        QString message;
    };
    const Case cases[] = {
        {"150", 150, {}},
        {" 80", 80, {}},
        {"0  ", std::nullopt, "缩放比例必须大于0！"},
        {"   ", std::nullopt, "\"   \"不是合法的数字！"},
        {"1 2", std::nullopt, "\"1 2\"不是合法的数字！"},
    };
    for (const Case& c : cases) {
        const ZoomEntry entry = AdjustDialogModel::readZoom(c.text);
        EXPECT_EQ(entry.value, c.value) << c.text.toStdString();
        EXPECT_EQ(entry.message, c.message) << c.text.toStdString();
    }
}

} // namespace
