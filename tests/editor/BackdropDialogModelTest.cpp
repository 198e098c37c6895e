#include "BackdropDialogModel.h"

#include <gtest/gtest.h>

namespace {

BackdropPalette Palette()
{
    BackdropPalette palette;
    palette.blue = {10, 20, 30}; // as Main.cf may change it
    return palette;
}

} // namespace

TEST(BackdropDialogModel, EachOptionGivesItsColourAndOpensOnTheOneInPlace)
{
    struct Case {
        BackdropOption option;
        QColor picked;
        std::optional<QColor> colour;
    };
    const Case cases[] = {
        {BackdropOption::White, {}, QColor(255, 255, 255)},
        {BackdropOption::Blue, {}, QColor(10, 20, 30)},
        {BackdropOption::Red, {}, QColor(255, 0, 0)},
        {BackdropOption::Chosen, QColor(1, 2, 3), QColor(1, 2, 3)},
        {BackdropOption::Keep, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BackdropDialogModel::caption(c.option).toStdString());
        BackdropDialogModel model;
        model.open({QColor(200, 200, 200), {}}, Palette(), {100, 100}, {100, 100});
        EXPECT_EQ(model.option(), BackdropOption::Chosen);
        EXPECT_TRUE(model.choose(c.option, c.picked));
        EXPECT_EQ(model.choice().colour, c.colour);
        EXPECT_EQ(model.change().kind, AdjustKind::Backdrop);
        EXPECT_EQ(model.change().backdrop.colour, c.colour);

        BackdropDialogModel reopened;
        reopened.open(model.choice(), Palette(), {100, 100}, {100, 100});
        EXPECT_EQ(reopened.option(), c.option);
    }
    BackdropDialogModel model;
    model.open({}, Palette(), {100, 100}, {100, 100});
    EXPECT_FALSE(model.choose(BackdropOption::Chosen, QColor())) << "the picker closed without a colour";
    EXPECT_EQ(model.option(), BackdropOption::Keep);
}

TEST(BackdropDialogModel, BrushAndEdgeAreKeptInSourcePixels)
{
    BackdropDialogModel model;
    model.open({}, Palette(), {100, 150}, {400, 600});
    model.pressBrush({10, 10});
    EXPECT_FALSE(model.releaseBrush()) << "no brush before a new colour";

    model.choose(BackdropOption::White);
    model.setBrush(StrokeKind::Remove);
    model.setBrushWidth(5);
    model.pressBrush({10, 5});
    model.moveBrush({20, 5});
    EXPECT_TRUE(model.releaseBrush());
    ASSERT_EQ(model.choice().marks.strokes.size(), 1);
    const MatteStroke& stroke = model.choice().marks.strokes.front();
    EXPECT_EQ(stroke.kind, StrokeKind::Remove);
    EXPECT_DOUBLE_EQ(stroke.width, 20);
    EXPECT_EQ(stroke.points, (QList<QPointF>{{40, 20}, {80, 20}}));
    EXPECT_TRUE(model.undoStroke());
    EXPECT_FALSE(model.undoStroke());

    EXPECT_TRUE(model.setEdgeWidth(5));
    EXPECT_DOUBLE_EQ(model.choice().marks.edgeWidth, 20);
    EXPECT_FALSE(model.setEdgeWidth(5));
    model.setEdgeWidth(999);
    EXPECT_EQ(model.edgeWidth(), BackdropDialogModel::MaxEdgeWidth);

    // A solve that refuses the photo takes the new backdrop back and the controls with it.
    model.refuse(QStringLiteral("背景太杂"));
    EXPECT_FALSE(model.brushUsable());
    EXPECT_EQ(model.change().backdrop, NewBackdrop{});
}
