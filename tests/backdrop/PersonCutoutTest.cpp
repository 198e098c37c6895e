#include "DrawnPortrait.h"
#include "PersonCutout.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cmath>

namespace {

cv::Mat MatOf(const QImage& image, int type)
{
    return cv::Mat(image.height(), image.width(), type, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

double MatteMse(const QImage& matte, const cv::Mat& truth)
{
    cv::Mat m;
    MatOf(matte, CV_8U).convertTo(m, CV_32F, 1.0 / 255);
    cv::Mat squared;
    cv::pow(m - truth, 2, squared);
    return cv::mean(squared)[0];
}

PortraitScene Scene(cv::Vec3b backdrop, Scenery scenery = Scenery::Studio)
{
    PortraitScene scene;
    scene.size = {600, 800};
    scene.backdrop = backdrop;
    scene.scenery = scenery;
    return scene;
}

const cv::Vec3b kBlue{219, 142, 67}, kGrey{150, 150, 150}, kWhite{238, 238, 238};

struct PlainCase {
    const char* name;
    cv::Vec3b backdrop;
    bool faceGiven;
};

class PlainBackdrop : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainBackdrop, PersonCutOutAndPutOnWhite)
{
    const PlainCase& c = GetParam();
    const DrawnPortrait portrait = DrawPortrait(Scene(c.backdrop));
    CutoutRequest request;
    if (c.faceGiven)
        request.face = portrait.face;

    const BackdropAssessment assessed = AssessBackdrop(portrait.photo, request.face);
    EXPECT_TRUE(assessed.plain) << assessed.reason.toStdString();
    EXPECT_NEAR(assessed.colour.blue(), c.backdrop[0], 25);
    EXPECT_NEAR(assessed.colour.red(), c.backdrop[2], 25);

    const CutoutResult result = CutOutPerson(portrait.photo, request);
    ASSERT_TRUE(result.cutout) << result.refusal.toStdString();
    EXPECT_EQ(result.cutout->matte.size(), portrait.photo.size());
    EXPECT_LT(MatteMse(result.cutout->matte, portrait.matte), 2e-3);
    const QImage onWhite = CompositeOnColour(*result.cutout, Qt::white);
    EXPECT_GT(cv::PSNR(MatOf(onWhite, CV_8UC3), TrueComposite(portrait, {255, 255, 255})), 34);
}

INSTANTIATE_TEST_SUITE_P(Drawn, PlainBackdrop,
                         testing::Values(PlainCase{"BlueWithFace", kBlue, true}, PlainCase{"GreyBackView", kGrey, false},
                                         PlainCase{"WhiteWithFace", kWhite, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BusyBackdrop, RefusedWithAReason)
{
    for (Scenery scenery : {Scenery::Room, Scenery::Flag, Scenery::Bricks}) {
        const DrawnPortrait portrait = DrawPortrait(Scene(kBlue, scenery));
        const BackdropAssessment assessed = AssessBackdrop(portrait.photo, portrait.face);
        EXPECT_FALSE(assessed.plain) << int(scenery);
        EXPECT_FALSE(assessed.reason.isEmpty()) << int(scenery);
        // With the face found, and as a back view without one.
        for (const auto& face : {std::optional<FacePoints>(portrait.face), std::optional<FacePoints>()}) {
            const CutoutResult result = CutOutPerson(portrait.photo, {face, {}, 0});
            EXPECT_FALSE(result.cutout) << int(scenery);
            EXPECT_FALSE(result.refusal.isEmpty()) << int(scenery);
        }
    }
}

// A stroke decides the matte where it is painted and nowhere far from it.
TEST(Strokes, DecideTheMatteWherePainted)
{
    const DrawnPortrait portrait = DrawPortrait(Scene(kGrey));
    CutoutRequest request;
    request.face = portrait.face;
    const CutoutResult plain = CutOutPerson(portrait.photo, request);
    ASSERT_TRUE(plain.cutout);

    // Remove across the left shoulder, keep a patch of backdrop up right.
    const QPointF shoulder(120, 740), backdrop(500, 160);
    request.strokes = {{StrokeKind::Remove, 48, {shoulder, shoulder + QPointF(60, 0)}},
                       {StrokeKind::Keep, 48, {backdrop}}};
    const CutoutResult stroked = CutOutPerson(portrait.photo, request);
    ASSERT_TRUE(stroked.cutout);
    const auto at = [](const CutoutResult& r, QPointF p) { return r.cutout->matte.pixelColor(p.toPoint()).red(); };
    EXPECT_EQ(at(plain, shoulder + QPointF(30, 0)), 255);
    EXPECT_EQ(at(stroked, shoulder + QPointF(30, 0)), 0);
    EXPECT_EQ(at(plain, backdrop), 0);
    EXPECT_EQ(at(stroked, backdrop), 255);
    const QPoint face = portrait.face.chin.toPoint() - QPoint(0, 60);
    EXPECT_EQ(at(stroked, face), at(plain, face));
}

// A jacket of the backdrop's very colour cannot be told from it: the face and
// shirt are still kept, and a keep stroke brings the jacket back.
TEST(Strokes, KeepBringsBackClothesOfTheBackdropsColour)
{
    PortraitScene scene = Scene(kBlue);
    scene.jacket = kBlue;
    const DrawnPortrait portrait = DrawPortrait(scene);
    CutoutRequest request;
    request.face = portrait.face;
    const CutoutResult plain = CutOutPerson(portrait.photo, request);
    ASSERT_TRUE(plain.cutout) << plain.refusal.toStdString();
    const auto at = [](const CutoutResult& r, QPoint p) { return r.cutout->matte.pixelColor(p).red(); };
    const QPoint face = portrait.face.chin.toPoint() - QPoint(0, 60), shirt(300, 780), jacket(150, 740);
    EXPECT_EQ(at(plain, face), 255);
    EXPECT_EQ(at(plain, shirt), 255);

    request.strokes = {{StrokeKind::Keep, 48, {QPointF(100, 740), QPointF(200, 740)}}};
    const CutoutResult kept = CutOutPerson(portrait.photo, request);
    ASSERT_TRUE(kept.cutout);
    EXPECT_EQ(at(kept, jacket), 255);
    EXPECT_EQ(at(kept, QPoint(40, 300)), 0);
}

TEST(DegeneratePhoto, RefusedWithoutACrash)
{
    QImage huge(8000, 7000, QImage::Format_Mono); // 56 MP, small in memory
    huge.fill(0);
    QImage sliver(1, 100000, QImage::Format_RGB32);
    sliver.fill(Qt::blue);
    QImage tiny(20, 20, QImage::Format_RGB32);
    tiny.fill(Qt::blue);
    QImage flat(200, 260, QImage::Format_RGB32); // a backdrop, no person
    flat.fill(QColor(67, 142, 219));
    for (const QImage& photo : {QImage(), tiny, sliver, huge, flat}) {
        const CutoutResult result = CutOutPerson(photo, {});
        EXPECT_FALSE(result.cutout) << photo.width() << " x " << photo.height();
        EXPECT_FALSE(result.refusal.isEmpty()) << photo.width() << " x " << photo.height();
    }
    for (const QImage& photo : {QImage(), tiny, sliver, huge})
        EXPECT_FALSE(AssessBackdrop(photo, std::nullopt).plain);
}

// Points no face or brush could give are left out, not drawn.
TEST(DegeneratePhoto, AbsurdPointsLeftOut)
{
    const DrawnPortrait portrait = DrawPortrait(Scene(kBlue));
    const double nan = std::nan("");
    CutoutRequest request;
    request.face = FacePoints{{-1e9, 5}, {1e9, 5}, {nan, 1e12}, {{nan, nan}, {1e300, -1e300}}};
    request.strokes = {{StrokeKind::Keep, nan, {QPointF(5, 5)}},
                       {StrokeKind::Remove, 1e12, {QPointF(-1e15, 1e15), QPointF(nan, 0)}},
                       {StrokeKind::Keep, 20, {}}};
    request.edgeWidth = 1e9;
    EXPECT_TRUE(AssessBackdrop(portrait.photo, request.face).plain);
    const CutoutResult result = CutOutPerson(portrait.photo, request);
    EXPECT_TRUE(result.cutout || !result.refusal.isEmpty());
}

} // namespace
