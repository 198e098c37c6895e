#include "Bitmap24.h"
#include "FitPicture.h"
#include "ImageControl.h"

#include <gtest/gtest.h>

namespace {

QImage filled(int width, int height, QRgb colour)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.fill(colour);
    return bitmap;
}

TEST(FitPictureIntoFrame, ShrinksToFitAndCentresWithTiesToEven)
{
    const struct {
        QSize source;
        QSize frame;
        QSize drawn;
        double scale;
        QPoint offset;
    } cases[] = {
        {{100, 100}, {300, 400}, {100, 100}, 1.0, {100, 150}},
        {{1000, 500}, {400, 400}, {400, 200}, 0.4, {0, 100}},
        {{500, 1000}, {400, 400}, {200, 400}, 0.4, {100, 0}},
        {{301, 10}, {400, 400}, {301, 10}, 1.0, {50, 195}},
        {{299, 10}, {400, 400}, {299, 10}, 1.0, {50, 195}},
        {{800, 600}, {400, 300}, {400, 300}, 0.5, {0, 0}},
        {{400, 401}, {400, 400}, {399, 400}, 399.0 / 400.0, {0, 0}},
    };
    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height());
        const QImage source = filled(c.source.width(), c.source.height(), red);
        const FittedPicture fitted = FitPictureIntoFrame(source, c.frame.width(), c.frame.height());
        ASSERT_EQ(fitted.bitmap.size(), c.frame);
        EXPECT_EQ(fitted.bitmap.format(), Bitmap24Format);
        EXPECT_EQ(fitted.scale, c.scale);
        EXPECT_EQ(fitted.offset, c.offset);
        const QRect drawn(c.offset, c.drawn);
        EXPECT_EQ(fitted.bitmap.pixel(drawn.topLeft()), red);
        EXPECT_EQ(fitted.bitmap.pixel(drawn.bottomRight()), red);
        // Just outside the picture the frame stays white.
        const QRect frame(QPoint(0, 0), c.frame);
        for (const QPoint outside : {drawn.topLeft() - QPoint(1, 0), drawn.bottomRight() + QPoint(1, 0),
                                     drawn.topLeft() - QPoint(0, 1), drawn.bottomRight() + QPoint(0, 1)}) {
            if (frame.contains(outside)) {
                EXPECT_EQ(fitted.bitmap.pixel(outside), white) << outside.x() << "," << outside.y();
            }
        }
        EXPECT_EQ(source.size(), c.source);
    }
}

TEST(ShowBitmapInImage, ShrinksLargePicturesOnlyKeepingTheirProportions)
{
    const struct {
        QSize bitmap;
        QSize shown;
    } cases[] = {{{50, 30}, {50, 30}},   {{200, 100}, {200, 100}}, {{400, 100}, {200, 50}},
                 {{100, 300}, {33, 100}}, {{400, 200}, {200, 100}}, {{201, 100}, {200, 100}},
                 {{300, 101}, {200, 67}}};
    for (const auto& c : cases) {
        ImageControl control{.left = 5, .top = 7, .width = 200, .height = 100, .picture = {}, .font = {}};
        const QImage bitmap = filled(c.bitmap.width(), c.bitmap.height(), qRgb(1, 2, 3));
        ShowBitmapInImage(control, bitmap);
        EXPECT_EQ(control.picture.size(), c.shown) << c.bitmap.width() << "x" << c.bitmap.height();
        EXPECT_EQ(control.picture.format(), Bitmap24Format);
        EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
    }
}

} // namespace
