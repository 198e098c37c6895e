// A face placement in the editor's model: one recorded change that Undo takes
// back, photo position included.
#include "PhotoEdit.h"

#include "Bitmap24.h"
#include "FacePlacement.h"
#include "Resize.h"
#include "Rounding.h"

#include <gtest/gtest.h>

namespace {

class FacePlacementEdit : public testing::Test {
protected:
    FacePlacementEdit()
    {
        TIDType type;
        type.Width = 35;
        type.Height = 45;
        edit.begin({type, QStringLiteral("portrait"), QPoint(20, 0), 0.5}, 1.0);
        edit.setEditorBmp(NewBitmap24(200, 300, Qt::gray));
    }

    PhotoEdit edit;
};

} // namespace

TEST_F(FacePlacementEdit, IsOneChangeThatUndoAndRedoWalkWithThePhotosPlace)
{
    const QPoint start = edit.picPos();
    const StateGroup startGroup = edit.history().current();
    edit.pressMouse({0, 0}); // the operator has moved the photo first
    edit.moveMouse({7, 9});
    edit.releaseMouse();
    const QPoint dragged = edit.picPos();
    ASSERT_EQ(dragged, start + QPoint(7, 9));

    edit.place({1.25, 4, QPoint(-100, -50)});
    const QPoint placed = edit.picPos();
    EXPECT_EQ(placed, StartingPicPos(edit.frame(), QPoint(-100, -50)));
    EXPECT_EQ(edit.history().currentGroup(), 3);
    EXPECT_EQ(edit.history().current().ZoomFactor, 1.25);
    EXPECT_EQ(edit.history().current().RotationSum, 4);

    // A later change keeps the place; undoing it does not move the photo.
    edit.commit({AdjustKind::Brightness, 20});
    EXPECT_FALSE(edit.history().current().Move);
    edit.undo();
    EXPECT_EQ(edit.picPos(), placed);

    edit.undo();
    EXPECT_EQ(edit.picPos(), dragged);
    EXPECT_EQ(edit.history().current(), startGroup);
    edit.undo(); // nothing before the start: the photo stays
    EXPECT_EQ(edit.picPos(), dragged);

    edit.redo();
    EXPECT_EQ(edit.picPos(), placed);
    EXPECT_EQ(edit.history().current().ZoomFactor, 1.25);
    edit.redo();
    EXPECT_EQ(edit.picPos(), placed);
    EXPECT_EQ(edit.history().current().BrightnessSum, 20);

    edit.reset();
    EXPECT_EQ(edit.picPos(), start);
}

// A levelled head turns the photo; the zoom and place must keep the turned
// photo's white corners outside the frame, also with the head near an edge.
TEST(LevelledFace, LeavesNoWhitePixelInTheFrame)
{
    TIDType type;
    type.Width = 35;
    type.Height = 45;
    type.HorizontalLimitLines = {4, 17.5, 34};
    type.VerticalLimitLines = {17.5};
    const QSize photo(700, 900);
    const QImage source = NewBitmap24(photo.width(), photo.height(), QColor(120, 130, 140));
    const struct {
        double tilt; // the right eye's drop over the eyes' 100 pixels
        QPointF leftEye;
    } cases[] = {{21, {300, 400}}, {-21, {300, 400}}, {47, {40, 120}}, {-47, {560, 700}}, {8, {10, 20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftEye.x());
        FaceFeatures face;
        face.leftEye = c.leftEye;
        face.rightEye = c.leftEye + QPointF(100, c.tilt);
        face.eyesFound = true;
        face.chinBelowEyes = 200;
        face.crownAboveEyes = 220;
        const auto placement = PlaceFace(photo, face, type, QStringLiteral("portrait"), true);
        ASSERT_TRUE(placement);
        ASSERT_NE(placement->rotation, 0);

        PhotoEdit edit;
        edit.begin({type, QStringLiteral("portrait"), QPoint(0, 0), 1.0, photo}, 1.0);
        QImage display = source.copy();
        ResizeBitmap(display, roundHalfEven(photo.width() * edit.frame().ratio),
                     roundHalfEven(photo.height() * edit.frame().ratio));
        edit.setEditorBmp(display);
        edit.place(*placement);
        const QImage framed = edit.crop(edit.adjust(source));
        ASSERT_EQ(framed.size(), edit.frame().printSize);
        int white = 0;
        for (int y = 0; y < framed.height(); ++y)
            for (int x = 0; x < framed.width(); ++x)
                white += framed.pixelColor(x, y).lightness() > 200;
        EXPECT_EQ(white, 0) << "rotation " << placement->rotation;
    }
}
