#include "EditorFrame.h"

#include <gtest/gtest.h>

namespace {

TIDType IdType(int width, int height, QList<double> across = {}, QList<double> down = {})
{
    TIDType type;
    type.Width = width;
    type.Height = height;
    type.HorizontalLimitLines = across;
    type.VerticalLimitLines = down;
    return type;
}

TEST(EditorFrame, DisplayRatioIsATenthBelowTheFittingOne)
{
    struct Case {
        int frameWidth, frameHeight;
        double ratio;
    };
    const Case cases[] = {
        {427, 549, 0.7}, // 35 x 45 mm portrait
        {488, 732, 0.5}, // 40 x 60 mm
        {610, 610, 0.6}, // 50 x 50 mm
        {305, 427, 1.0}, // 25 x 35 mm: overhangs by 2 pixels
        {100, 100, 1.0},
        {573, 425, 1.0}, // exactly the area
        {50000, 100, 0.1}, // far too large still gets a scale
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DisplayRatioFor(573, 425, c.frameWidth, c.frameHeight), c.ratio)
            << c.frameWidth << " x " << c.frameHeight;
}

TEST(EditorFrame, FramesAreCentredAndMovedOntoTheRuler)
{
    struct Case {
        int width, height;
        const char* align;
        double ratio;
        int idWidth, idHeight;
        FrameEdges edges;
    };
    const Case cases[] = {
        {35, 45, "portrait", 0.7, 299, 384, {137, 17, 436, 402}},
        {40, 60, "Portrait", 0.5, 244, 366, {165, 31, 410, 396}},
        {35, 45, "landscape", 1.0, 549, 427, {12, 0, 561, 427}}, // overhangs by 2 pixels
        {25, 35, "portrait", 1.0, 305, 427, {134, 0, 439, 427}},
    };
    for (const Case& c : cases) {
        const EditorFrame frame = PlaceEditorFrame(IdType(c.width, c.height), c.align, 1.0);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " " << c.align);
        EXPECT_DOUBLE_EQ(frame.ratio, c.ratio);
        EXPECT_EQ(frame.IdFrameWidth, c.idWidth);
        EXPECT_EQ(frame.IdFrameHeight, c.idHeight);
        EXPECT_EQ(frame.ValidArea, c.edges);
    }
}

TEST(EditorFrame, RuleStepGuideLinesAndStartingPlace)
{
    const EditorFrame frame = PlaceEditorFrame(IdType(35, 45, {3.5, 14}, {17.5}), "portrait", 1.0);
    EXPECT_NEAR(frame.RuleStep, 8.54329, 1e-9);
    EXPECT_EQ(frame.printSize, QSize(427, 549));
    // top 17 + round(12.2047 * 0.7 * 3.5) = 17 + 30, and so on.
    EXPECT_EQ(frame.HLinePos, (QList<int>{47, 137}));
    EXPECT_EQ(frame.VLinePos, (QList<int>{137 + 150}));
    EXPECT_EQ(StartingPicPos(frame, QPoint(76, 0)), QPoint(137 + 53, 17));
}

TEST(EditorFrame, ZeroRulerWidthLeavesTheFrameCentred)
{
    const EditorFrame frame = PlaceEditorFrame(IdType(35, 45), "portrait", 0.0);
    EXPECT_EQ(frame.ValidArea, (FrameEdges{137, 20, 436, 405}));
}

TEST(EditorFrame, DraggingKeepsOneColumnAndRowInTheArea)
{
    const QSize picture(200, 100);
    EXPECT_EQ(KeepInArea({-5000, 10}, picture), QPoint(-199, 10));
    EXPECT_EQ(KeepInArea({5000, 10}, picture), QPoint(572, 10));
    EXPECT_EQ(KeepInArea({10, -100}, picture), QPoint(10, -99));
    EXPECT_EQ(KeepInArea({10, 425}, picture), QPoint(10, 424));
    EXPECT_EQ(KeepInArea({-199, 424}, picture), QPoint(-199, 424));
}

} // namespace
