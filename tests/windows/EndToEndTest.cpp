// A new user's session with the shipped configuration and the demo photos:
// photos chosen, a template, the preview, a print and a saved JPEG.
#include "MainWindowTest.h"

#include "EmulatorProcess.h"
#include "LibraryPage.h"
#include "PageFile.h"
#include "PictureWidget.h"
#include "PrintResolution.h"
#include "TIdItem.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using framewise::test::EmulatorProcess;

// Copies every file of a folder of the build's data folder into the working folder.
void CopyDataFolder(const QString& name, const QString& workDir)
{
    const QDir from(QStringLiteral(FRAMEWISE_DATA_DIR "/") + name);
    QDir to(workDir);
    to.mkpath(name);
    ASSERT_FALSE(from.entryList(QDir::Files).isEmpty()) << from.path().toStdString();
    for (const QString& file : from.entryList(QDir::Files)) {
        QFile::remove(to.filePath(name + "/" + file));
        ASSERT_TRUE(QFile::copy(from.filePath(file), to.filePath(name + "/" + file)));
    }
}

// The mean colour difference per channel between the photos of two pages,
// sampled on a grid inside each photo. The pages may differ in size: `scale` maps a point
// of `a` onto `b`.
double PhotoDifference(const AppState& state, const QImage& a, const QImage& b, QSizeF scale)
{
    double sum = 0;
    int samples = 0;
    for (const auto& slot : state.IdItems) {
        const QRect photo(MmToPixels(slot->Pic.PicX), MmToPixels(slot->Pic.PicY),
                          slot->CroppedBmp.width(), slot->CroppedBmp.height());
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const QPoint at(photo.left() + photo.width() * i / 8, photo.top() + photo.height() * j / 8);
                const QColor x = a.pixelColor(at);
                const QColor y = b.pixelColor(int(at.x() * scale.width()), int(at.y() * scale.height()));
                sum += std::abs(x.red() - y.red()) + std::abs(x.green() - y.green())
                    + std::abs(x.blue() - y.blue());
                samples += 3;
            }
    }
    return sum / std::max(samples, 1);
}

class NewUserSession : public MainWindowTest {};

} // namespace

TEST_F(NewUserSession, ShippedConfigurationPrintsAndSavesTheSamePage)
{
    CopyDataFolder("conf", workDir());
    CopyDataFolder("samples", workDir());
    EmulatorProcess printer({"--print-time", "200"});
    printer.useAsDeviceFolder();

    open();
    ASSERT_EQ(state.CurrentFolder, path("samples")); // a new user sees the demo photos at once
    // The bitmaps list first: portrait_white, studio_landscape; then portrait_blue ... portrait_red.
    for (int cell : {1, 3, 5})
        doubleClickThumbnail(cell);
    ASSERT_EQ(state.SelectedCount, 3);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(1);
    clickPreview();
    ASSERT_TRUE(state.Previewed);
    const QSize page = state.PageBmp.size();

    QTest::mouseClick(window->ImgPrint, Qt::LeftButton);
    window->SaveDialog1 = [&] { return PageFileChoice{path("page"), PageFileFormat::Jpeg}; };
    QTest::mouseClick(window->ImgSave, Qt::LeftButton);
    EXPECT_EQ(messages.take(), QStringList{"已成功保存照片: " + path("page.jpg")});

    const QImage printed(QString::fromStdString((printer.outputFolder() / "page-0001.bmp").string()));
    ASSERT_EQ(printed.size(), LibraryPageSize);
    const QImage saved(path("page.jpg"));
    ASSERT_FALSE(saved.isNull());
    // A save after a print composes on the printer's page size, so the photos
    // keep their places there; the printer got the page stretched, in YCbCr.
    ASSERT_EQ(saved.size(), LibraryPageSize);
    const QSizeF stretch(double(printed.width()) / page.width(), double(printed.height()) / page.height());
    EXPECT_LT(PhotoDifference(state, saved, printed, stretch), 4.0);
}
