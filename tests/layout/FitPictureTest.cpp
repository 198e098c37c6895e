#include "Bitmap24.h"
#include "FitPicture.h"
#include "ResamplingChoice.h"
#include "Resize.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

TEST(FitPictureIntoFrame, ShrinksToFitEnlargesToCoverAndCentresWithTiesToEven)
{
    const struct {
        QSize source;
        QSize frame;
        QSize drawn;
        double scale;
        QPoint offset;
    } cases[] = {
        // Smaller both ways: enlarged to cover, the frame cutting the rest.
        {{100, 100}, {300, 400}, {400, 400}, 4.0, {-50, 0}},
        {{200, 250}, {300, 400}, {320, 400}, 1.6, {-10, 0}},
        {{300, 100}, {300, 400}, {1200, 400}, 4.0, {-450, 0}},
        {{300, 400}, {300, 400}, {300, 400}, 1.0, {0, 0}},
        // Slivers that would grow past sixteen frames stay as they are.
        {{1000, 500}, {400, 400}, {400, 200}, 0.4, {0, 100}},
        {{500, 1000}, {400, 400}, {200, 400}, 0.4, {100, 0}},
        {{301, 10}, {400, 400}, {301, 10}, 1.0, {50, 195}},
        {{299, 10}, {400, 400}, {299, 10}, 1.0, {50, 195}},
        {{800, 600}, {400, 300}, {400, 300}, 0.5, {0, 0}},
        {{400, 401}, {400, 400}, {399, 400}, 399.0 / 400.0, {0, 0}},
        // Extreme shapes keep a pixel across, and a scale that zooming can grow.
        {{1, 100000}, {427, 549}, {1, 549}, 549.0 / 100000.0, {213, 0}},
        {{100000, 1}, {427, 549}, {427, 1}, 427.0 / 100000.0, {0, 274}},
        {{1, 1000}, {427, 549}, {1, 549}, 1.0, {213, 0}},
    };
    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height());
        const QImage source = Filled(c.source.width(), c.source.height(), red);
        const FittedPicture fitted = FitPictureIntoFrame(source, c.frame.width(), c.frame.height());
        ASSERT_EQ(fitted.bitmap.size(), c.frame);
        EXPECT_EQ(fitted.bitmap.format(), Bitmap24Format);
        EXPECT_EQ(fitted.scale, c.scale);
        EXPECT_EQ(fitted.offset, c.offset);
        EXPECT_EQ(fitted.enlarged, c.scale > 1.0);
        const QRect drawn(c.offset, c.drawn);
        const QRect frame(QPoint(0, 0), c.frame);
        EXPECT_EQ(fitted.bitmap.pixel((drawn & frame).topLeft()), red);
        EXPECT_EQ(fitted.bitmap.pixel((drawn & frame).bottomRight()), red);
        // Just outside the picture the frame stays white.
        for (const QPoint outside : {drawn.topLeft() - QPoint(1, 0), drawn.bottomRight() + QPoint(1, 0),
                                     drawn.topLeft() - QPoint(0, 1), drawn.bottomRight() + QPoint(0, 1)}) {
            if (frame.contains(outside)) {
                EXPECT_EQ(fitted.bitmap.pixel(outside), white) << outside.x() << "," << outside.y();
            }
        }
        EXPECT_EQ(source.size(), c.source);
        if (c.scale < 1.0) {
            QImage zoomed = source;
            ScaleBitmap(zoomed, 2 * fitted.scale);
            EXPECT_GT(zoomed.width() * qint64(zoomed.height()), c.drawn.width() * qint64(c.drawn.height()))
                << "a zoom-in from the fitted scale enlarges the photo";
        }
    }
}

} // namespace

namespace {

// The slot fill with Resampling::Quality: a 12-fold reduction of a zone plate
// is flat grey where point sampling prints false rings.
TEST(FitPictureIntoFrame, QualityReductionLeavesNoFalseRings)
{
    const QImage zone = ZonePlate(2400, 3600);
    const QRect corner(170, 270, 30, 30);
    {
        const ScopedResampling quality(Resampling::Quality);
        EXPECT_LT(GreenDeviation(FitPictureIntoFrame(zone, 200, 300).bitmap, corner), 2.55);
    }
    EXPECT_GT(GreenDeviation(FitPictureIntoFrame(zone, 200, 300).bitmap, corner), 40);
}

} // namespace
