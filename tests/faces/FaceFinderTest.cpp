#include "FaceFinder.h"

#include "Bitmap24.h"
#include "FacePlacement.h"
#include "FreeRotation.h"
#include "RealPortrait.h"
#include "Resize.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

QImage SideBySide(const QImage& left, const QImage& right)
{
    QImage both = NewBitmap24(left.width() + right.width(), std::max(left.height(), right.height()), Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
    return both;
}

// The hand-measured points of the portrait where a copy moved, scaled or turned puts them.
struct Copy {
    const char* name;
    QImage photo;
    std::function<QPointF(QPointF)> truth;
    double scale; // photo pixels per pixel of the original
};

std::vector<Copy> TransformedPortraits()
{
    QImage portrait = RealPortrait();
    const QColor backdrop(192, 184, 180); // the portrait's own backdrop, so it stays plain
    QImage moved = NewBitmap24(700, 640, backdrop);
    QPainter(&moved).drawImage(150, 90, portrait);
    QImage scaled = portrait;
    ScaleBitmap(scaled, 2.5);
    QImage turned = RotateBitmap(portrait, backdrop, 12);
    return {
        {"as taken", portrait, [](QPointF p) { return p; }, 1},
        {"moved", moved, [](QPointF p) { return p + QPointF(150, 90); }, 1},
        {"scaled", scaled, [](QPointF p) { return (p + QPointF(0.5, 0.5)) * 2.5 - QPointF(0.5, 0.5); }, 2.5},
        {"turned 12 degrees", turned, [](QPointF p) { return RenderedPoint(p, QSize(512, 512), 1, 12); }, 1},
    };
}

double Along(QPointF v, QPointF axis)
{
    return (v.x() * axis.x() + v.y() * axis.y()) / std::hypot(axis.x(), axis.y());
}

} // namespace

TEST(FaceFinder, PlacesEyesChinAndCrownWithinHalfAMillimetreOnMovedScaledAndTurnedCopies)
{
    for (const Copy& copy : TransformedPortraits()) {
        SCOPED_TRACE(copy.name);
        const FaceSearch search = FindFace(copy.photo);
        ASSERT_EQ(search.count, FaceCount::One);
        const FaceFeatures& face = search.face;
        const double mm = PortraitMmPerPixel / copy.scale;
        const auto errorMm = [&](QPointF found, QPointF measured) {
            const QPointF d = found - copy.truth(measured);
            return std::hypot(d.x(), d.y()) * mm;
        };
        EXPECT_LT(errorMm(face.leftEye, PortraitLeftEye), 0.5);
        EXPECT_LT(errorMm(face.rightEye, PortraitRightEye), 0.5);
        // Chin and crown count along the face's upright axis, as head heights do.
        const QPointF eyes = copy.truth((PortraitLeftEye + PortraitRightEye) / 2);
        const QPointF down = copy.truth(PortraitChin) - eyes;
        EXPECT_NEAR(face.chinBelowEyes * mm, Along(down, down) * mm, 0.5);
        EXPECT_TRUE(face.crownFound);
        EXPECT_NEAR(face.crownAboveEyes * mm, -Along(copy.truth(PortraitCrown) - eyes, down) * mm, 1.0);
        EXPECT_NEAR(face.faceWidth * mm, 18, 2); // a head of 30 mm is about 18 mm wide
    }
}

TEST(FaceFinder, MeasuresTheTiltOfATurnedHead)
{
    QImage portrait = RealPortrait();
    const double upright = FindFace(portrait).face.tiltDegrees();
    EXPECT_NEAR(upright, std::atan2(2.0, 43.0) * 180 / std::numbers::pi, 1.0);
    // Turned counter-clockwise, the right eye rises.
    const FaceSearch search = FindFace(RotateBitmap(portrait, Qt::white, 12));
    ASSERT_EQ(search.count, FaceCount::One);
    EXPECT_NEAR(search.face.tiltDegrees(), upright - 12, 1.0);
}

TEST(FaceFinder, EstimatesTheCrownWhereTheBackgroundIsBusy)
{
    QImage busy = RealPortrait();
    QPainter painter(&busy);
    for (int x = 0; x < busy.width(); x += 16) // stripes over the backdrop above and beside the head
        painter.fillRect(x, 0, 8, 60, QColor(20, 120, 40));
    painter.end();
    const FaceFeatures face = FindFace(busy).face;
    EXPECT_FALSE(face.crownFound);
    EXPECT_NEAR(face.crownAboveEyes, 1.12 * face.chinBelowEyes, 1e-9);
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

TEST(FaceFinder, FindsTheFaceOfAHalfLengthPortrait)
{
    // The portrait shrunk to a corner of a large photo: its face is a tenth of the photo's width.
    QImage portrait = RealPortrait();
    QImage photo = NewBitmap24(1000, 1400, QColor(192, 184, 180));
    QPainter(&photo).drawImage(250, 300, portrait);
    const FaceSearch search = FindFace(photo);
    ASSERT_EQ(search.count, FaceCount::One);
    EXPECT_NEAR(search.face.eyeMid().x(), 250 + 224.5, 3);
}

TEST(FaceFinder, FramesTheLargestFaceNearTheCentreAndCountsOthersAboveAThirdOfItsWidth)
{
    const QImage portrait = RealPortrait();
    const QColor backdrop(192, 184, 180);
    const QPointF eyes = (PortraitLeftEye + PortraitRightEye) / 2;
    // The subject in the middle of a wide photo, a second person beside them at `share` of the size.
    const auto withSecond = [&](double share) {
        QImage other = portrait;
        ScaleBitmap(other, share);
        QImage photo = NewBitmap24(1400, 700, backdrop);
        QPainter painter(&photo);
        painter.drawImage(444, 94, portrait);
        painter.drawImage(1390 - other.width(), 690 - other.height(), other);
        return photo;
    };
    const struct {
        const char* name;
        double share;
        FaceCount count;
    } cases[] = {
        {"a second person at 70 %", 0.7, FaceCount::Several},
        {"a second person at 45 %", 0.45, FaceCount::Several},
        {"a child far behind at 25 %", 0.25, FaceCount::One},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceSearch search = FindFace(withSecond(c.share));
        EXPECT_EQ(search.count, c.count);
        EXPECT_NEAR(search.face.eyeMid().x(), 444 + eyes.x(), 4) << "the subject, not the other";
    }

    // A face about 50 pixels wide in a small photo.
    QImage small = portrait;
    ScaleBitmap(small, 0.5);
    QImage photo = NewBitmap24(512, 512, backdrop);
    QPainter(&photo).drawImage(128, 128, small);
    const FaceSearch found = FindFace(photo);
    ASSERT_EQ(found.count, FaceCount::One);
    EXPECT_NEAR(found.face.eyeMid().x(), 128 + eyes.x() / 2, 3);
}
