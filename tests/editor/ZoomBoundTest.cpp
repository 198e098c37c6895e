// The editor's zoom is held so the zoomed source stays within MaxRenderedPixels.
#include "AdjustDialogModel.h"
#include "Bitmap24.h"
#include "FitPicture.h"
#include "PhotoEdit.h"
#include "ZoomBound.h"

#include <gtest/gtest.h>

namespace {

// The zoomed source's area before rounding to whole pixels.
double ZoomedPixels(QSize source, double factor)
{
    return source.width() * factor * source.height() * factor;
}

TEST(ZoomBound, TheLargestStepStaysWithinTheBoundAndOneMorePercentWouldNot)
{
    const struct {
        QSize source;
        double current;
    } cases[] = {
        {{4000, 5000}, 0.10675}, // a camera photo fitted into a 35 x 45 mm frame
        {{640, 480}, 0.667},
        {{4000, 5000}, 1.0},
        {{1, 100000}, 0.00549},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height());
        const int percent = MaxZoomPercent(c.source, c.current);
        EXPECT_GT(percent, 100);
        EXPECT_LE(ZoomedPixels(c.source, c.current * percent / 100), MaxRenderedPixels);
        EXPECT_GT(ZoomedPixels(c.source, c.current * (percent + 1) / 100), MaxRenderedPixels);
    }
    // Already past the bound (a huge source, or a face placement): no further
    // growth, and no shrink forced.
    EXPECT_EQ(MaxZoomPercent({8000, 8000}, 1.0), 100);
    EXPECT_EQ(MaxZoomPercent({}, 1.0), UnboundedZoomPercent);
}

TEST(ZoomBound, TheDialogHoldsItsMaximumAndSaysWhenTheSliderReachesIt)
{
    const struct {
        int ceiling;
        int maximum;
        bool held;
    } cases[] = {
        {1000, 300, false}, {185, 185, true}, {100, 100, true}, {40, 100, true},
        {UnboundedZoomPercent, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ceiling);
        AdjustDialogModel model;
        model.open(AdjustKind::Zoom, {300, 10, 10}, c.ceiling);
        EXPECT_EQ(model.maximum(), c.maximum);
        EXPECT_EQ(model.atZoomLimit(), c.held && model.position() == c.maximum);
        model.slideTo(150);
        model.slideTo(999);
        EXPECT_EQ(model.position(), c.maximum);
        EXPECT_EQ(model.atZoomLimit(), c.held);
    }
    AdjustDialogModel brightness;
    brightness.open(AdjustKind::Brightness, {100, -100, 10}, 100);
    EXPECT_EQ(brightness.maximum(), 100);
    brightness.slideTo(100);
    EXPECT_FALSE(brightness.atZoomLimit()) << "only a zoom is bounded";
}

// Zooming a 4000 x 5000 photo in by 300 % again and again: each step is held
// at the bound, and once there, no further zoom-in is recorded.
TEST(ZoomBound, RepeatedZoomInsOfALargePhotoStopAtTheBound)
{
    const QSize source(4000, 5000);
    const QSize frame(427, 549);
    TIDType type;
    type.Width = 35;
    type.Height = 45;
    PhotoEdit edit;
    const double fitted = FittedScale(source, FittedSize(source, frame));
    edit.begin({type, QStringLiteral("portrait"), QPoint(0, 0), fitted, source}, 1.0);
    edit.setEditorBmp(NewBitmap24(40, 50, Qt::gray)); // a stand-in: the bound is on the source

    int recorded = 0;
    for (int step = 0; step < 8; ++step) {
        if (edit.commit({AdjustKind::Zoom, 300}))
            ++recorded;
        EXPECT_LE(ZoomedPixels(source, edit.history().current().ZoomFactor), MaxRenderedPixels);
    }
    EXPECT_EQ(recorded, 3); // 300 %, 300 %, then what is left below the bound
    EXPECT_EQ(edit.zoomCeiling(), 100);
    EXPECT_TRUE(edit.commit({AdjustKind::Zoom, 50})) << "zooming out is never held";
    EXPECT_GT(edit.zoomCeiling(), 100);
}

} // namespace
