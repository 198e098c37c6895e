#include "Configuration.h"

#include "ConfFixture.h"
#include "Orientation.h"
#include "WorkPath.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

namespace {

Configuration LoadAll(const ConfFolder& folder)
{
    Configuration config;
    config.loadMainSettings(folder.workDir());
    config.loadLists(folder.workDir());
    return config;
}

TEST(WorkPath, JoinsTheTextStraightOntoTheFolder)
{
    EXPECT_EQ(WorkPath("/srv/Photos", "\\conf\\Main.cf"), "/srv/Photos/conf/Main.cf");
    EXPECT_EQ(WorkPath("/srv/Photos", "\\image\\templ_01.jpg"), "/srv/Photos/image/templ_01.jpg");
    EXPECT_EQ(WorkPath("/srv/Photos", "image\\templ_01.jpg"), "/srv/Photosimage/templ_01.jpg");
}

TEST(Configuration, MissingFilesGiveDefaultsAndOnlyTheCustomTemplate)
{
    const ConfFolder folder;
    MessageRecorder messages;
    const Configuration config = LoadAll(folder);

    EXPECT_FALSE(config.DebugMode);
    EXPECT_EQ(config.RuleWidth, 1.0);
    EXPECT_EQ(config.RuleGroup, 10);
    EXPECT_EQ(config.RuleGroupDesc, "CM");
    EXPECT_TRUE(config.PrintUsingSdk);
    EXPECT_TRUE(config.IdTypes.isEmpty());
    EXPECT_TRUE(config.PaperTypes.isEmpty());
    ASSERT_EQ(config.templateCount(), 1);
    EXPECT_EQ(config.Templates[0].Desc, "自定义模板");
    EXPECT_EQ(config.Templates[0].IndexPic, "\\image\\selfDefineTempl.bmp");
    EXPECT_EQ(config.Templates[0].PicCount, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
    QStringList missing;
    for (const char* name : {"Main.cf", "IDType.cf", "PaperType.cf", "Template.cf"})
        missing << "找不到配置文件：" + folder.workDir() + "/conf/" + name;
    EXPECT_EQ(config.Findings, missing);

    const SliderLimits limits = config.sliderLimits("Bright");
    EXPECT_EQ(limits.Max, 100);
    EXPECT_EQ(limits.Min, -100);
    EXPECT_EQ(limits.Increment, -100);
}

TEST(Configuration, MainSettingsSwitches)
{
    const struct {
        const char* general;
        const char* printAdjust;
        bool debugMode;
        bool printUsingSdk;
    } cases[] = {
        {"DebugMode=True", "", true, true},
        {"debugmode = \"TRUE\"", "PrintUsingSdk=tRUE", true, true},
        {"DebugMode=1", "PrintUsingSdk=false", false, false},
        {"DebugMode=yes", "PrintUsingSdk=0", false, false},
        {"", "PrintUsingSdk=", false, false},
    };
    for (const auto& c : cases) {
        const ConfFolder folder;
        folder.writeGbk("Main.cf", QString("[GENERAL]\n%1\n[PRINT_ADJUST]\n%2\n").arg(c.general, c.printAdjust));
        Configuration config;
        config.loadMainSettings(folder.workDir());
        EXPECT_EQ(config.DebugMode, c.debugMode) << c.general;
        EXPECT_EQ(config.PrintUsingSdk, c.printUsingSdk) << c.printAdjust;
    }
}

TEST(Configuration, RuleSettings)
{
    const ConfFolder folder;
    folder.writeGbk("Main.cf", "[rule]\nWidth=0.5\nGroup=$A\nGroupDesc=厘米\n");
    Configuration config;
    config.loadMainSettings(folder.workDir());
    EXPECT_EQ(config.RuleWidth, 0.5);
    EXPECT_EQ(config.RuleGroup, 10);
    EXPECT_EQ(config.RuleGroupDesc, "厘米");
}

TEST(Configuration, ListsFromGbkFiles)
{
    const ConfFolder folder;
    folder.writeGbk("IDType.cf",
                    "[GENERAL]\nID_TYPE_COUNT=2\n"
                    "[ID_TYPE_1]\nDESC=一寸\nWIDTH=25\nHEIGHT=35\n"
                    "HORIZONTAL_LIMIT_LINE_COUNT=2\nHORIZONTAL_LIMIT_LINE_1=3\nHORIZONTAL_LIMIT_LINE_2=26.5\n"
                    "VERTICAL_LIMIT_LINE_COUNT=1\nVERTICAL_LIMIT_LINE_1=12.5\n"
                    "[ID_TYPE_2]\nDESC=二寸\nNOTSHOW=True\nWIDTH=35\nHEIGHT=49\n");
    folder.writeGbk("PaperType.cf",
                    "[GENERAL]\nPRINT_PAPER_COUNT=1\n"
                    "[PRINT_PAPER_1]\nDESC=6寸\nWIDTH=152\nHEIGHT=102\n");
    folder.writeGbk("Template.cf",
                    "[GENERAL]\nTEMPLATE_COUNT=1\n"
                    "[TEMPLATE_1]\nDESC=一寸和二寸\nINDEX_PIC=\\image\\templ_01.jpg\nPAPER_NO=1\nPAPER_ALIGN=Landscape\n"
                    "PIC_COUNT=2\n"
                    "PIC_NO_1=1\nPIC_ALIGN_1=Portrait\nPIC_X_1=5\nPIC_Y_1=6.5\n"
                    "HAS_TEXT_1=TRUE\nTEXT_ALIGIN_1=Landscape\nTEXT_POS_1=43.5\n"
                    "PIC_NO_2=2\nPIC_ALIGN_2=landscape\nPIC_X_2=40\nPIC_Y_2=7\n");
    MessageRecorder messages;
    folder.writeGbk("Main.cf", "");
    const Configuration config = LoadAll(folder);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(config.Findings.isEmpty()) << config.Findings.join('|').toStdString();

    ASSERT_EQ(config.idTypeCount(), 2);
    const TIDType& one = config.IdTypes[0];
    EXPECT_EQ(one.Desc, "一寸");
    EXPECT_EQ(one.Width, 25);
    EXPECT_EQ(one.Height, 35);
    EXPECT_EQ(one.HorizontalLimitLines, (QList<double>{3, 26.5}));
    EXPECT_EQ(one.VerticalLimitLines, QList<double>{12.5});
    EXPECT_EQ(config.IdTypes[1].NotShow, "True");

    ASSERT_EQ(config.paperTypeCount(), 1);
    EXPECT_EQ(config.PaperTypes[0].Desc, "6寸");

    ASSERT_EQ(config.templateCount(), 2);
    const TTemplate& t = config.Templates[0];
    EXPECT_EQ(t.Desc, "一寸和二寸");
    EXPECT_EQ(t.IndexPic, "\\image\\templ_01.jpg");
    EXPECT_EQ(t.Paper.Width, 152);
    EXPECT_EQ(t.PaperAlign, "Landscape");
    ASSERT_EQ(t.PicCount, 2);
    ASSERT_EQ(t.Pics.size(), 2);
    EXPECT_EQ(t.Pics[0].IdType.Desc, "一寸");
    EXPECT_EQ(t.Pics[0].IdType.HorizontalLimitLines, one.HorizontalLimitLines);
    EXPECT_EQ(t.Pics[0].PicAlign, "Portrait");
    EXPECT_EQ(t.Pics[0].PicY, 6.5);
    EXPECT_TRUE(t.Pics[0].HasText);
    EXPECT_EQ(t.Pics[0].TextAlign, "Landscape");
    EXPECT_EQ(t.Pics[0].TextPos, 43.5);
    EXPECT_EQ(t.Pics[1].IdType.Desc, "二寸");
    EXPECT_EQ(t.Pics[1].PicX, 40);
    EXPECT_FALSE(t.Pics[1].HasText);
    EXPECT_EQ(config.Templates[1].Desc, "自定义模板");
}

TEST(Configuration, GuideLinesAtZeroAreReportedInLoadingOrder)
{
    const ConfFolder folder;
    folder.writeGbk("IDType.cf",
                    "[GENERAL]\nID_TYPE_COUNT=2\n"
                    "[ID_TYPE_1]\nDESC=护照\nHORIZONTAL_LIMIT_LINE_COUNT=2\nHORIZONTAL_LIMIT_LINE_1=4\n"
                    "VERTICAL_LIMIT_LINE_COUNT=2\nVERTICAL_LIMIT_LINE_1=abc\nVERTICAL_LIMIT_LINE_2=0.0\n"
                    "[ID_TYPE_2]\nDESC=驾驶证\nHORIZONTAL_LIMIT_LINE_COUNT=1\nHORIZONTAL_LIMIT_LINE_1=0\n");
    Configuration config;
    config.loadLists(folder.workDir());

    EXPECT_EQ(config.Findings.mid(0, 4), (QStringList{
                                  "错误：照片类型\"护照\"的第2条HORIZONTAL_LIMIT_LINE配置有误！",
                                  "错误：照片类型\"护照\"的第1条VERTICAL_LIMIT_LINE配置有误！",
                                  "错误：照片类型\"护照\"的第2条VERTICAL_LIMIT_LINE配置有误！",
                                  "错误：照片类型\"驾驶证\"的第1条HORIZONTAL_LIMIT_LINE配置有误！",
                              }));
    EXPECT_EQ(config.IdTypes[0].HorizontalLimitLineCount, 2);
    EXPECT_EQ(config.IdTypes[0].HorizontalLimitLines, (QList<double>{4, 0}));
    EXPECT_EQ(config.IdTypes[0].VerticalLimitLines, (QList<double>{0, 0}));
}

TEST(Configuration, AMissingConfFolderIsReportedOnce)
{
    const QTemporaryDir work;
    Configuration config;
    config.loadMainSettings(work.path());
    config.loadLists(work.path());
    EXPECT_EQ(config.Findings, QStringList{"找不到配置文件夹或无法读取：" + work.path() + "/conf"});
    EXPECT_EQ(config.templateCount(), 1);
}

// A typing slip in a size must not become a frame of gigabytes, and a photo
// position without an ID type must not pass for a filled one.
TEST(Configuration, OversizedEntriesAndImpossibleTemplatesAreReportedAndLeftOut)
{
    const ConfFolder folder;
    folder.writeGbk("Main.cf", "");
    folder.writeGbk("IDType.cf", "[GENERAL]\nID_TYPE_COUNT=3\n"
                                 "[ID_TYPE_1]\nDESC=二寸\nWIDTH=35\nHEIGHT=45\n"
                                 "[ID_TYPE_2]\nDESC=笔误\nWIDTH=2000\nHEIGHT=3000\n"
                                 "[ID_TYPE_3]\nDESC=大头\nWIDTH=120\nHEIGHT=140\n");
    folder.writeGbk("PaperType.cf", "[GENERAL]\nPRINT_PAPER_COUNT=2\n"
                                    "[PRINT_PAPER_1]\nDESC=6寸\nWIDTH=152\nHEIGHT=102\n"
                                    "[PRINT_PAPER_2]\nDESC=巨幅\nWIDTH=100\nHEIGHT=1001\n");
    const QString photo = "PIC_COUNT=1\nPIC_NO_1=%1\nPIC_ALIGN_1=portrait\n";
    folder.writeGbk("Template.cf", "[GENERAL]\nTEMPLATE_COUNT=5\n"
                                   "[TEMPLATE_1]\nDESC=好\nPAPER_NO=1\nPAPER_ALIGN=landscape\n" + photo.arg(1)
                                   + "[TEMPLATE_2]\nDESC=笔误模板\nPAPER_NO=1\nPAPER_ALIGN=landscape\n" + photo.arg(2)
                                   + "[TEMPLATE_3]\nDESC=无类型\nPAPER_NO=1\nPAPER_ALIGN=landscape\n" + photo.arg(7)
                                   + "[TEMPLATE_4]\nDESC=超出\nPAPER_NO=1\nPAPER_ALIGN=landscape\n" + photo.arg(3)
                                   + "[TEMPLATE_5]\nDESC=巨幅模板\nPAPER_NO=2\nPAPER_ALIGN=portrait\n" + photo.arg(1));
    const Configuration config = LoadAll(folder);

    EXPECT_EQ(config.Findings, (QStringList{
                                   "照片类型“笔误”的尺寸2000 × 3000毫米超过1000毫米，已略去。",
                                   "纸张“巨幅”的尺寸100 × 1001毫米超过1000毫米，已略去。",
                                   "模板“笔误模板”的第1张照片没有可用的照片类型（PIC_NO_1=2），该模板无法打印。",
                                   "模板“无类型”的第1张照片没有可用的照片类型（PIC_NO_1=7），该模板无法打印。",
                                   "模板“超出”的第1张照片大于纸张，该模板已略去。",
                               }));
    // Numbers stay: the left-out entries are empty and hidden.
    ASSERT_EQ(config.idTypeCount(), 3);
    EXPECT_EQ(config.IdTypes[1].Width, 0);
    EXPECT_EQ(config.IdTypes[1].NotShow, "true");
    EXPECT_EQ(config.PaperTypes[1].Height, 0);
    QStringList templates;
    for (const TTemplate& t : config.Templates)
        templates << t.Desc;
    EXPECT_EQ(templates, (QStringList{"好", "笔误模板", "无类型", "巨幅模板", "自定义模板"}));
}

TEST(Configuration, TemplateCountThreeGivesFourTemplates)
{
    const ConfFolder folder;
    folder.writeGbk("Template.cf",
                    "[GENERAL]\nTEMPLATE_COUNT=3\n[TEMPLATE_1]\nDESC=a\n[TEMPLATE_3]\nDESC=c\n"
                    "INDEX_PIC=image\\templ_03.jpg\n");
    const Configuration config = LoadAll(folder);
    ASSERT_EQ(config.templateCount(), 4);
    EXPECT_EQ(config.Templates[1].Desc, "");
    EXPECT_EQ(config.Templates[2].Desc, "c");
    EXPECT_EQ(config.Templates[3].Desc, "自定义模板");
    EXPECT_EQ(WorkPath(folder.workDir(), config.Templates[2].IndexPic),
              folder.workDir() + "image/templ_03.jpg");
}

TEST(Configuration, HasTextIsTrueOrOne)
{
    const struct {
        const char* value;
        bool hasText;
    } cases[] = {{"TRUE", true}, {"true", true}, {"1", true}, {" \"1\" ", true},
                 {"yes", false}, {"0", false}, {"01", false}, {"", false}};
    for (const auto& c : cases) {
        const ConfFolder folder;
        folder.writeGbk("Template.cf", QString("[GENERAL]\nTEMPLATE_COUNT=1\n[TEMPLATE_1]\n"
                                               "PIC_COUNT=1\nHAS_TEXT_1=%1\n").arg(c.value));
        const Configuration config = LoadAll(folder);
        EXPECT_EQ(config.Templates[0].Pics[0].HasText, c.hasText) << c.value;
    }
}

TEST(Configuration, PageExtentsFollowPaperAlign)
{
    const struct {
        const char* align;
        int32_t width;
        int32_t height;
    } cases[] = {{"Landscape", 152, 102}, {"portrait", 102, 152}, {"PORTRAIT", 102, 152},
                 {"upright", 152, 102}, {"", 152, 102}};
    for (const auto& c : cases) {
        const ConfFolder folder;
        folder.writeGbk("PaperType.cf", "[GENERAL]\nPRINT_PAPER_COUNT=1\n[PRINT_PAPER_1]\nWIDTH=102\nHEIGHT=152\n");
        folder.writeGbk("Template.cf", QString("[GENERAL]\nTEMPLATE_COUNT=1\n[TEMPLATE_1]\n"
                                               "PAPER_NO=1\nPAPER_ALIGN=%1\n").arg(c.align));
        const TTemplate t = LoadAll(folder).Templates[0];
        EXPECT_EQ(t.PaperAlign, c.align);
        EXPECT_EQ(OrientedWidth(t.Paper.Width, t.Paper.Height, t.PaperAlign), c.width) << c.align;
        EXPECT_EQ(OrientedHeight(t.Paper.Width, t.Paper.Height, t.PaperAlign), c.height) << c.align;
    }
}

TEST(Configuration, NumbersOutsideTheListsGiveEmptyRecords)
{
    const ConfFolder folder;
    folder.writeGbk("IDType.cf", "[GENERAL]\nID_TYPE_COUNT=1\n[ID_TYPE_1]\nDESC=一寸\nWIDTH=25\nHEIGHT=35\n");
    folder.writeGbk("PaperType.cf", "[GENERAL]\nPRINT_PAPER_COUNT=1\n[PRINT_PAPER_1]\nWIDTH=152\nHEIGHT=102\n");
    folder.writeGbk("Template.cf",
                    "[GENERAL]\nTEMPLATE_COUNT=3\n"
                    "[TEMPLATE_1]\nPAPER_NO=2\nPIC_COUNT=4\nPIC_NO_1=0\nPIC_NO_2=2\nPIC_NO_3=-1\nPIC_NO_4=1\n"
                    "[TEMPLATE_2]\nPAPER_NO=0\nPIC_COUNT=-5\n"
                    "[TEMPLATE_3]\nPAPER_NO=-2147483648\nPIC_COUNT=0x7FFFFFFF\n");
    const Configuration config = LoadAll(folder);
    ASSERT_EQ(config.templateCount(), 4);

    const TTemplate& first = config.Templates[0];
    EXPECT_EQ(first.Paper.Width, 0);
    ASSERT_EQ(first.Pics.size(), 4);
    for (int k : {0, 1, 2})
        EXPECT_EQ(first.Pics[k].IdType.Width, 0) << k;
    EXPECT_EQ(first.Pics[3].IdType.Width, 25);

    EXPECT_EQ(config.Templates[1].Paper.Width, 0);
    EXPECT_EQ(config.Templates[1].PicCount, 0);
    EXPECT_TRUE(config.Templates[1].Pics.isEmpty());
    // A count no file could mean is cut instead of exhausting memory.
    EXPECT_EQ(config.Templates[2].PicCount, config.Templates[2].Pics.size());
    EXPECT_LE(config.Templates[2].PicCount, 1000);
}

TEST(Configuration, HugeOrNegativeListCounts)
{
    const ConfFolder folder;
    folder.writeGbk("IDType.cf", "[GENERAL]\nID_TYPE_COUNT=2000000000\n");
    folder.writeGbk("PaperType.cf", "[GENERAL]\nPRINT_PAPER_COUNT=-3\n");
    folder.writeGbk("Template.cf", "[GENERAL]\nTEMPLATE_COUNT=-1\n");
    const Configuration config = LoadAll(folder);
    EXPECT_EQ(config.idTypeCount(), 1000);
    EXPECT_EQ(config.paperTypeCount(), 0);
    EXPECT_EQ(config.templateCount(), 1);
}

// Counts are capped one by one, but they multiply: a thousand entries of a
// thousand lines or photos each stop at a total, and so do the findings.
TEST(Configuration, NestedCountsAreBoundedInTotal)
{
    const ConfFolder folder;
    QString idTypes = "[GENERAL]\nID_TYPE_COUNT=1000\n";
    QString templates = "[GENERAL]\nTEMPLATE_COUNT=1000\n";
    for (int n = 1; n <= 1000; ++n) {
        idTypes += QString("[ID_TYPE_%1]\nWIDTH=35\nHEIGHT=45\nHORIZONTAL_LIMIT_LINE_COUNT=1000\n"
                           "VERTICAL_LIMIT_LINE_COUNT=1000\n").arg(n);
        templates += QString("[TEMPLATE_%1]\nPIC_COUNT=1000\n").arg(n);
    }
    folder.writeGbk("IDType.cf", idTypes);
    folder.writeGbk("Template.cf", templates);
    const Configuration config = LoadAll(folder);

    qsizetype guideLines = 0;
    for (const TIDType& type : config.IdTypes) {
        EXPECT_EQ(type.HorizontalLimitLines.size(), type.HorizontalLimitLineCount);
        EXPECT_EQ(type.VerticalLimitLines.size(), type.VerticalLimitLineCount);
        guideLines += type.HorizontalLimitLines.size() + type.VerticalLimitLines.size();
    }
    EXPECT_EQ(config.idTypeCount(), 1000);
    EXPECT_EQ(guideLines, 10000);
    qsizetype photos = 0;
    for (const TTemplate& t : config.Templates)
        photos += t.Pics.size();
    EXPECT_EQ(config.templateCount(), 11); // ten whole templates and the custom one
    EXPECT_EQ(photos, 10000);

    ASSERT_EQ(config.Findings.size(), 301);
    // Two files missing, a note on each bounded file before its 10000 entries.
    EXPECT_EQ(config.Findings.back(), QString("…及其他 %1 条").arg(2 + 2 * (1 + 10000) - 300));
    EXPECT_EQ(config.Findings[1], "IDType.cf的引导线共超过10000条，其余未读取。");
}

TEST(Configuration, PrintOffsetKeyFollowsPaperAlignAndPaperWidth)
{
    const ConfFolder folder;
    folder.writeGbk("Main.cf", "[PRINT_ADJUST]\nPORTRAIT_X=1\nPORTRAIT_Y=2\nLANDSCAPE_X=3\nLANDSCAPE_Y=4\n"
                               "UPRIGHT_X=5\nUPRIGHT_Y=6\n");
    Configuration config;
    config.loadMainSettings(folder.workDir());
    const struct {
        const char* align;
        int32_t paperWidth;
        QPoint offset;
    } cases[] = {
        {"Portrait", 152, {1, 2}},  {"Landscape", 152, {3, 4}}, {"LANDSCAPE", 101, {3, 4}},
        {"landscape", 100, {1, 2}}, {"Landscape", 89, {1, 2}},  {"upright", 152, {5, 6}},
        {"sideways", 152, {0, 0}},  {"", 152, {0, 0}},
    };
    for (const auto& c : cases) {
        TTemplate t;
        t.PaperAlign = c.align;
        t.Paper.Width = c.paperWidth;
        EXPECT_EQ(config.printOffset(t), c.offset) << c.align << " " << c.paperWidth;
    }
}

TEST(Configuration, LaterReadsSeeMainCfAsItIsThen)
{
    const ConfFolder folder;
    folder.writeGbk("Main.cf", "[GENERAL]\nDebugMode=true\n[Max]\nZoom=300\n[Min]\nZoom=50\n[Increment]\nZoom=25\n");
    Configuration config;
    config.loadMainSettings(folder.workDir());
    const SliderLimits zoom = config.sliderLimits("Zoom");
    EXPECT_EQ(zoom.Max, 300);
    EXPECT_EQ(zoom.Min, 50);
    EXPECT_EQ(zoom.Increment, 25);

    folder.writeGbk("Main.cf", "[Max]\nzoom=400\n[PRINT_ADJUST]\nPORTRAIT_X=7\n");
    EXPECT_EQ(config.sliderLimits("Zoom").Max, 400);
    EXPECT_EQ(config.sliderLimits("Zoom").Min, -100);
    EXPECT_EQ(config.printOffset(TTemplate{}).x(), 0); // "" reads "_X"
    TTemplate portrait;
    portrait.PaperAlign = "portrait";
    EXPECT_EQ(config.printOffset(portrait).x(), 7);
    EXPECT_TRUE(config.DebugMode); // read once, at start
}

} // namespace

TEST(Configuration, BackdropColoursByNameNumbersOrMainCfsPalette)
{
    const ConfFolder folder;
    folder.writeGbk("Main.cf", "[GENERAL]\nReplaceBackdrop=true\n[BACKDROP]\nBlue=60,140,220\nRed=crimson\n");
    folder.writeGbk("IDType.cf", "[GENERAL]\nID_TYPE_COUNT=6\n"
                                 "[ID_TYPE_1]\nDESC=a\nWIDTH=33\nHEIGHT=48\nBACKDROP=white\n"
                                 "[ID_TYPE_2]\nDESC=b\nWIDTH=33\nHEIGHT=48\nBACKDROP=蓝\n"
                                 "[ID_TYPE_3]\nDESC=c\nWIDTH=33\nHEIGHT=48\nBACKDROP= 10, 20 ,30\n"
                                 "[ID_TYPE_4]\nDESC=d\nWIDTH=33\nHEIGHT=48\nBACKDROP=256,0,0\n"
                                 "[ID_TYPE_5]\nDESC=e\nWIDTH=33\nHEIGHT=48\nBACKDROP=Red\n"
                                 "[ID_TYPE_6]\nDESC=f\nWIDTH=33\nHEIGHT=48\n");
    const Configuration config = LoadAll(folder);
    EXPECT_TRUE(config.ReplaceBackdrop);
    EXPECT_EQ(config.Backdrops.blue, (BackdropColour{60, 140, 220}));
    EXPECT_EQ(config.Backdrops.red, (BackdropColour{255, 0, 0})) << "a colour that does not parse keeps the default";
    ASSERT_EQ(config.IdTypes.size(), 6);
    const std::optional<BackdropColour> expected[] = {
        BackdropColour{255, 255, 255}, BackdropColour{60, 140, 220}, BackdropColour{10, 20, 30},
        std::nullopt, BackdropColour{255, 0, 0}, std::nullopt,
    };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(config.IdTypes[i].Backdrop, expected[i]) << config.IdTypes[i].Desc.toStdString();
    const auto noted = [&](const char* text) {
        return std::any_of(config.Findings.begin(), config.Findings.end(),
                           [&](const QString& finding) { return finding.contains(QString::fromUtf8(text)); });
    };
    EXPECT_TRUE(noted("crimson"));
    EXPECT_TRUE(noted("256,0,0"));
    EXPECT_FALSE(LoadAll(ConfFolder()).ReplaceBackdrop);
}
