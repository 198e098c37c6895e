// A new backdrop in the editor's model: part of the history, composited behind
// the person on the preview and the full-size result, refused for a busy photo;
// a large photo's matte solved small for the picture first.
#include "BackdropCutouts.h"
#include "BackdropDialogModel.h"
#include "PhotoEdit.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

const QColor StudioBlue(40, 110, 200);

Adjustment BackdropChange(std::optional<QColor> colour, QList<MatteStroke> strokes = {}, double edge = 0)
{
    Adjustment change{AdjustKind::Backdrop};
    change.backdrop = {colour, {std::move(strokes), edge}};
    return change;
}

MatteStroke Stroke(StrokeKind kind, QPointF from, QPointF to)
{
    return {kind, 6, {from, to}};
}

QColor At(const QImage& picture, int x, int y)
{
    return picture.pixelColor(x, y);
}

class BackdropEdit : public testing::Test {
protected:
    void open(const QImage& source)
    {
        TIDType type;
        type.Width = 35;
        type.Height = 45;
        edit.begin({type, QStringLiteral("portrait"), QPoint(0, 0), 1.0, source.size()}, 1.0);
        edit.setSource(source);
        edit.setEditorBmp(source.scaled((source.size() / 2).expandedTo({1, 1})));
    }

    // Renders again once the matte the picture waits for is solved, as the window does.
    void solved()
    {
        // The picture's matte, then the full-size one.
        for (int solve = 0; solve < 2 && edit.pendingSolve(); ++solve) {
            QFuture<SharedCutout> future = edit.pendingSolve()->future;
            future.waitForFinished();
            edit.render();
        }
        ASSERT_FALSE(edit.pendingSolve());
    }

    PhotoEdit edit;
};

} // namespace

TEST_F(BackdropEdit, ColourStrokesAndEdgeRoundTripThroughUndoRedoAndReset)
{
    AdjustmentHistory history;
    history.reset(1.0);
    const Adjustment white = BackdropChange(Qt::white, {Stroke(StrokeKind::Keep, {1, 2}, {3, 4})});
    const Adjustment red = BackdropChange(Qt::red, {Stroke(StrokeKind::Keep, {1, 2}, {3, 4}),
                                                    Stroke(StrokeKind::Remove, {9, 9}, {5, 5})}, 7.5);
    ASSERT_TRUE(history.record(white));
    ASSERT_TRUE(history.record({AdjustKind::Brightness, 10}));
    ASSERT_TRUE(history.record(red));
    EXPECT_FALSE(history.record(red)) << "the backdrop already in place is no change";
    EXPECT_EQ(history.current().Backdrop, red.backdrop);
    EXPECT_EQ(history.current().BrightnessSum, 10);

    history.undo();
    EXPECT_EQ(history.current().Backdrop, white.backdrop);
    history.undo();
    EXPECT_EQ(history.current().Backdrop, white.backdrop);
    history.undo();
    EXPECT_EQ(history.current().Backdrop, NewBackdrop{});
    history.redo();
    history.redo();
    history.redo();
    EXPECT_EQ(history.current().Backdrop, red.backdrop);
    history.backToStart();
    EXPECT_EQ(history.current().Backdrop, NewBackdrop{});
    EXPECT_TRUE(history.canRedo());
}

TEST_F(BackdropEdit, TheColourIsCompositedBehindThePersonOnPreviewAndResult)
{
    const QImage source = DrawnSitter(120, 160, StudioBlue);
    open(source);
    edit.commit(BackdropChange(Qt::white));
    solved();
    // Brightness and colour passes change the person alone: the backdrop stays the colour asked.
    edit.commit({AdjustKind::Brightness, 40});
    edit.commit({AdjustKind::Colour, 0, 0, 0, -30});
    ASSERT_TRUE(edit.backdropReady()) << "a colour change needs no new solve";

    const QImage shown = edit.displayBmp();
    EXPECT_EQ(At(shown, 2, 2), QColor(Qt::white));
    const QImage full = edit.adjust(source);
    ASSERT_EQ(full.size(), source.size());
    for (const QPoint corner : {QPoint(2, 2), QPoint(117, 2), QPoint(2, 100), QPoint(117, 100)})
        EXPECT_EQ(At(full, corner.x(), corner.y()), QColor(Qt::white)) << corner.x() << "," << corner.y();
    // The face brightened by 40 and its blue lowered by 30.
    const QColor face = At(full, 60, 70);
    EXPECT_NEAR(face.red(), 255, 2);
    EXPECT_NEAR(face.blue(), 160, 3);

    // A rotation fills its corners with the new colour, not the old white; a
    // zoom stretches the person with the photo.
    edit.commit(BackdropChange(Qt::red));
    edit.commit({AdjustKind::Zoom, 70});
    edit.commit({AdjustKind::Rotation, 20});
    solved();
    const QImage turned = edit.adjust(source);
    EXPECT_EQ(At(turned, 0, 0), QColor(Qt::red));
    EXPECT_EQ(At(turned, turned.width() / 2, turned.height() / 2), At(full, 60, 80)) << "the face, at the centre";
    EXPECT_EQ(At(edit.displayBmp(), 0, 0), QColor(Qt::red));

    for (int i = 0; i < 3; ++i)
        edit.undo();
    EXPECT_EQ(At(edit.displayBmp(), 2, 2), QColor(Qt::white));
    edit.reset();
    EXPECT_EQ(At(edit.displayBmp(), 2, 2), At(source.scaled(source.size() / 2), 2, 2));
}

TEST_F(BackdropEdit, ABusyBackdropIsRefusedAndThePhotoLeftAsItIs)
{
    const QImage source = BrickWall(120, 160);
    open(source);
    const BackdropAssessment& assessment = edit.backdropAssessment();
    EXPECT_FALSE(assessment.plain);
    EXPECT_FALSE(assessment.reason.isEmpty());

    BackdropDialogModel dialog;
    dialog.open({}, {}, {60, 80}, source.size(), assessment.reason);
    EXPECT_FALSE(dialog.choose(BackdropOption::White));
    dialog.pressBrush({5, 5});
    EXPECT_FALSE(dialog.releaseBrush());
    EXPECT_EQ(dialog.change().backdrop, NewBackdrop{});

    // Asked all the same, the solve says why and the photo keeps its own backdrop.
    edit.commit(BackdropChange(Qt::white));
    solved();
    EXPECT_FALSE(edit.solveRefusal({}).isEmpty());
    EXPECT_EQ(edit.adjust(source), source);
}

TEST_F(BackdropEdit, ADegeneratePhotoKeepsTheEditWhole)
{
    for (const QImage& source : {DrawnSitter(1, 5000, StudioBlue), DrawnSitter(5000, 1, StudioBlue),
                                 DrawnSitter(2, 2, StudioBlue)}) {
        open(source);
        edit.commit(BackdropChange(Qt::white));
        solved();
        EXPECT_FALSE(edit.displayBmp().isNull()) << source.width() << "x" << source.height();
        EXPECT_EQ(edit.adjust(source).size(), source.size());
    }
}

TEST(BackdropCutouts, ALargePhotoShowsAMatteSolvedSmallThenTheFullSizeOne)
{
    const QImage source = DrawnSitter(1600, 2000, StudioBlue);
    ASSERT_GT(source.width() * source.height(), BackdropCutouts::PreviewPixels);
    BackdropCutouts cutouts;
    cutouts.begin(source);
    const MatteMarks marks{{{StrokeKind::Remove, 40, {QPointF(600, 600), QPointF(1000, 600)}}}, 0};
    QFuture<SharedCutout> picture = cutouts.solve(marks);

    picture.waitForFinished();
    const std::optional<Cutout>& small = picture.result()->full;
    ASSERT_TRUE(small);
    const double scale = double(small->matte.width()) / source.width();
    EXPECT_LT(small->matte.width() * small->matte.height(), BackdropCutouts::PreviewPixels + source.width());
    EXPECT_NEAR(double(small->matte.height()) / source.height(), scale, 0.002);
    EXPECT_GT(qGray(small->matte.pixel(int(800 * scale), int(1000 * scale))), 220) << "the face, where it was";
    EXPECT_LT(qGray(small->matte.pixel(int(100 * scale), int(100 * scale))), 30);

    const SharedCutout sharp = cutouts.wait(marks);
    ASSERT_TRUE(sharp->full);
    EXPECT_EQ(sharp->full->matte.size(), source.size());
    EXPECT_TRUE(cutouts.solvedFully(marks));
    EXPECT_EQ(cutouts.finished(marks), sharp) << "the full-size matte shown once it is there";
}

TEST_F(BackdropEdit, ALargePhotoWaitsForItsPictureMatteThenSharpensWithoutTheWaitCursor)
{
    // Three times the picture's pixels, so its full-size solve takes longer.
    const QImage source = DrawnSitter(2400, 3000, StudioBlue);
    open(source);
    edit.commit(BackdropChange(Qt::white));
    ASSERT_TRUE(edit.pendingSolve());
    EXPECT_FALSE(edit.pendingSolve()->sharpening) << "nothing new to show yet: the wait cursor";
    EXPECT_FALSE(edit.backdropReady());

    QFuture<SharedCutout> picture = edit.pendingSolve()->future;
    picture.waitForFinished();
    edit.render();
    EXPECT_EQ(At(edit.displayBmp(), 2, 2), QColor(Qt::white)) << "shown with the matte solved small";
    // The full-size solve runs beside it and may be done already.
    if (edit.pendingSolve()) {
        EXPECT_TRUE(edit.pendingSolve()->sharpening);
        QFuture<SharedCutout> full = edit.pendingSolve()->future;
        full.waitForFinished();
        edit.render();
    }
    EXPECT_FALSE(edit.pendingSolve());
    EXPECT_TRUE(edit.backdropReady()) << "the readout may measure";
    EXPECT_EQ(At(edit.adjust(source), 2, 2), QColor(Qt::white));
}

TEST_F(BackdropEdit, ARemoveStrokePutsWhatItCoversOnTheNewColourAndUndoBringsItBack)
{
    const QImage source = DrawnSitter(240, 320, StudioBlue);
    open(source);
    edit.commit(BackdropChange(Qt::white));
    solved();
    const QPoint shirt(120, 300);
    const QColor kept = At(edit.adjust(source), shirt.x(), shirt.y());
    ASSERT_LT(kept.lightness(), 100) << "the shirt is dark and kept";

    edit.commit(BackdropChange(Qt::white, {Stroke(StrokeKind::Remove, {90, 300}, {150, 300})}));
    solved();
    EXPECT_EQ(At(edit.adjust(source), shirt.x(), shirt.y()), QColor(Qt::white));
    edit.undo();
    solved();
    EXPECT_EQ(At(edit.adjust(source), shirt.x(), shirt.y()), kept);
}
