// A face placement in the editor's model: one recorded change that Undo takes
// back, photo position included.
#include "PhotoEdit.h"

#include "Bitmap24.h"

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
