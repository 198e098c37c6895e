#include "ApplyStateGroup.h"

#include "Bitmap24.h"
#include "FacePlacement.h"
#include "MessageRecorder.h"
#include "ResamplingChoice.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplyStateGroup, RendersInItsFixedOrder)
{
    // Brightness before the channel pass: +100 then red -100 gives 155 in red,
    // and greyscale after the channels leaves a true grey.
    StateGroup group;
    group.IsSet = true;
    group.BrightnessSum = 100;
    group.BlackWhite = true;
    group.RedSum = -100;
    group.ZoomFactor = 2.0;
    const QImage rendered = ApplyStateGroup(OnePixel({90, 150, 210}), group);
    ASSERT_EQ(rendered.size(), QSize(2, 2));
    // (190, 250, 155) after red -100; its grey is 198.
    EXPECT_EQ(Bgr(rendered, 1, 1), (Pixel{198, 198, 198}));
}

TEST(ApplyStateGroup, AnUnsetGroupIsReportedAndRenderedAllTheSame)
{
    MessageRecorder messages;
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

TEST(FacePlacement, RenderedPointFollowsTheEditorsZoomAndTurn)
{
    const QSize photo(300, 200);
    const QPoint dot(220, 50);
    QImage picture = NewBitmap24(photo.width(), photo.height(), Qt::white);
    picture.setPixelColor(dot, Qt::black);
    for (const auto& [zoom, degrees] : {std::pair{1.0, 30}, {2.0, -12}, {3.0, 0}}) {
        SCOPED_TRACE(degrees);
        StateGroup group;
        group.IsSet = true;
        group.ZoomFactor = zoom;
        group.RotationSum = degrees;
        const QImage rendered = ApplyStateGroup(picture, group);
        QRectF dark;
        for (int y = 0; y < rendered.height(); ++y)
            for (int x = 0; x < rendered.width(); ++x)
                if (rendered.pixelColor(x, y).lightness() < 128)
                    dark |= QRectF(x, y, 1, 1);
        const QPointF expected = RenderedPoint(QPointF(dot) + QPointF(0.5, 0.5), photo, zoom, degrees);
        EXPECT_NEAR(dark.center().x(), expected.x(), 1.5);
        EXPECT_NEAR(dark.center().y(), expected.y(), 1.5);
        EXPECT_NEAR(rendered.width(), RenderedSize(photo, zoom, degrees).width(), 1.0);
    }
}

namespace {

// The editor's confirm with Resampling::Quality: zoomed out and turned, a zone
// plate keeps no false rings in its fine part.
TEST(ApplyStateGroup, QualityZoomAndRotationLeaveNoFalseRings)
{
    StateGroup group;
    group.IsSet = true;
    group.ZoomFactor = 0.1;
    group.RotationSum = 90;
    const QRect corner(80, 0, 20, 20); // the plate's finest corner, turned to the top right
    {
        const ScopedResampling quality(Resampling::Quality);
        EXPECT_LT(GreenDeviation(ApplyStateGroup(ZonePlate(1000, 1000), group), corner), 2.55);
    }
    EXPECT_GT(GreenDeviation(ApplyStateGroup(ZonePlate(1000, 1000), group), corner), 40);
}

} // namespace
