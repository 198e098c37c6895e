#include "IdCheck.h"

#include "Bitmap24.h"
#include "Configuration.h"
#include "PrintResolution.h"
#include "SlotCheck.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr double Mm = PixelsPerMm;
const QSize Frame(MmToPixels(35), MmToPixels(45));

// An upright face in a 35 x 45 mm frame at zoom 1: eyes 20 mm from the top
// (25 mm above the bottom), chin at 34 mm, crown at 4 mm, 18 mm wide, turned
// `tilt` degrees.
FaceSearch Face(double tilt = 0)
{
    FaceSearch search;
    search.count = FaceCount::One;
    FaceFeatures& f = search.face;
    const double half = 5 * Mm;
    const double rise = half * std::tan(tilt * std::numbers::pi / 180);
    f.leftEye = {17.5 * Mm - half, 20 * Mm - rise};
    f.rightEye = {17.5 * Mm + half, 20 * Mm + rise};
    f.eyesFound = f.crownFound = true;
    f.chinBelowEyes = 14 * Mm;
    f.crownAboveEyes = 16 * Mm;
    f.faceWidth = 18 * Mm;
    return search;
}

QImage Plain(QColor colour)
{
    return NewBitmap24(Frame.width(), Frame.height(), colour);
}

TIDType TypeWith(const IdRules& rules)
{
    TIDType type;
    type.Width = 35;
    type.Height = 45;
    type.Rules = rules;
    return type;
}

IdCheck Check(const IdRules& rules, const FaceSearch& face = Face(), const QImage& framed = Plain(Qt::white))
{
    return CheckFramedFace(face, Frame, FacePlacement{1.0, 0, {}}, TypeWith(rules), framed);
}

} // namespace

TEST(IdCheck, EachRulePassesAtItsEdgesAndFailsJustBeyond)
{
    // The face measures: head 30, eye line 25, crown gap 4, chin gap 11, width 18 mm.
    const struct {
        const char* rule;
        MmRange IdRules::*range;
        double value;
    } rules[] = {
        {"head_height", &IdRules::headHeight, 30}, {"eye_line", &IdRules::eyeLine, 25},
        {"crown_gap", &IdRules::crownGap, 4},      {"chin_gap", &IdRules::chinGap, 11},
        {"face_width", &IdRules::faceWidth, 18},
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(r.rule);
        const struct {
            MmRange range;
            bool pass;
        } edges[] = {
            {{r.value - 0.05, r.value + 5}, true}, {{r.value + 0.05, r.value + 5}, false},
            {{r.value - 5, r.value + 0.05}, true}, {{r.value - 5, r.value - 0.05}, false},
            {{std::nullopt, r.value + 0.05}, true}, {{r.value + 0.05, std::nullopt}, false},
        };
        for (const auto& e : edges) {
            IdRules wanted;
            wanted.*r.range = e.range;
            const IdCheck check = Check(wanted);
            ASSERT_EQ(check.rules.size(), 1);
            EXPECT_EQ(check.rules[0].rule, r.rule);
            EXPECT_NEAR(check.rules[0].value, r.value, 0.03); // the frame is whole print pixels
            EXPECT_EQ(check.rules[0].pass, e.pass);
            EXPECT_EQ(check.pass(), e.pass);
        }
    }
}

TEST(IdCheck, MeasuresTheTiltAgainstItsLimit)
{
    IdRules rules;
    rules.maxTilt = 8;
    for (const auto& [tilt, pass] : {std::pair{5.0, true}, {-7.9, true}, {8.1, false}, {-12.0, false}}) {
        SCOPED_TRACE(tilt);
        const IdCheck check = Check(rules, Face(tilt));
        ASSERT_EQ(check.rules.size(), 1);
        EXPECT_NEAR(check.rules[0].value, std::abs(tilt), 0.01);
        EXPECT_EQ(check.pass(), pass);
    }
    // A placement that levels the head takes its turn off.
    const IdCheck levelled =
        CheckFramedFace(Face(10), Frame, FacePlacement{1.0, 10, {}}, TypeWith(rules), Plain(Qt::white));
    EXPECT_NEAR(levelled.rules[0].value, 0, 0.01);
}

TEST(IdCheck, TellsTheBackgroundColour)
{
    QImage stripes = Plain(Qt::white);
    QPainter painter(&stripes);
    for (int x = 0; x < stripes.width(); x += 6)
        painter.fillRect(x, 0, 3, stripes.height(), QColor(40, 40, 40));
    painter.end();
    // A light from the left: light grey throughout, but 35 brighter on one side.
    QImage sideLit = Plain(QColor(200, 200, 200));
    QLinearGradient light(0, 0, sideLit.width(), 0);
    light.setColorAt(0, QColor(235, 235, 235));
    light.setColorAt(1, QColor(200, 200, 200));
    QPainter(&sideLit).fillRect(sideLit.rect(), light);
    const struct {
        const char* name;
        QImage framed;
        Backdrop wanted;
        const char* seen;
        bool pass;
    } cases[] = {
        {"white", Plain(QColor(250, 250, 248)), Backdrop::White, "white", true},
        {"white for light", Plain(Qt::white), Backdrop::Light, "white", true},
        {"light grey", Plain(QColor(212, 212, 218)), Backdrop::Light, "light", true},
        {"light grey for white", Plain(QColor(212, 212, 218)), Backdrop::White, "light", false},
        {"grey below light", Plain(QColor(200, 200, 200)), Backdrop::Light, "other", false},
        {"pale blue for light", Plain(QColor(170, 210, 240)), Backdrop::Light, "light", true},
        {"the passport office's pale blue", Plain(QColor(100, 197, 255)), Backdrop::Light, "light", true},
        {"blue", Plain(QColor(60, 140, 220)), Backdrop::Blue, "blue", true},
        {"blue for light", Plain(QColor(60, 140, 220)), Backdrop::Light, "blue", false},
        {"red", Plain(QColor(200, 30, 40)), Backdrop::Red, "red", true},
        {"red for white", Plain(QColor(200, 30, 40)), Backdrop::White, "red", false},
        {"busy", stripes, Backdrop::White, "busy", false},
        {"lit from one side", sideLit, Backdrop::Light, "light", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IdRules rules;
        rules.background = c.wanted;
        const IdCheck check = Check(rules, Face(), c.framed);
        ASSERT_EQ(check.rules.size(), 1);
        EXPECT_EQ(check.rules[0].backdrop, c.seen);
        EXPECT_EQ(check.pass(), c.pass);
    }
}

TEST(IdCheck, WithoutRulesOrWithoutAFace)
{
    IdRules rules;
    rules.headHeight = {28, 33};
    FaceSearch none;
    const IdCheck noFace = Check(rules, none);
    EXPECT_TRUE(noFace.rules.isEmpty());
    EXPECT_FALSE(noFace.pass()); // a type with rules needs a face
    EXPECT_TRUE(Check(IdRules{}, none).pass());
    EXPECT_TRUE(Check(IdRules{}).rules.isEmpty());
}

TEST(IdCheck, ReadsOutValueAndRange)
{
    IdRules rules;
    rules.headHeight = {28, 29};
    rules.chinGap = {7, std::nullopt};
    rules.maxTilt = 8;
    rules.background = Backdrop::Blue;
    const IdCheck check = Check(rules);
    QStringList readouts;
    for (const RuleCheck& r : check.rules)
        readouts << r.readout();
    EXPECT_EQ(readouts, (QStringList{QStringLiteral("头部高度 30.0 mm（28–29）"), QStringLiteral("下巴距下边 11.0 mm（≥7）"),
                                     QStringLiteral("倾斜 0.0°（≤8）"),
                                     QStringLiteral("背景 白色 RGB 255,255,255（蓝色），不均 0.0（≤20）")}));
    EXPECT_EQ(check.failures(),
              QStringLiteral("头部高度 30.0 mm（28–29）\n背景 白色 RGB 255,255,255（蓝色），不均 0.0（≤20）"));
}

TEST(IdCheck, EveryShippedTypesBackdropMeetsItsOwnBackgroundRule)
{
    Configuration config;
    config.loadLists(FRAMEWISE_ASSETS_DIR);
    for (const TIDType& type : config.IdTypes) {
        SCOPED_TRACE(type.Desc.toStdString());
        EXPECT_EQ(type.Backdrop.has_value(), type.Rules.background.has_value());
        if (type.Backdrop && type.Rules.background)
            EXPECT_TRUE(BackdropAccepts(*type.Rules.background,
                                        ColourWord(type.Backdrop->red, type.Backdrop->green, type.Backdrop->blue)));
    }
}

TEST(IdCheck, AnEstimatedCrownJudgesNeitherTheHeadNorTheCrownGap)
{
    IdRules rules;
    rules.headHeight = {28, 33};
    rules.crownGap = {3, 5};
    rules.maxTilt = 8;
    const struct {
        const char* name;
        double tilt;
        bool fails;
    } cases[] = {{"the rest passes", 0, false}, {"the tilt fails", 12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceSearch estimated = Face(c.tilt);
        estimated.face.crownFound = false;
        const IdCheck check = Check(rules, estimated);
        QStringList judged;
        for (const RuleCheck& r : check.rules)
            judged << (r.judged ? QStringLiteral("judged") : QStringLiteral("not"));
        EXPECT_EQ(judged, (QStringList{"not", "not", "judged"})); // head_height, crown_gap, tilt
        EXPECT_FALSE(check.pass());
        EXPECT_FALSE(check.judged());
        EXPECT_EQ(check.fails(), c.fails);
        EXPECT_TRUE(check.failures().endsWith(QStringLiteral("头顶位置为估计值，未能判定：头部高度、头顶距上边")));
        SlotState slot;
        MarkSlot(slot, check);
        EXPECT_EQ(slot.Mark, c.fails ? SlotMark::Fails : SlotMark::Unjudged);
    }
}
