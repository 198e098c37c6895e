// Checks the default configuration shipped in app/assets/conf.
#include "Configuration.h"

#include "ConfFixture.h"
#include "Orientation.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <algorithm>

namespace {

class ShippedConfig : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        MessageRecorder recorder;
        config_.loadMainSettings(FRAMEWISE_ASSETS_DIR);
        config_.loadLists(FRAMEWISE_ASSETS_DIR);
        messages_ = recorder.shown;
    }

    static inline Configuration config_;
    static inline QStringList messages_;
};

QRectF Frame(const TTemplateIDPic& pic)
{
    const TIDType& type = pic.IdType;
    return {pic.PicX, pic.PicY, double(OrientedWidth(type.Width, type.Height, pic.PicAlign)),
            double(OrientedHeight(type.Width, type.Height, pic.PicAlign))};
}

TEST_F(ShippedConfig, LoadsWithoutComplaint)
{
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    EXPECT_TRUE(config_.Findings.isEmpty()) << config_.Findings.join(QChar(10)).toStdString();
    EXPECT_GE(config_.idTypeCount(), 8);
    EXPECT_GE(config_.paperTypeCount(), 2);
    EXPECT_GE(config_.templateCount() - 1, 10);
    EXPECT_LE(config_.templateCount() - 1, 15);
    EXPECT_FALSE(config_.DebugMode);
    EXPECT_TRUE(config_.PrintUsingSdk);
    EXPECT_TRUE(config_.CutMarks);
    EXPECT_TRUE(config_.AutoPlaceFace);
    EXPECT_EQ(config_.Quality.resampling, Resampling::Quality);
    EXPECT_TRUE(config_.Quality.printerProfile.isEmpty()); // a studio sets its own
}

TEST_F(ShippedConfig, GuideLinesLieInsideTheirPhoto)
{
    for (const TIDType& type : config_.IdTypes) {
        SCOPED_TRACE(type.Desc.toStdString());
        ASSERT_EQ(type.HorizontalLimitLines.size(), 3); // top of head, eyes, chin
        EXPECT_TRUE(std::is_sorted(type.HorizontalLimitLines.begin(), type.HorizontalLimitLines.end()));
        EXPECT_LT(type.HorizontalLimitLines.back(), type.Height);
        for (double x : type.VerticalLimitLines)
            EXPECT_LT(x, type.Width);
    }
}

TEST_F(ShippedConfig, GuideLinesMeetTheRulesOfTheirType)
{
    // A head placed with its crown and chin on the outer lines passes its type's rules.
    int typesWithRules = 0;
    for (const TIDType& type : config_.IdTypes) {
        SCOPED_TRACE(type.Desc.toStdString());
        const IdRules& rules = type.Rules;
        const double crown = type.HorizontalLimitLines.front();
        const double chin = type.HorizontalLimitLines.back();
        EXPECT_TRUE(rules.headHeight.contains(chin - crown));
        EXPECT_TRUE(rules.crownGap.contains(crown));
        EXPECT_TRUE(rules.chinGap.contains(type.Height - chin));
        EXPECT_TRUE(rules.eyeLine.contains(type.Height - type.HorizontalLimitLines[1]));
        typesWithRules += rules != IdRules{};
    }
    EXPECT_EQ(typesWithRules, 7); // the passports, the identity card, the driving licence and the three visas
}

TEST_F(ShippedConfig, EveryFrameAndCaptionLiesOnItsPageWithoutOverlap)
{
    for (int32_t n = 1; n < config_.templateCount(); ++n) {
        const TTemplate& t = config_.Templates[n - 1];
        SCOPED_TRACE(t.Desc.toStdString());
        EXPECT_EQ(t.IndexPic, QString("\\image\\templ_%1.jpg").arg(n, 2, 10, QChar('0')));
        ASSERT_GE(t.PaperNo, 1);
        ASSERT_LE(t.PaperNo, config_.paperTypeCount());
        ASSERT_GT(t.PicCount, 0);
        const QRectF page(0, 0, OrientedWidth(t.Paper.Width, t.Paper.Height, t.PaperAlign),
                          OrientedHeight(t.Paper.Width, t.Paper.Height, t.PaperAlign));
        for (int32_t k = 0; k < t.PicCount; ++k) {
            const TTemplateIDPic& pic = t.Pics[k];
            ASSERT_GE(pic.PicNo, 1);
            ASSERT_LE(pic.PicNo, config_.idTypeCount());
            const QRectF frame = Frame(pic);
            EXPECT_TRUE(page.contains(frame)) << "photo " << k + 1;
            for (int32_t j = 0; j < k; ++j)
                EXPECT_FALSE(frame.intersects(Frame(t.Pics[j]))) << "photos " << j + 1 << " and " << k + 1;
            if (pic.HasText) {
                const bool below = pic.TextAlign.toLower() == u"landscape";
                EXPECT_GE(pic.TextPos, below ? frame.bottom() : frame.right()) << "photo " << k + 1;
                EXPECT_LT(pic.TextPos, below ? page.height() : page.width()) << "photo " << k + 1;
            }
        }
    }
}

TEST_F(ShippedConfig, SlidersHaveARangeAndAStep)
{
    for (const char* kind : {"Bright", "Contrast", "Color", "Zoom", "Rotate"}) {
        const SliderLimits limits = config_.sliderLimits(kind);
        EXPECT_LT(limits.Min, limits.Max) << kind;
        EXPECT_GT(limits.Increment, 0) << kind;
    }
    const SliderLimits zoom = config_.sliderLimits("Zoom");
    EXPECT_TRUE(zoom.Min > 0 && zoom.Min <= 100 && zoom.Max >= 100);
    EXPECT_GT(config_.sliderLimits("Contrast").Min, -20); // -20 would blacken the photo
}

} // namespace
