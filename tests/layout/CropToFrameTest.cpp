#include "CropToFrame.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

// One axis of a frame from 100 to 200 at ratio 0.5, result 200 print pixels.
TEST(CropToFrame, EachCaseOfAnAxis)
{
    struct Case {
        const char* name;
        int pos, extent;
        CropSpan span;
    };
    const Case cases[] = {
        {"ends left of the frame", 20, 80, {}},
        {"covers the frame", 50, 300, {true, 100, 300, 0}},
        {"starts left, ends inside", 50, 100, {true, 100, 200, 0}},
        {"starts inside, ends right", 110, 300, {true, 0, 180, 20}},
        {"inside the frame", 110, 40, {true, 0, 80, 20}},
        {"starts at the frame's edge", 100, 100, {true, 0, 200, 0}},
        {"starts right of the frame", 200, 50, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CropSpanFor(c.pos, c.extent, 100, 200, 0.5, 200), c.span) << c.name;
}

EditorFrame HalfScaleFrame()
{
    EditorFrame frame;
    frame.ratio = 0.5;
    frame.printSize = QSize(40, 30);
    frame.ValidArea = {100, 100, 120, 115};
    return frame;
}

QImage Numbered(int width, int height)
{
    QImage picture(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(x % 256, y % 256, 7));
    return picture;
}

TEST(CropToFrame, APhotoRightOfTheFrameEdgeLeavesAWhiteStrip)
{
    // 10 area pixels right of the frame's left edge at ratio 0.5: 20 print pixels.
    const EditorFrame frame = HalfScaleFrame();
    const CropPoints points = CropPointsFor(frame, {110, 90}, {50, 50});
    const QImage result = CropToFrame(Numbered(100, 100), points, frame.printSize);
    ASSERT_EQ(result.size(), QSize(40, 30));
    for (int y : {0, 29}) {
        EXPECT_EQ(Bgr(result, 19, y), (std::array<int, 3>{255, 255, 255}));
        EXPECT_EQ(Bgr(result, 20, y), (std::array<int, 3>{7, 20 + y, 0}));
        EXPECT_EQ(Bgr(result, 39, y), (std::array<int, 3>{7, 20 + y, 19}));
    }
}

TEST(CropToFrame, APhotoOffTheFrameOrSmallerThanExpectedStaysWhiteWhereItIsMissing)
{
    const EditorFrame frame = HalfScaleFrame();
    const QImage off = CropToFrame(Numbered(100, 100), CropPointsFor(frame, {130, 90}, {50, 50}),
                                   frame.printSize);
    EXPECT_EQ(off.size(), QSize(40, 30));
    EXPECT_EQ(off.pixelColor(20, 15), QColor(Qt::white));

    // The display says 50 x 50 area pixels, the adjusted picture has only 15 x 15.
    const QImage small = CropToFrame(Numbered(15, 15), CropPointsFor(frame, {95, 95}, {50, 50}),
                                     frame.printSize);
    EXPECT_EQ(Bgr(small, 0, 0), (std::array<int, 3>{7, 10, 10}));
    EXPECT_EQ(Bgr(small, 4, 4), (std::array<int, 3>{7, 14, 14}));
    EXPECT_EQ(small.pixelColor(5, 4), QColor(Qt::white));
    EXPECT_EQ(small.pixelColor(39, 29), QColor(Qt::white));
}

} // namespace
