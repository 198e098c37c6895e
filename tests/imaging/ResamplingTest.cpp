#include "Bitmap24.h"
#include "FreeRotation.h"
#include "ImageControl.h"
#include "QuarterTurns.h"
#include "ResampleInto.h"
#include "ResamplingChoice.h"
#include "Resize.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Where a dark-to-light step along the middle row crosses half way, in
// continuous coordinates (pixel x covers x to x + 1).
double StepCrossing(const QImage& bitmap)
{
    const uchar* row = bitmap.constScanLine(bitmap.height() / 2);
    for (int x = 1; x < bitmap.width(); ++x) {
        const double before = row[3 * (x - 1) + 1];
        const double after = row[3 * x + 1];
        if (before < 127.5 && after >= 127.5)
            return x - 0.5 + (127.5 - before) / (after - before);
    }
    return -1;
}

// Black on the left of column `edge`, white from it on.
QImage Step(int width, int height, int edge)
{
    QImage bitmap = NewBitmap24(width, height, Qt::black);
    for (int y = 0; y < height; ++y)
        std::memset(bitmap.scanLine(y) + 3 * edge, 255, std::size_t(3 * (width - edge)));
    return bitmap;
}

using Routine = std::function<QImage(QImage)>;

// The whole bitmap drawn onto a target `scale` times its size.
QImage ResampledOnto(const QImage& bitmap, double scale)
{
    QImage target = NewBitmap24(int(bitmap.width() * scale), int(bitmap.height() * scale), Qt::white);
    ResampleInto(bitmap, target, QRectF(0, 0, bitmap.width() * scale, bitmap.height() * scale), target.rect());
    return target;
}

QImage Resized(QImage bitmap, int width, int height)
{
    ResizeBitmap(bitmap, width, height);
    return bitmap;
}

const struct Site {
    const char* name;
    Routine run;
    double scale; // target pixels per source pixel along the middle row
    bool alwaysFilters = false; // whatever the resampling choice says
} kSites[] = {
    {"ResizeBitmap reduction", [](QImage b) { return Resized(b, b.width() * 5 / 61, b.height() * 5 / 61); }, 5.0 / 61},
    {"ResizeBitmap enlargement", [](QImage b) { return Resized(b, b.width() * 7 / 3, b.height() * 7 / 3); }, 7.0 / 3},
    {"ScaleBitmap", [](QImage b) { ScaleBitmap(b, 0.25); return b; }, 0.25},
    {"ResampleInto reduction", [](QImage b) { return ResampledOnto(b, 5.0 / 61); }, 5.0 / 61, true},
    {"ResampleInto enlargement", [](QImage b) { return ResampledOnto(b, 7.0 / 3); }, 7.0 / 3, true},
    {"ShowBitmapInImage", [](QImage b) {
         ImageControl control{0, 0, b.width() / 8, b.height() / 8, {}, {}};
         ShowBitmapInImage(control, b);
         return control.picture; }, 1.0 / 8},
};

TEST(QualityResampling, ReductionsLeaveNoFalseDetailAndEdgesStayInPlace)
{
    const ScopedResampling quality(Resampling::Quality);
    for (const Site& site : kSites) {
        SCOPED_TRACE(site.name);
        if (site.scale < 1) {
            const QImage zone = site.run(ZonePlate(1464, 1464));
            // The outer eighth holds nothing but rings finer than the new pixels.
            const int from = zone.width() * 7 / 8;
            EXPECT_LT(GreenDeviation(zone, QRect(from, from, zone.width() - from, zone.height() - from)), 2.55);
            if (!site.alwaysFilters) {
                const ScopedResampling nearest(Resampling::Nearest);
                const QImage pointSampled = site.run(ZonePlate(1464, 1464));
                EXPECT_GT(GreenDeviation(pointSampled, QRect(from, from, zone.width() - from, zone.height() - from)), 40);
            }
        }
        const QImage flat = site.run(NewBitmap24(488, 244, QColor(200, 120, 40)));
        for (int y = 0; y < flat.height(); ++y)
            for (int x = 0; x < flat.width(); ++x)
                ASSERT_EQ(Bgr(flat, x, y), (std::array<int, 3>{40, 120, 200})) << x << "," << y;
        const QImage step = site.run(Step(488, 244, 181));
        EXPECT_NEAR(StepCrossing(step), 181 * site.scale, 0.5);
    }
}

TEST(QualityResampling, FreeRotationInterpolatesAboutTheCentre)
{
    const ScopedResampling quality(Resampling::Quality);
    // A step through the centre stays through the centre, whatever the angle.
    for (const double degrees : {7.5, -30.0, 171.0}) {
        QImage step = Step(400, 300, 200);
        const QImage turned = RotateBitmap(step, Qt::white, degrees);
        const double crossing = StepCrossing(degrees > 90 ? turned.mirrored(true, false) : turned);
        EXPECT_NEAR(crossing, turned.width() / 2.0, 0.5) << degrees;
    }
    // A quarter turn moves whole pixels, none lost to the background.
    QImage zone = ZonePlate(61, 37);
    QImage turnedExactly = zone;
    RotateQuarterCounterClockwise(turnedExactly);
    EXPECT_EQ(RotateBitmap(zone, Qt::white, 90), turnedExactly);
    // A flat picture stays flat inside its turned edges.
    QImage flat = NewBitmap24(300, 200, QColor(10, 150, 250));
    const QImage turnedFlat = RotateBitmap(flat, Qt::white, 20);
    for (int y = turnedFlat.height() / 2 - 40; y < turnedFlat.height() / 2 + 40; ++y)
        for (int x = turnedFlat.width() / 2 - 60; x < turnedFlat.width() / 2 + 60; ++x)
            ASSERT_EQ(Bgr(turnedFlat, x, y), (std::array<int, 3>{250, 150, 10})) << x << "," << y;
}

} // namespace
