#include "Bitmap24.h"
#include "ImageControl.h"
#include "PictureFile.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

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
        const QImage bitmap = Filled(c.bitmap.width(), c.bitmap.height(), qRgb(1, 2, 3));
        ShowBitmapInImage(control, bitmap);
        EXPECT_EQ(control.picture.size(), c.shown) << c.bitmap.width() << "x" << c.bitmap.height();
        EXPECT_EQ(control.picture.format(), Bitmap24Format);
        EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
    }
}

TEST(ShowBitmapInImage, OnADenseScreenFillsTheControlsPixelsAndCarriesTheRatio)
{
    const struct {
        double ratio;
        QSize pixels; // of a 101 x 78 control
        QSize shown;  // a 1000 x 500 picture in it
    } cases[] = {{1.0, {101, 78}, {101, 50}}, {1.25, {127, 98}, {127, 64}},
                 {1.5, {152, 117}, {152, 76}}, {2.0, {202, 156}, {202, 101}}};
    for (const auto& c : cases) {
        ImageControl control{0, 0, 101, 78, {}, {}, c.ratio};
        EXPECT_EQ(control.pixelSize(), c.pixels) << c.ratio;
        ShowBitmapInImage(control, Filled(1000, 500, qRgb(1, 2, 3)));
        EXPECT_EQ(control.picture.size(), c.shown) << c.ratio;
        EXPECT_EQ(control.picture.devicePixelRatio(), c.ratio);
        control.picture = QImage();
        EXPECT_EQ(control.canvas().size(), c.pixels) << c.ratio;
        EXPECT_EQ(control.canvas().devicePixelRatio(), c.ratio);
    }
}

TEST(LoadPictureIntoImage, ShowsTheFileShrunkOrFailsLeavingThePicture)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("scan.bmp");
    ASSERT_TRUE(Filled(400, 100, qRgb(0, 128, 255)).save(file, "BMP"));
    ImageControl control{.left = 0, .top = 0, .width = 200, .height = 100, .picture = {}, .font = {}};
    LoadPictureIntoImage(control, file);
    ASSERT_EQ(control.picture.size(), QSize(200, 50));
    EXPECT_EQ(control.picture.pixel(199, 49), qRgb(0, 128, 255));

    EXPECT_THROW(LoadPictureIntoImage(control, folder.filePath("gone.jpg")), PictureFileError);
    EXPECT_EQ(control.picture.size(), QSize(200, 50));
}

} // namespace
