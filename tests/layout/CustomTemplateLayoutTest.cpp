#include "CustomTemplateChoice.h"
#include "PrintResolution.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TIDType IdType(const char* desc, int width, int height, const char* notShow = "")
{
    TIDType type;
    type.Desc = QString::fromUtf8(desc);
    type.NotShow = QString::fromUtf8(notShow);
    type.Width = width;
    type.Height = height;
    return type;
}

TPaperType Paper(const char* desc, int width, int height, const char* notShow = "")
{
    return {QString::fromUtf8(desc), QString::fromUtf8(notShow), width, height};
}

// One paper, 152 x 102 mm; the ID types the cases pick from; the custom entry last.
Configuration SixInchConfig()
{
    Configuration config;
    config.PaperTypes = {Paper("6寸相纸", 152, 102)};
    config.IdTypes = {IdType("二寸", 35, 45), IdType("一寸", 25, 35), IdType("方形", 50, 50),
                      IdType("长条", 200, 30), IdType("无尺寸", 0, 0)};
    config.Templates = {TTemplate{}};
    config.Templates.last().Desc = QStringLiteral("自定义模板");
    return config;
}

struct LayoutCase {
    const char* name;
    bool upright;
    int idNo;
    CaptionChoice caption;
    int columns, rows, hGap, vGap;
    const char* picAlign;
};

class CustomLayout : public ::testing::TestWithParam<LayoutCase> {};

} // namespace

TEST_P(CustomLayout, SpreadsThePhotosEvenly)
{
    const LayoutCase& c = GetParam();
    Configuration config = SixInchConfig();
    const SpacingRanges ranges = SpacingRangesFor(c.caption);
    const CustomTemplateChoice choice{1, c.upright, c.idNo, c.caption,
                                      ranges.Horizontal.Position, ranges.Vertical.Position};
    CustomLayoutValues values;
    const int count = ApplyCustomTemplate(config, choice, values);

    const TTemplate& custom = config.Templates.last();
    ASSERT_EQ(count, c.columns * c.rows);
    EXPECT_EQ(custom.PicCount, count);
    ASSERT_EQ(custom.Pics.size(), count);
    EXPECT_EQ(custom.Paper.Desc, QStringLiteral("6寸相纸"));
    EXPECT_EQ(custom.PaperAlign, c.upright ? QStringLiteral("Portrait") : QStringLiteral("Landscape"));
    EXPECT_EQ(GridOfChoice(config, choice).count(), count); // what the dialog shows before OK

    const TIDType& type = config.IdTypes[c.idNo - 1];
    const int e = MmToPixels(type.Width), f = MmToPixels(type.Height);
    for (int k = 0; k < count; ++k) {
        const TTemplateIDPic& pic = custom.Pics[k];
        const int row = k / c.columns, column = k % c.columns;
        SCOPED_TRACE(k + 1);
        EXPECT_DOUBLE_EQ(pic.PicX, (c.hGap + column * (e + c.hGap)) / PixelsPerMm);
        EXPECT_DOUBLE_EQ(pic.PicY, (c.vGap + row * (f + c.vGap)) / PixelsPerMm);
        EXPECT_EQ(pic.PicNo, c.idNo);
        EXPECT_EQ(pic.IdType.Desc, type.Desc);
        EXPECT_EQ(pic.PicAlign, QString::fromUtf8(c.picAlign));
        EXPECT_EQ(pic.HasText, c.caption != CaptionChoice::None);
        if (c.caption == CaptionChoice::Below) {
            EXPECT_EQ(pic.TextAlign, QStringLiteral("Landscape"));
            EXPECT_DOUBLE_EQ(pic.TextPos, pic.PicY + type.Height + 2);
        } else if (c.caption == CaptionChoice::Right) {
            EXPECT_EQ(pic.TextAlign, QStringLiteral("Portrait"));
            EXPECT_DOUBLE_EQ(pic.TextPos, pic.PicX + type.Width + 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SixInchPaper, CustomLayout,
    ::testing::Values(
        LayoutCase{"TwoInchAcross", false, 1, CaptionChoice::None, 4, 2, 29, 49, "Portrait"},
        LayoutCase{"TwoInchUpright", true, 1, CaptionChoice::None, 2, 3, 130, 52, "Portrait"},
        LayoutCase{"OneInchAcross", false, 2, CaptionChoice::None, 5, 2, 55, 130, "Portrait"},
        LayoutCase{"CaptionBelow", false, 1, CaptionChoice::Below, 4, 1, 29, 348, "Portrait"},
        LayoutCase{"CaptionRight", false, 1, CaptionChoice::Right, 3, 2, 143, 49, "Portrait"},
        LayoutCase{"SquareIsLandscape", false, 3, CaptionChoice::None, 2, 1, 211, 317, "Landscape"},
        LayoutCase{"WiderThanThePage", false, 4, CaptionChoice::None, 0, 0, 0, 0, ""},
        LayoutCase{"TypeWithoutSize", false, 5, CaptionChoice::None, 0, 0, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomLayoutFigures, FirstPhotoOfTheTwoInchGrid)
{
    Configuration config = SixInchConfig();
    CustomLayoutValues values;
    ASSERT_EQ(ApplyCustomTemplate(config, {1, false, 1, CaptionChoice::None, 10, 10}, values), 8);
    EXPECT_NEAR(config.Templates.last().Pics[0].PicX, 2.3761, 1e-4);
    EXPECT_NEAR(config.Templates.last().Pics[0].PicY, 4.0148, 1e-4);
}

TEST(CustomLayoutFigures, NoRoomLeavesTheNewPaperAndNoPhotos)
{
    Configuration config = SixInchConfig();
    CustomLayoutValues values;
    ASSERT_EQ(ApplyCustomTemplate(config, {1, false, 1, CaptionChoice::None, 10, 10}, values), 8);
    EXPECT_EQ(ApplyCustomTemplate(config, {1, true, 4, CaptionChoice::None, 10, 10}, values), 0);
    const TTemplate& custom = config.Templates.last();
    EXPECT_EQ(custom.PaperAlign, QStringLiteral("Portrait"));
    EXPECT_EQ(custom.PicCount, 0);
    EXPECT_TRUE(custom.Pics.isEmpty());
}

TEST(CustomLayoutFigures, NoCaptionKeepsTheEarlierCaptionSide)
{
    Configuration config = SixInchConfig();
    CustomLayoutValues values;
    (void)ApplyCustomTemplate(config, {1, false, 1, CaptionChoice::Right, 60, 10}, values);
    (void)ApplyCustomTemplate(config, {1, false, 1, CaptionChoice::None, 10, 10}, values);
    EXPECT_FALSE(values.CustomHasText);
    EXPECT_EQ(values.CustomTextAlign, QStringLiteral("Portrait"));
    EXPECT_FALSE(config.Templates.last().Pics[0].HasText);
}

TEST(CustomTemplateLists, HiddenEntriesAreLeftOutAndPickedByNumber)
{
    Configuration config = SixInchConfig();
    config.PaperTypes = {Paper("五寸", 127, 89, "TRUE"), Paper("六寸", 152, 102, "false")};
    config.IdTypes = {IdType("一寸", 25, 35), IdType("隐藏", 35, 45, "true"), IdType("二寸", 35, 45)};

    const QList<ListedEntry> papers = ShownEntries(config.PaperTypes);
    const QList<ListedEntry> types = ShownEntries(config.IdTypes);
    ASSERT_EQ(papers.size(), 1);
    EXPECT_EQ(papers[0].No, 2);
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[1].No, 3);
    EXPECT_EQ(types[1].Desc, QStringLiteral("二寸"));

    CustomLayoutValues values;
    ASSERT_EQ(ApplyCustomTemplate(config, {papers[0].No, false, types[1].No, CaptionChoice::None,
                                           10, 10}, values), 8);
    EXPECT_EQ(config.Templates.last().Paper.Desc, QStringLiteral("六寸"));
    EXPECT_EQ(config.Templates.last().PaperNo, 2);
    EXPECT_EQ(config.Templates.last().Pics[0].PicNo, 3);
    EXPECT_EQ(config.Templates.last().Pics[0].IdType.Desc, QStringLiteral("二寸"));
}

// The operator sets the spacing in millimetres; the layout works in print pixels.
TEST(CustomTemplateLists, SpacingInTenthsOfMillimetresBecomesPrintPixels)
{
    const struct {
        int32_t tenths;
        int32_t pixels;
        const char* text;
    } cases[] = {{1, 1, "0.1"}, {10, 12, "1.0"}, {35, 43, "3.5"}, {50, 61, "5.0"}, {100, 122, "10.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SpacingPixels(c.tenths), c.pixels) << c.tenths;
        EXPECT_EQ(SpacingText(c.tenths), QString::fromLatin1(c.text));
    }
}

TEST(CustomTemplateLists, SpacingRangesFollowTheCaptionSide)
{
    const struct {
        CaptionChoice caption;
        int hMin, hMax, hPos, vMin, vMax, vPos;
    } cases[] = {
        {CaptionChoice::None, 1, 35, 10, 1, 35, 10},
        {CaptionChoice::Below, 1, 35, 10, 50, 100, 50},
        {CaptionChoice::Right, 50, 100, 50, 1, 35, 10},
    };
    for (const auto& c : cases) {
        const SpacingRanges r = SpacingRangesFor(c.caption);
        EXPECT_EQ((std::array{r.Horizontal.Min, r.Horizontal.Max, r.Horizontal.Position,
                              r.Vertical.Min, r.Vertical.Max, r.Vertical.Position}),
                  (std::array{c.hMin, c.hMax, c.hPos, c.vMin, c.vMax, c.vPos}));
    }
}

// Tiny types on large paper: the grid still counts right, and above the limit
// nothing is laid out, so no click builds tens of thousands of slots.
TEST(CustomLayoutLimit, GridsAboveTheLimitAreRefusedAndChangeNothing)
{
    const struct {
        int paperWidth, paperHeight, typeSize;
        int32_t count;
    } cases[] = {
        {152, 102, 5, 25 * 17},                              // fits under the limit
        {152, 102, 4, 31 * 20},                              // just over it
        {300, 300, 1, 165 * 165},
        {100000, 100000, 1, std::numeric_limits<int32_t>::max()}, // saturates, no wrap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeSize);
        Configuration config = SixInchConfig();
        config.PaperTypes << Paper("大", c.paperWidth, c.paperHeight);
        config.IdTypes << IdType("小", c.typeSize, c.typeSize);
        CustomLayoutValues values;
        ASSERT_EQ(ApplyCustomTemplate(config, {1, false, 1, CaptionChoice::Right, 49, 8}, values), 6);
        const TTemplate before = config.Templates.last();

        // 0.8 mm: gaps of 10 print pixels.
        const CustomTemplateChoice choice{2, false, 6, CaptionChoice::None, 8, 8};
        const CustomGrid grid = GridOfChoice(config, choice);
        EXPECT_EQ(grid.count(), c.count);
        EXPECT_EQ(grid.tooMany(), c.count > MaxCustomPhotos);
        EXPECT_EQ(ApplyCustomTemplate(config, choice, values), c.count);
        const TTemplate& after = config.Templates.last();
        if (grid.tooMany()) {
            EXPECT_EQ(after.PaperNo, before.PaperNo);
            EXPECT_EQ(after.Pics.size(), before.Pics.size());
            EXPECT_TRUE(values.CustomHasText) << "the values stay as the last OK left them";
        } else {
            EXPECT_EQ(after.Pics.size(), c.count);
        }
    }
}
