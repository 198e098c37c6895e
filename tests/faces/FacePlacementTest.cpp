#include "FacePlacement.h"

#include "Bitmap24.h"
#include "Configuration.h"
#include "EditorFrame.h"
#include "PrintResolution.h"

#include <gtest/gtest.h>

namespace {

const QSize Photo(3000, 4000);

// An upright face in the middle of a large photo.
FaceFeatures Face(QPointF leftEye = {1400, 1600}, QPointF rightEye = {1600, 1600})
{
    FaceFeatures face;
    face.leftEye = leftEye;
    face.rightEye = rightEye;
    face.eyesFound = true;
    face.chinBelowEyes = 500;
    face.crownAboveEyes = 560;
    return face;
}

// Where a point of the photo lands in the frame.
QPointF InFrame(QPointF point, const FacePlacement& placement, QSize photo = Photo)
{
    return RenderedPoint(point, photo, placement.zoom, placement.rotation) + QPointF(placement.offset);
}

double Line(double mm)
{
    return mm * PixelsPerMm;
}

TIDType Type(QList<double> across, QList<double> upright)
{
    TIDType type;
    type.Width = 35;
    type.Height = 45;
    type.HorizontalLimitLineCount = int(across.size());
    type.HorizontalLimitLines = across;
    type.VerticalLimitLineCount = int(upright.size());
    type.VerticalLimitLines = upright;
    return type;
}

// The photo still covers the whole frame.
void ExpectCovers(const FacePlacement& placement, QSize frame)
{
    const QSizeF size = RenderedSize(Photo, placement.zoom, placement.rotation);
    EXPECT_LE(placement.offset.x(), 0);
    EXPECT_LE(placement.offset.y(), 0);
    EXPECT_GE(placement.offset.x() + size.width(), frame.width() - 1);
    EXPECT_GE(placement.offset.y() + size.height(), frame.height() - 1);
}

} // namespace

TEST(FacePlacement, PutsEyesChinAndCentreOnTheLinesOfEveryShippedType)
{
    Configuration config;
    config.loadLists(FRAMEWISE_ASSETS_DIR);
    ASSERT_FALSE(config.IdTypes.isEmpty());
    const FaceFeatures face = Face();
    for (const TIDType& type : config.IdTypes)
        for (const QString& align : {QStringLiteral("portrait"), QStringLiteral("landscape")}) {
            SCOPED_TRACE((type.Desc + ' ' + align).toStdString());
            const std::optional<FacePlacement> placement = PlaceFace(Photo, face, type, align, true);
            ASSERT_TRUE(placement);
            EXPECT_EQ(placement->rotation, 0);
            const QList<double>& lines = type.HorizontalLimitLines;
            EXPECT_NEAR(InFrame(face.eyeMid(), *placement).y(), Line(lines[1]), 1.0);
            EXPECT_NEAR(InFrame(face.chin(), *placement).y(), Line(lines[2]), 1.0);
            EXPECT_NEAR(InFrame(face.eyeMid(), *placement).x(), Line(type.VerticalLimitLines[0]), 1.0);
            ExpectCovers(*placement, FramePrintSize(type, align));
        }
}

TEST(FacePlacement, KeepsThePhotoCoveringTheFrame)
{
    const TIDType type = Type({4, 17.5, 34}, {17.5});
    const QSize frame = FramePrintSize(type, QStringLiteral("portrait"));
    const struct {
        const char* name;
        FaceFeatures face;
    } cases[] = {
        {"face at the top left corner", Face({100, 150}, {300, 150})},
        {"face at the bottom right corner", Face({2700, 3800}, {2900, 3800})},
        // A face this large would need the photo smaller than the frame.
        {"face filling the photo", [] {
             FaceFeatures face = Face({500, 1800}, {2500, 1800});
             face.chinBelowEyes = 6000;
             return face;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = PlaceFace(Photo, c.face, type, QStringLiteral("portrait"), true);
        ASSERT_TRUE(placement);
        ExpectCovers(*placement, frame);
    }
}

TEST(FacePlacement, UsesWhatLinesATypeHas)
{
    const FaceFeatures face = Face();
    const QString portrait = QStringLiteral("portrait");
    const QSize frame = FramePrintSize(Type({}, {}), portrait);

    const auto twoLines = PlaceFace(Photo, face, Type({4, 34}, {10}), portrait, true);
    ASSERT_TRUE(twoLines);
    EXPECT_NEAR(InFrame(face.crown(), *twoLines).y(), Line(4), 1.0);
    EXPECT_NEAR(InFrame(face.chin(), *twoLines).y(), Line(34), 1.0);
    EXPECT_NEAR(InFrame(face.eyeMid(), *twoLines).x(), Line(10), 1.0);

    // Without the scale two lines give, the photo just covers the frame and
    // moves along its longer side.
    const QSize tall(3000, 8000);
    const FaceFeatures low = Face({1400, 4000}, {1600, 4000});
    const auto oneLine = PlaceFace(tall, low, Type({20}, {}), portrait, true);
    ASSERT_TRUE(oneLine);
    EXPECT_DOUBLE_EQ(oneLine->zoom, double(frame.width()) / tall.width());
    EXPECT_NEAR(InFrame(low.eyeMid(), *oneLine, tall).y(), Line(20), 1.0);
    EXPECT_NEAR(InFrame(low.eyeMid(), *oneLine, tall).x(), frame.width() / 2.0, 1.0);

    const QSize wide(8000, 3000);
    const FaceFeatures right = Face({5000, 1500}, {5200, 1500});
    const auto centreOnly = PlaceFace(wide, right, Type({}, {15}), portrait, true);
    ASSERT_TRUE(centreOnly);
    EXPECT_DOUBLE_EQ(centreOnly->zoom, double(frame.height()) / wide.height());
    EXPECT_EQ(centreOnly->offset.y(), 0);
    EXPECT_NEAR(InFrame(right.eyeMid(), *centreOnly, wide).x(), Line(15), 1.0);

    EXPECT_FALSE(PlaceFace(Photo, face, Type({}, {}), portrait, true));
}

TEST(FacePlacement, LevelsATiltedHeadOnlyWhenAskedAndBeyondTwoDegrees)
{
    const TIDType type = Type({4, 17.5, 34}, {17.5});
    const QString portrait = QStringLiteral("portrait");
    const struct {
        double rightEyeDrop;
        bool level;
        int rotation;
    } cases[] = {
        {200 * 0.2126, true, 12}, // tan 12 degrees
        {-200 * 0.2126, true, -12},
        {200 * 0.0349, true, 0}, // 2 degrees
        {200 * 0.2126, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rightEyeDrop);
        const FaceFeatures face = Face({1400, 1600}, {1600, 1600 + c.rightEyeDrop});
        const auto placement = PlaceFace(Photo, face, type, portrait, c.level);
        ASSERT_TRUE(placement);
        EXPECT_EQ(placement->rotation, c.rotation);
        EXPECT_NEAR(InFrame(face.eyeMid(), *placement).y(), Line(17.5), 1.0);
        EXPECT_NEAR(InFrame(face.chin(), *placement).y(), Line(34), 1.0);
        if (c.rotation != 0) {
            EXPECT_NEAR(InFrame(face.leftEye, *placement).y(), InFrame(face.rightEye, *placement).y(), 2.0);
        }
    }
}

TEST(FacePlacement, RoomWantedIsWhatTheLinesLackAboveAndBesideThePhoto)
{
    const TIDType type = Type({4, 17.5, 34}, {17.5});
    const QString portrait = QStringLiteral("portrait");
    EXPECT_TRUE(RoomWanted(Photo, Face(), type, portrait).isNull()) << "a face in the middle has room";

    const struct {
        const char* name;
        FaceFeatures face;
        bool top, left, right;
    } cases[] = {
        {"eyes near the top", Face({1400, 300}, {1600, 300}), true, false, false},
        {"eyes near the left", Face({50, 1600}, {250, 1600}), false, true, false},
        {"eyes near the right", Face({2750, 1600}, {2950, 1600}), false, false, true},
        {"eyes near the bottom", Face({1400, 3900}, {1600, 3900}), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QMargins room = RoomWanted(Photo, c.face, type, portrait);
        EXPECT_EQ(room.top() > 0, c.top);
        EXPECT_EQ(room.left() > 0, c.left);
        EXPECT_EQ(room.right() > 0, c.right);
        EXPECT_EQ(room.bottom(), 0);
        if (room.isNull())
            continue;
        // On the photo extended by the room the face lands on its lines without clamping.
        const QSize extended(Photo.width() + room.left() + room.right(), Photo.height() + room.top());
        FaceFeatures moved = c.face;
        moved.leftEye += QPointF(room.left(), room.top());
        moved.rightEye += QPointF(room.left(), room.top());
        EXPECT_TRUE(RoomWanted(extended, moved, type, portrait).isNull());
        const auto placement = PlaceFace(extended, moved, type, portrait, false);
        ASSERT_TRUE(placement);
        EXPECT_NEAR(InFrame(moved.eyeMid(), *placement, extended).y(), Line(17.5), 1.0);
        EXPECT_NEAR(InFrame(moved.eyeMid(), *placement, extended).x(), Line(17.5), 1.0);
    }
}
