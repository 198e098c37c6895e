#include "IdRules.h"

#include "IniFile.h"

#include <gtest/gtest.h>

namespace {

IdRules Read(const QString& keys, QStringList& findings)
{
    const IniFile ini = IniFile::parse(("[ID_TYPE_1]\n" + keys).toUtf8());
    return ReadIdRules(ini, QStringLiteral("ID_TYPE_1"), QStringLiteral("护照"), findings);
}

} // namespace

TEST(IdRules, ReadsEveryKeyAndLeavesOutWhatIsMissing)
{
    QStringList findings;
    const IdRules rules = Read(QStringLiteral("HEAD_HEIGHT_MIN=28\nHEAD_HEIGHT_MAX=33\nEYE_LINE_MIN=28\n"
                                              "CROWN_GAP_MAX=5\nCHIN_GAP_MIN=7\nFACE_WIDTH_MIN=15\n"
                                              "FACE_WIDTH_MAX=22.5\nMAX_TILT=8\nBACKGROUND=Light\n"
                                              "DIGITAL_WIDTH=354\nDIGITAL_HEIGHT=472\n"
                                              "DIGITAL_MIN_KB=40\nDIGITAL_MAX_KB=120\nDIGITAL_QUALITY=70\n"),
                               findings);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_EQ(rules.headHeight, (MmRange{28, 33}));
    EXPECT_EQ(rules.eyeLine, (MmRange{28, std::nullopt}));
    EXPECT_EQ(rules.crownGap, (MmRange{std::nullopt, 5}));
    EXPECT_EQ(rules.chinGap, (MmRange{7, std::nullopt}));
    EXPECT_EQ(rules.faceWidth, (MmRange{15, 22.5}));
    EXPECT_EQ(rules.maxTilt, 8);
    EXPECT_EQ(rules.background, Backdrop::Light);
    EXPECT_EQ(rules.digitalWidth, 354);
    EXPECT_EQ(rules.digitalHeight, 472);
    EXPECT_EQ(rules.digitalMinKb, 40);
    EXPECT_EQ(rules.digitalMaxKb, 120);
    EXPECT_EQ(rules.digitalQuality, 70);

    EXPECT_EQ(Read({}, findings), IdRules{}); // a type without keys has no rules
    EXPECT_EQ(Read(QStringLiteral("BACKGROUND=any\n"), findings), IdRules{});
    EXPECT_TRUE(findings.isEmpty());
}

TEST(IdRules, TakesTheFaceLimitsATypeSetsAndDefaultsTheRest)
{
    QStringList findings;
    const FaceLimits limits = Read(QStringLiteral("EYES_OPEN_MIN=0.2\nMOUTH_OPEN_MAX=0.05\nPOSE_MAX=5\n"
                                                  "SHARPNESS_MIN=12\nLIGHTING_MIN=0.8\nEXPOSURE_MAX=85\n"
                                                  "COMPRESSION_MAX=1.3\nFACE_MARGIN_MIN=1\nRESOLUTION_MIN=8\n"
                                                  "EYE_DISTANCE_MIN=90\n"),
                                   findings)
                                  .face;
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    const FaceLimits defaults;
    EXPECT_EQ(limits.eyesOpenMin, 0.2);
    EXPECT_EQ(limits.mouthOpenMax, 0.05);
    EXPECT_EQ(limits.poseMax, 5);
    EXPECT_EQ(limits.sharpnessMin, 12);
    EXPECT_EQ(limits.lightingMin, 0.8);
    EXPECT_EQ(limits.exposure, (MmRange{defaults.exposure.min, 85}));
    EXPECT_EQ(limits.compressionMax, 1.3);
    EXPECT_EQ(limits.faceMarginMin, 1);
    EXPECT_EQ(limits.resolutionMin, 8);
    EXPECT_EQ(limits.eyeDistanceMin, 90);
}

TEST(IdRules, LeavesOutAndNotesMalformedValues)
{
    const struct {
        const char* keys;
        const char* finding; // a part of the one finding
    } cases[] = {
        {"HEAD_HEIGHT_MIN=abc", "HEAD_HEIGHT_MIN配置有误：abc"},
        {"HEAD_HEIGHT_MIN=-3", "HEAD_HEIGHT_MIN配置有误：-3"},
        {"MAX_TILT=nan", "MAX_TILT配置有误：nan"},
        {"MAX_TILT=400", "MAX_TILT配置有误：400"},
        {"EYE_LINE_MIN=35\nEYE_LINE_MAX=28", "EYE_LINE_MIN大于EYE_LINE_MAX"},
        {"BACKGROUND=green", "BACKGROUND配置有误：green"},
        {"DIGITAL_WIDTH=600", "电子照尺寸"},
        {"DIGITAL_WIDTH=600.5\nDIGITAL_HEIGHT=600", "电子照尺寸"},
        {"DIGITAL_MIN_KB=120\nDIGITAL_MAX_KB=40", "DIGITAL_MIN_KB大于DIGITAL_MAX_KB"},
        {"DIGITAL_QUALITY=0", "DIGITAL_QUALITY配置有误：0"},
        {"DIGITAL_QUALITY=75.5", "DIGITAL_QUALITY配置有误：75.5"},
        {"SHARPNESS_MIN=sharp", "SHARPNESS_MIN配置有误：sharp"},
        {"EXPOSURE_MIN=95", "EXPOSURE_MIN大于EXPOSURE_MAX"}, // against the default top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QStringList findings;
        EXPECT_EQ(Read(QString::fromUtf8(c.keys) + u'\n', findings), IdRules{});
        ASSERT_EQ(findings.size(), 1);
        EXPECT_TRUE(findings[0].contains(QString::fromUtf8(c.finding))) << findings[0].toStdString();
        EXPECT_TRUE(findings[0].contains(QStringLiteral("护照")));
    }
}
