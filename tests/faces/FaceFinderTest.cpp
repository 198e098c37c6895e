#include "FaceFinder.h"

#include "Bitmap24.h"
#include "FreeRotation.h"
#include "RealPortrait.h"
#include "Resize.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace {

// Within `share` of the photo's side of the hand-measured place.
void ExpectNear(QPointF found, QPointF measured, double side, double share)
{
    EXPECT_NEAR(found.x(), measured.x(), share * side);
    EXPECT_NEAR(found.y(), measured.y(), share * side);
}

QImage SideBySide(const QImage& left, const QImage& right)
{
    QImage both = NewBitmap24(left.width() + right.width(), std::max(left.height(), right.height()), Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
    return both;
}

} // namespace

TEST(FaceFinder, FindsTheEyesAndChinOfARealPortraitAtAnySize)
{
    const QImage portrait = RealPortrait();
    ASSERT_FALSE(portrait.isNull());
    for (const int scale : {1, 4}) {
        SCOPED_TRACE(scale);
        QImage photo = portrait;
        ScaleBitmap(photo, scale);
        const FaceSearch search = FindFace(photo);
        ASSERT_EQ(search.count, FaceCount::One);
        const FaceFeatures& face = search.face;
        EXPECT_TRUE(face.eyesFound);
        const double side = photo.width();
        ExpectNear(face.leftEye, PortraitLeftEye * scale, side, 0.02);
        ExpectNear(face.rightEye, PortraitRightEye * scale, side, 0.02);
        EXPECT_NEAR(face.chin().y(), PortraitChinY * scale, 0.04 * side);
        EXPECT_TRUE(face.box.contains(face.eyeMid()));
        EXPECT_LT(face.crown().y(), face.box.top());
    }
}

TEST(FaceFinder, MeasuresTheTiltOfATurnedHead)
{
    QImage portrait = RealPortrait();
    const double upright = FindFace(portrait).face.tiltDegrees();
    // Turned counter-clockwise, the right eye rises.
    const FaceSearch search = FindFace(RotateBitmap(portrait, Qt::white, 12));
    ASSERT_EQ(search.count, FaceCount::One);
    EXPECT_TRUE(search.face.eyesFound);
    EXPECT_NEAR(search.face.tiltDegrees(), upright - 12, 2.0);
}

TEST(FaceFinder, TellsNoFaceFromOneAndSeveral)
{
    const QImage portrait = RealPortrait();
    QImage wall = NewBitmap24(600, 800, QColor(200, 190, 180));
    QPainter(&wall).fillRect(100, 100, 300, 300, QColor(90, 60, 40));
    const struct {
        const char* name;
        QImage photo;
        FaceCount count;
        QString notice;
    } cases[] = {
        {"empty wall", wall, FaceCount::None, QStringLiteral("未检测到人脸")},
        {"no picture", QImage(), FaceCount::None, QStringLiteral("未检测到人脸")},
        {"one portrait", portrait, FaceCount::One, QString()},
        {"two portraits", SideBySide(portrait, portrait), FaceCount::Several,
         QStringLiteral("检测到多张人脸")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceCount count = FindFace(c.photo).count;
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(FaceNotice(count), c.notice);
    }
}
