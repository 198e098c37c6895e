#include "Bitmap24.h"
#include "CliFixture.h"
#include "Configuration.h"
#include "EmulatorProcess.h"
#include "PrinterGridPage.h"
#include "PageFile.h"
#include "PictureFile.h"
#include "RealPortrait.h"
#include "ResamplingChoice.h"
#include "SheetFill.h"

#include <QElapsedTimer>

#include <csignal>
#include <cstdlib>

namespace {

using framewise::test::EmulatorProcess;
using framewise::test::TempFolder;

class SheetCli : public Cli {
protected:
    void SetUp() override
    {
        Cli::SetUp();
        portrait = photo(QStringLiteral("portrait.jpg"), RealPortrait());
    }

    // The sheet the application's model composes from the same files.
    [[nodiscard]] FilledSheet modelSheet(int templateNo, const QStringList& photoPaths) const
    {
        Configuration config;
        config.loadMainSettings(dir_.path());
        config.loadLists(dir_.path());
        std::vector<QImage> photos;
        for (const QString& file : photoPaths) {
            QImage picture;
            LoadPictureFile(picture, file);
            photos.push_back(picture);
        }
        return ComposeSheet(config.Templates[templateNo - 1], photos, config.AutoPlaceFace, config.CutMarks);
    }

    [[nodiscard]] QImage modelPage(int templateNo, const QStringList& photoPaths) const
    {
        return modelSheet(templateNo, photoPaths).page;
    }

    [[nodiscard]] Run sheet(const QStringList& photos, const QStringList& output) const
    {
        return run(QStringList{"sheet", "--template", "1"} + photos + output);
    }

    QString portrait;
};

// Mean of the absolute channel differences, over every fourth pixel each way.
double MeanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    int count = 0;
    for (int row = 0; row < x.height(); row += 4)
        for (int column = 0; column < x.width(); column += 4) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    return sum / count;
}

} // namespace

TEST_F(SheetCli, SavesTheModelsPageAsBmpAndJpegUnderTheWindowsNames)
{
    const Run bmp = sheet({portrait}, {"-o", path("page.bmp")});
    ASSERT_EQ(bmp.exit, 0) << bmp.err.constData();
    QImage saved;
    LoadPictureFile(saved, path("page.bmp"));
    EXPECT_EQ(saved, modelPage(1, {portrait}));

    const QString wall = photo(QStringLiteral("wall.jpg"), NewBitmap24(300, 400, QColor(30, 30, 200)));
    const Run jpeg = sheet({portrait, wall}, {"-o", path("page.JPG")});
    ASSERT_EQ(jpeg.exit, 0) << jpeg.err.constData();
    // The face search says what it missed in the wall's slot.
    EXPECT_TRUE(QString::fromLocal8Bit(jpeg.err).contains(QStringLiteral("slot 2: 未检测到人脸"))) << jpeg.err.constData();
    // As the save dialog does: the typed ending, in any letters, is kept.
    SavePageFile(modelPage(1, {portrait, wall}), path("expected.jpg"), PageFileFormat::Jpeg);
    // Same encoder, same pixels. The bytes may differ in the embedded
    // profile's creation time, which Little CMS stamps with the clock.
    QImage written, expected;
    LoadPictureFile(written, path("page.JPG"));
    LoadPictureFile(expected, path("expected.jpg"));
    EXPECT_EQ(written, expected);
}

// The command line follows Main.cf's Resampling as the window does, with no
// call of its own: a zone plate's page is the model's under the same choice,
// and the filtered one is not the point-sampled one.
TEST_F(SheetCli, FollowsTheResamplingOfMainCf)
{
    const QString plate = path(QStringLiteral("plate.bmp"));
    ASSERT_TRUE(ZonePlate(1200, 1500).save(plate, "BMP"));
    QImage pages[2];
    for (const Resampling resampling : {Resampling::Nearest, Resampling::Quality}) {
        const bool quality = resampling == Resampling::Quality;
        SCOPED_TRACE(quality ? "quality" : "nearest");
        WriteFile(path(QStringLiteral("conf/Main.cf")),
                  quality ? "[PRINT_ADJUST]\nResampling=quality\n" : "[PRINT_ADJUST]\nResampling=nearest\n");
        const Run saved = sheet({plate}, {"-o", path("page.bmp")});
        ASSERT_EQ(saved.exit, 0) << saved.err.constData();
        LoadPictureFile(pages[quality], path("page.bmp"));
        const ScopedResampling model(resampling);
        EXPECT_EQ(pages[quality], modelPage(1, {plate}));
    }
    EXPECT_GT(MeanDifference(pages[0], pages[1]), 5.0);
}

TEST_F(SheetCli, RefusesUnusableInputWithTwoAndSaysWhy)
{
    const QString six[] = {portrait, portrait, portrait, portrait, portrait, portrait};
    const struct {
        const char* name;
        QStringList args;
        const char* reason;
    } cases[] = {
        {"unknown template", {"sheet", "--template", "99", portrait, "-o", path("p.bmp")}, "no template 99"},
        {"unreadable photo", {"sheet", "--template", "1", path("missing.jpg"), "-o", path("p.bmp")}, "文件不存在"},
        {"six photos", QStringList{"sheet", "--template", "1", "-o", path("p.bmp")} + QStringList(std::begin(six), std::end(six)),
         "one to 5 photos"},
        {"no output", {"sheet", "--template", "1", portrait}, "-o PAGE.jpg|PAGE.bmp or --print"},
        {"both outputs", {"sheet", "--template", "1", portrait, "--print", "-o", path("p.bmp")}, "or --print"},
        {"other format", {"sheet", "--template", "1", portrait, "-o", path("p.png")}, "ending in .jpg, .jpeg or .bmp"},
        {"no template", {"sheet", portrait, "-o", path("p.bmp")}, "needs --template N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run result = run(c.args);
        EXPECT_EQ(result.exit, 2);
        EXPECT_TRUE(QString::fromLocal8Bit(result.err).contains(QString::fromUtf8(c.reason))) << result.err.constData();
    }
    EXPECT_FALSE(QFile::exists(path("p.bmp")));
    EXPECT_TRUE(run({"--help"}).out.contains("framewise-cli sheet --template N PHOTO..."));
}

TEST_F(SheetCli, PrintsThePageOnThePhotoPrinter)
{
    EmulatorProcess printer({"--print-time", "300"});
    printer.useAsDeviceFolder();
    const Run printed = sheet({portrait}, {"--print"});
    ASSERT_EQ(printed.exit, 0) << printed.err.constData();
    EXPECT_TRUE(printed.err.contains("printed")) << printed.err.constData();
    EXPECT_TRUE(QString::fromLocal8Bit(printed.err).contains(QStringLiteral("正在发送图像"))) << printed.err.constData();
    const QImage page(QString::fromStdString((printer.outputFolder() / "page-0001.bmp").string()));
    ASSERT_EQ(page.size(), QSize(1842, 1268));
    const FilledSheet model = modelSheet(1, {portrait});
    EXPECT_LT(MeanDifference(page, PrinterGridPage(model.page, model.pageSlots(), model.cutMarks)), 2.0);
}

TEST_F(SheetCli, PrinterFailuresExitWithOneAndTheCode)
{
    const struct {
        std::vector<std::string> emulator;
        const char* told;
    } faults[] = {
        {{"--media", "0"}, "相纸用完：请装入相纸后重试（代码 0x22111100/0x0200B010）"},
        // From the job's first condition query on, the printer reports an error.
        {{"--sense", "0xB0:0x20", "--sense-at", "9-"}, "色带或相纸有问题：请检查色带是否用完、色带和相纸是否装好并相符，然后重试（代码 0x22031100/0x0200B020）"},
    };
    for (const auto& fault : faults) {
        EmulatorProcess printer(fault.emulator);
        printer.useAsDeviceFolder();
        const Run failed = sheet({portrait}, {"--print"});
        EXPECT_EQ(failed.exit, 1);
        EXPECT_TRUE(QString::fromLocal8Bit(failed.err).contains(QString::fromUtf8(fault.told))) << failed.err.constData();
    }
    TempFolder empty;
    qputenv("HXLINK_DEVICE_DIR", QByteArray::fromStdString(empty.path().string()));
    const Run none = sheet({portrait}, {"--print"});
    EXPECT_EQ(none.exit, 1);
    EXPECT_TRUE(QString::fromLocal8Bit(none.err).contains(QStringLiteral("找不到打印机：请打开打印机电源"))) << none.err.constData();
}

TEST_F(SheetCli, CtrlCCancelsThePrintWithStatus130)
{
    EmulatorProcess printer({"--print-time", "20000"});
    printer.useAsDeviceFolder();
    QProcess cli;
    cli.setWorkingDirectory(dir_.path());
    cli.start(QStringLiteral(FRAMEWISE_CLI), {"sheet", "--template", "1", portrait, "--print"});
    ASSERT_TRUE(cli.waitForStarted());
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains("正在打印") && waited.elapsed() < 30000 && cli.state() == QProcess::Running) {
        cli.waitForReadyRead(100);
        err += cli.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("正在打印")) << err.constData();
    ::kill(pid_t(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(10000));
    err += cli.readAllStandardError();
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 130) << err.constData();
    EXPECT_TRUE(QString::fromLocal8Bit(err).contains(QStringLiteral("已取消"))) << err.constData();
}
