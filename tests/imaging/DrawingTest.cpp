#include "Bitmap24.h"
#include "Fill.h"
#include "ImageControl.h"
#include "Outline.h"
#include "Ruler.h"

#include <gtest/gtest.h>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);

ImageControl blankControl(int width, int height)
{
    ImageControl control;
    control.width = width;
    control.height = height;
    ClearImage(control);
    return control;
}

TEST(Fill, CoversTheWholeControlOrBitmap)
{
    ImageControl control = blankControl(7, 5);
    FillImage(control, Qt::yellow);
    ASSERT_EQ(control.picture.size(), QSize(7, 5));
    EXPECT_EQ(control.picture.format(), Bitmap24Format);
    EXPECT_EQ(control.picture.pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(control.picture.pixel(6, 4), qRgb(255, 255, 0));

    QImage bitmap(3, 2, QImage::Format_Indexed8);
    bitmap.setColorTable({qRgb(0, 0, 0)});
    bitmap.fill(0);
    ClearBitmap(bitmap);
    EXPECT_EQ(bitmap.format(), Bitmap24Format);
    EXPECT_EQ(bitmap.pixel(2, 1), White);
}

TEST(Outline, BorderIsInsetByItsWidth)
{
    ImageControl control = blankControl(20, 12);
    DrawImageBorder(control, Qt::blue, PenStyle::Solid, 1);
    for (const QPoint onLine : {QPoint(1, 1), QPoint(10, 1), QPoint(19, 6), QPoint(10, 11), QPoint(1, 6)})
        EXPECT_EQ(control.picture.pixel(onLine), Blue) << onLine.x() << "," << onLine.y();
    EXPECT_EQ(control.picture.pixel(0, 0), White);
    EXPECT_EQ(control.picture.pixel(10, 6), White);
}

TEST(Outline, DottedLeavesGapsAndClearDrawsNothing)
{
    ImageControl control = blankControl(40, 10);
    DrawRedDottedBorder(control);
    int red = 0;
    for (int x = 2; x < 38; ++x)
        red += control.picture.pixel(x, 1) == Red;
    EXPECT_GT(red, 5);
    EXPECT_LT(red, 36);

    ImageControl clear = blankControl(40, 10);
    DrawRectangleOutline(clear, Qt::red, PenStyle::Clear, 2, 2, 30, 8, 3);
    EXPECT_EQ(clear.picture, blankControl(40, 10).picture);
}

// With step 6.1: ticks at 6, 12, 18, ..., the tenth (major) at 61 with "1CM"
// written from x 55 (54.9 rounded), y 6.
TEST(Ruler, TicksEveryStepAndLabelsEveryGroup)
{
    ImageControl control = blankControl(200, 120);
    DrawRuler(control, Qt::blue, 10, "CM", 6.1);
    const QImage& picture = control.picture;
    for (const int x : {6, 12, 18, 61, 67})
        EXPECT_EQ(picture.pixel(x, 3), Blue) << "top tick at " << x;
    for (const int y : {6, 12, 61})
        EXPECT_EQ(picture.pixel(3, y), Blue) << "left tick at " << y;
    EXPECT_EQ(picture.pixel(7, 3), White);
    EXPECT_EQ(picture.pixel(9, 3), White);
    EXPECT_EQ(picture.pixel(3, 9), White);
    EXPECT_EQ(picture.pixel(6, 7), White) << "ticks are one step long";

    // The label: dark text inside the box from (55, 6), nothing left of it.
    int dark = 0;
    for (int y = 6; y < 40; ++y)
        for (int x = 55; x < 61; ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);
    for (int y = 8; y < 40; ++y)
        for (int x = 13; x < 54; ++x)
            ASSERT_EQ(picture.pixel(x, y), White) << x << "," << y;
}

TEST(Ruler, StepThatIsNotPositiveDrawsNothing)
{
    ImageControl control = blankControl(30, 30);
    DrawRuler(control, Qt::blue, 10, "CM", 0);
    DrawRuler(control, Qt::blue, 0, "CM", -2);
    EXPECT_EQ(control.picture, blankControl(30, 30).picture);
}

} // namespace
