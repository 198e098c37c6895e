// Zooming, the wheel and the arrow keys in the editor's model: the photo's
// point under the frame's centre stays there, and Undo takes the move back.
#include "PhotoEdit.h"

#include "Bitmap24.h"
#include "Resize.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class EditorMoves : public testing::Test {
protected:
    EditorMoves()
    {
        TIDType type;
        type.Width = 35;
        type.Height = 45;
        edit.begin({type, QStringLiteral("portrait"), QPoint(-40, -30), 1.0}, 1.0);
        edit.setEditorBmp(NewBitmap24(500, 640, Qt::gray));
    }

    // The photo's point, as a fraction of its size, under the frame's centre.
    QPointF UnderCentre() const
    {
        const FrameEdges& edges = edit.frame().ValidArea;
        const QPointF centre((edges.left + edges.right) / 2.0, (edges.top + edges.bottom) / 2.0);
        const QSizeF size = edit.displayBmp().size();
        const QPointF at = centre - QPointF(edit.picPos());
        return {at.x() / size.width(), at.y() / size.height()};
    }

    PhotoEdit edit;
};

} // namespace

TEST_F(EditorMoves, ZoomKeepsThePointUnderTheFrameCentreAndUndoPutsThePhotoBack)
{
    const struct {
        const char* name;
        std::function<bool(PhotoEdit&)> zoom;
    } cases[] = {
        {"slider 150 %", [](PhotoEdit& e) { return e.commit({AdjustKind::Zoom, 150}); }},
        {"slider 80 %", [](PhotoEdit& e) { return e.commit({AdjustKind::Zoom, 80}); }},
        {"wheel in", [](PhotoEdit& e) { return e.wheelZoom(1); }},
        {"wheel out twice", [](PhotoEdit& e) { return e.wheelZoom(-2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint before = edit.picPos();
        const QSize size = edit.displayBmp().size();
        const QPointF under = UnderCentre();
        ASSERT_TRUE(c.zoom(edit));
        EXPECT_NE(edit.displayBmp().size(), size);
        EXPECT_NEAR(UnderCentre().x(), under.x(), 0.005);
        EXPECT_NEAR(UnderCentre().y(), under.y(), 0.005);
        const QPoint zoomed = edit.picPos();
        edit.undo();
        EXPECT_EQ(edit.picPos(), before);
        EXPECT_EQ(edit.displayBmp().size(), size);
        edit.redo();
        EXPECT_EQ(edit.picPos(), zoomed);
    }
    EXPECT_NEAR(edit.history().current().ZoomFactor, 1.5 * 0.8 * 1.1 * 0.83, 0.001); // 110 % and 83 %
}

TEST_F(EditorMoves, AZoomsPreviewStandsWhereTheZoomWillPutIt)
{
    QImage preview = edit.displayBmp().copy();
    ResizeBitmap(preview, preview.width() * 3 / 2, preview.height() * 3 / 2);
    edit.showPreview(preview, true);
    const QPoint shown = edit.shownPos();
    EXPECT_NE(shown, edit.picPos());
    edit.commit({AdjustKind::Zoom, 150});
    EXPECT_EQ(edit.picPos(), shown);
    EXPECT_EQ(edit.shownPos(), shown);
}

TEST_F(EditorMoves, ArrowKeysNudgeByTheirStepWithinTheArea)
{
    const QPoint start = edit.picPos();
    for (const QPoint step : {QPoint(1, 0), QPoint(0, -1), QPoint(-10, 0), QPoint(0, 10)}) {
        const QPoint before = edit.picPos();
        edit.nudge(step);
        EXPECT_EQ(edit.picPos(), before + step);
    }
    EXPECT_EQ(edit.picPos(), start + QPoint(-9, 9));
    EXPECT_EQ(edit.history().currentGroup(), 2) << "a nudge is a move, as a drag is, not a change";
    for (int i = 0; i < 200; ++i)
        edit.nudge({10, 0});
    EXPECT_EQ(edit.picPos(), KeepInArea(edit.picPos() + QPoint(10, 0), edit.displayBmp().size()));
}
