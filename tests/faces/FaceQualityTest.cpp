#include "FaceFinder.h"
#include "FaceFit.h"
#include "FacePose.h"
#include "FaceQuality.h"
#include "FreeRotation.h"
#include "RealPortrait.h"
#include "SlotCheck.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>

#include <cstdio>
#include <functional>

namespace {

// The portrait altered in one way an authority would refuse: a box blur of
// `radius` thrice in each direction, near a Gaussian.
QImage Blurred(const QImage& photo, int radius)
{
    QImage out = photo.convertToFormat(QImage::Format_RGB888);
    const auto pass = [&](bool across) {
        const QImage in = out;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int d = -radius; d <= radius; ++d) {
                        const int xx = across ? std::clamp(x + d, 0, out.width() - 1) : x;
                        const int yy = across ? y : std::clamp(y + d, 0, out.height() - 1);
                        sum += in.constScanLine(yy)[3 * xx + c];
                    }
                    out.scanLine(y)[3 * x + c] = uchar(sum / (2 * radius + 1));
                }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    return out.convertToFormat(photo.format());
}

// Each pixel's channels times a factor that runs from `left` at the left
// edge of [x0, x1] to `right` at its right edge, constant outside.
QImage Shaded(const QImage& photo, double left, double right, double x0, double x1)
{
    QImage out = photo.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const double t = std::clamp((x - x0) / std::max(1.0, x1 - x0), 0.0, 1.0);
            const double f = left + (right - left) * t;
            for (int c = 0; c < 3; ++c) {
                uchar& v = out.scanLine(y)[3 * x + c];
                v = uchar(std::clamp(v * f, 0.0, 255.0));
            }
        }
    return out.convertToFormat(photo.format());
}

QImage Jpeg(const QImage& photo, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", quality);
    return QImage::fromData(bytes, "JPG").convertToFormat(photo.format());
}

void Print(const char* name, const QImage& photo)
{
    const FaceSearch search = FindFace(photo);
    if (search.count != FaceCount::One) {
        std::printf("%-12s no single face\n", name);
        return;
    }
    const auto q = MeasureFaceQuality(photo, search.face);
    const auto pose = EstimatePose(search.face, photo.size());
    if (!q || !pose) {
        std::printf("%-12s not measured\n", name);
        return;
    }
    const auto& l = search.face.landmarks;
    const double w = QLineF(l[36], l[45]).length(), eyeY = (l[36].y() + l[45].y()) / 2;
    std::printf("  ratios chin %.3f nose %.3f mouth %.3f\n", (l[8].y() - eyeY) / w, (l[30].y() - eyeY) / w,
                ((l[48].y() + l[54].y()) / 2 - eyeY) / w);
    std::printf("%-12s eyes %.3f mouth %.3f yaw %5.1f pitch %5.1f sharp %5.1f light %.3f expo %5.1f jpeg %.3f "
                "ied %.1f tilt %.1f\n",
                name, q->eyesOpen, q->mouthOpen, pose->yaw, pose->pitch, q->sharpness, q->lighting, q->exposure,
                q->compression, q->eyeDistance, search.face.tiltDegrees());
}

// A 35 x 45 mm type whose only rules are a tilt limit and the face's own,
// the mouth allowed the portrait's smile with parted lips (0.15).
TIDType SmileType()
{
    TIDType type;
    type.Desc = QStringLiteral("quality");
    type.Width = 35;
    type.Height = 45;
    type.HorizontalLimitLineCount = 3;
    type.VerticalLimitLineCount = 1;
    type.HorizontalLimitLines = {4, 17.5, 34};
    type.VerticalLimitLines = {17.5};
    type.Rules.maxTilt = 8;
    type.Rules.face.mouthOpenMax = 0.2;
    return type;
}

QStringList Failing(const IdCheck& check)
{
    QStringList names;
    for (const RuleCheck& r : check.rules)
        if (!r.pass)
            names << r.rule;
    return names;
}

// The eyelids, lips or nose moved the way a blink, a gaping mouth or a turned head moves them.
void CloseEyes(FaceFeatures& face)
{
    for (const int eye : {36, 42})
        for (const int lid : {1, 2, 4, 5}) {
            QPointF& p = face.landmarks[eye + lid];
            const QPointF corners = (face.landmarks[eye] + face.landmarks[eye + 3]) / 2;
            p.setY(corners.y() + (p.y() - corners.y()) * 0.2);
        }
}

void OpenMouth(FaceFeatures& face)
{
    for (const int lip : {65, 66, 67})
        face.landmarks[lip] += QPointF(0, 0.3 * QLineF(face.leftEye, face.rightEye).length());
}

void TurnHead(FaceFeatures& face)
{
    // The nose and the mouth swing sideways past the eyes.
    const double shift = 0.4 * QLineF(face.leftEye, face.rightEye).length();
    for (int i = 27; i <= 35; ++i)
        face.landmarks[i] += QPointF(shift * (i == 27 ? 0.3 : 1), 0);
    for (int i = 48; i <= 67; ++i)
        face.landmarks[i] += QPointF(shift * 0.6, 0);
}

} // namespace

TEST(FaceQuality, AGoodPortraitPassesAndEachAlteredCopyFailsItsOwnRule)
{
    const QImage portrait = RealPortrait();
    ASSERT_FALSE(portrait.isNull());
    QImage turnable = portrait;
    // As the slot holds it, framed; and moved up so the frame cuts the chin.
    const QImage framed = FitFaceIntoFrame(portrait, SmileType(), QStringLiteral("portrait")).picture.bitmap;
    QImage chinCut(framed.size(), framed.format());
    chinCut.fill(framed.pixel(0, 0));
    QPainter(&chinCut).drawImage(0, -framed.height() / 3, framed);
    const struct {
        const char* name;
        QImage photo;
        std::function<void(FaceFeatures&)> alter; // the landmarks, where the pixels cannot show it
        QStringList failing;
        bool asFramed = false; // checked as the slot's picture rather than framed again
    } cases[] = {
        {"as taken", portrait, {}, {}},
        {"blurred", Blurred(portrait, 1), {}, {"sharpness"}},
        {"darkened", Shaded(portrait, 0.25, 0.25, 0, 1), {}, {"exposure"}},
        {"one side shaded", Shaded(portrait, 1, 0.4, 180, 270), {}, {"lighting"}},
        {"turned 15 degrees", RotateBitmap(turnable, QColor(192, 184, 180), 15), {}, {"tilt"}},
        {"JPEG quality 10", Jpeg(portrait, 10), {}, {"compression"}},
        {"a fifth smaller", portrait.scaled(410, 410, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), {},
         {"resolution"}},
        {"framed", framed, {}, {}, true},
        {"chin cut off by the frame", chinCut, {}, {"face_inside"}, true},
        {"eyes closed", portrait, CloseEyes, {"eyes_open"}},
        {"mouth open", portrait, OpenMouth, {"mouth_closed"}},
        {"head turned", portrait, TurnHead, {"pose"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceSearch search = FindFace(c.photo);
        ASSERT_EQ(search.count, FaceCount::One);
        if (c.alter)
            c.alter(search.face);
        const QString picAlign = QStringLiteral("portrait");
        const IdCheck check = c.asFramed ? FitAsFramed(c.photo, search, SmileType(), picAlign).check
                                         : FitFaceIntoFrame(c.photo, search, SmileType(), picAlign).check;
        QStringList report;
        for (const RuleCheck& r : check.rules)
            report << r.readout();
        EXPECT_EQ(Failing(check).join(u' '), c.failing.join(u' ')) << report.join(u'\n').toStdString();
    }
}

// A face drawn with soft shading: skin oval, brows, eyes (open or shut),
// nose shadow and lips (closed or apart), on a pale backdrop.
QImage DrawnFace(bool eyesOpen, bool mouthOpen)
{
    QImage picture(600, 800, QImage::Format_BGR888);
    picture.fill(QColor(235, 235, 235));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 30));
    p.drawEllipse(QRectF(160, 110, 280, 330)); // hair
    QRadialGradient skin(QPointF(300, 330), 190);
    skin.setColorAt(0, QColor(236, 196, 170));
    skin.setColorAt(1, QColor(190, 140, 115));
    p.setBrush(skin);
    p.drawEllipse(QRectF(180, 170, 240, 320));
    p.drawRect(QRectF(255, 470, 90, 80)); // neck
    p.setBrush(QColor(70, 50, 40));
    for (const double x : {215.0, 315.0})
        p.drawRoundedRect(QRectF(x, 268, 70, 11), 5, 5); // brows
    for (const double x : {250.0, 350.0}) {
        if (eyesOpen) {
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(x, 305), 26, 13);
            p.setBrush(QColor(70, 45, 30));
            p.drawEllipse(QPointF(x, 305), 10, 10);
            p.setBrush(Qt::black);
            p.drawEllipse(QPointF(x, 305), 4, 4);
        } else {
            p.setBrush(QColor(120, 80, 65));
            p.drawRoundedRect(QRectF(x - 26, 303, 52, 4), 2, 2);
        }
    }
    p.setBrush(QColor(175, 125, 100));
    p.drawEllipse(QRectF(282, 360, 36, 20)); // under the nose
    p.setBrush(QColor(165, 80, 80));
    if (mouthOpen) {
        p.drawEllipse(QRectF(262, 405, 76, 40));
        p.setBrush(QColor(60, 20, 20));
        p.drawEllipse(QRectF(270, 415, 60, 20));
    } else {
        p.drawEllipse(QRectF(262, 410, 76, 18));
        p.setPen(QPen(QColor(110, 50, 50), 2));
        p.drawLine(QPointF(264, 419), QPointF(336, 419));
    }
    return picture;
}

TEST(FaceQuality, ASitterWithClosedLipsPassesOnTheDefaults)
{
    TIDType type = SmileType();
    type.Rules.face = {};
    const QImage hopper = QImage(QStringLiteral(FRAMEWISE_HOPPER_JPG)).convertToFormat(QImage::Format_BGR888);
    ASSERT_FALSE(hopper.isNull());
    const IdCheck check = FitFaceIntoFrame(hopper, type, QStringLiteral("portrait")).check;
    ASSERT_TRUE(check.face());
    EXPECT_EQ(check.rules.size(), 10); // the tilt and the nine rules of the face
    EXPECT_EQ(Failing(check).join(u' '), QString()) << check.failures().toStdString();
}

// The figures behind the defaults: run with --gtest_also_run_disabled_tests.
TEST(FaceQuality, DISABLED_Calibration)
{
    QImage portrait = RealPortrait();
    ASSERT_FALSE(portrait.isNull());
    Print("portrait", portrait);
    for (const int r : {1, 2, 3})
        Print(("blur " + std::to_string(r)).c_str(), Blurred(portrait, r));
    for (const double f : {0.7, 0.5, 0.35, 0.25})
        Print(("dark " + std::to_string(f)).c_str(), Shaded(portrait, f, f, 0, 1));
    for (const double f : {1.3, 1.6})
        Print(("bright " + std::to_string(f)).c_str(), Shaded(portrait, f, f, 0, 1));
    for (const double f : {0.8, 0.6, 0.4})
        Print(("shade " + std::to_string(f)).c_str(), Shaded(portrait, 1, f, 180, 270));
    for (const double d : {5.0, 10.0, 15.0, -15.0})
        Print(("turn " + std::to_string(d)).c_str(), RotateBitmap(portrait, Qt::white, d));
    for (const int q : {90, 75, 50, 30, 15, 8, 4})
        Print(("jpeg " + std::to_string(q)).c_str(), Jpeg(portrait, q));
    for (const double s : {0.8, 0.6, 2.0})
        Print(("scale " + std::to_string(s)).c_str(),
              portrait.scaled(portrait.size() * s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Print("mirror", portrait.mirrored(true, false));
    // Other real faces where the system has them: matplotlib's and dlib's samples.
    for (const char* path : {"/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg",
                             "/usr/share/doc/libdlib19.1/examples/faces/Tom_Cruise_avp_2014_4.jpg"}) {
        const QImage other(QString::fromLatin1(path));
        if (!other.isNull())
            Print(QFileInfo(QString::fromLatin1(path)).baseName().toLatin1().constData(),
                  other.convertToFormat(QImage::Format_BGR888));
    }
    Print("drawn", DrawnFace(true, false));
    Print("drawn shut", DrawnFace(false, false));
    Print("drawn gaping", DrawnFace(true, true));
}

TEST(FaceQuality, DISABLED_PitchSensitivity)
{
    const QImage portrait = RealPortrait();
    const FaceSearch search = FindFace(portrait);
    for (const double d : {-0.1, -0.05, 0.0, 0.05, 0.1}) {
        FaceFeatures f = search.face;
        const double w = QLineF(f.landmarks[36], f.landmarks[45]).length();
        for (int i = 30; i <= 35; ++i)
            f.landmarks[i] += QPointF(0, d * w);
        const auto pose = EstimatePose(f, portrait.size());
        std::printf("nose %+.2f: yaw %.1f pitch %.1f\n", d, pose->yaw, pose->pitch);
        FaceFeatures g = search.face;
        for (int i = 5; i <= 11; ++i)
            g.landmarks[i] += QPointF(0, d * w);
        const auto pose2 = EstimatePose(g, portrait.size());
        std::printf("chin %+.2f: yaw %.1f pitch %.1f\n", d, pose2->yaw, pose2->pitch);
    }
}

TEST(FaceQuality, ATypeWithOnlyFaceLimitsOfItsOwnHasRules)
{
    IdRules rules;
    EXPECT_FALSE(HasPhotoRules(rules));
    rules.face.sharpnessMin = 15;
    EXPECT_TRUE(HasPhotoRules(rules));
}
