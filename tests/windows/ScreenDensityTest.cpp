// Runs on a dense screen (QT_SCALE_FACTOR 2 or 1.5, see DensityTestMain.cpp):
// every picture painted for the screen holds the screen's pixels, while the
// layout in points stays as it is at 1x.
#include "MainWindowTest.h"

#include "ImageControl.h"
#include "PictureWidget.h"
#include "PreviewScreen.h"
#include "SourceScreen.h"
#include "TIdItem.h"
#include "TPicEditorForm.h"
#include "TemplateScreen.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace {

double ScreenRatio()
{
    return qApp->devicePixelRatio();
}

// A picture made for the screen: it carries the ratio, and its pixels cover
// the control's size in points at that ratio.
void ExpectDense(const PictureWidget& control, double ratio)
{
    SCOPED_TRACE(control.objectName().toStdString());
    const QImage& picture = control.picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.devicePixelRatio(), ratio);
    EXPECT_EQ(picture.size(), PixelsCovering(control.size(), ratio));
}

// An interface picture: painted at the nearest dense scale, as large in points
// as its control.
void ExpectDenseInterfacePicture(const PictureWidget& control, double ratio)
{
    SCOPED_TRACE(control.objectName().toStdString());
    const QImage& picture = control.picture();
    ASSERT_FALSE(picture.isNull());
    const double scale = ratio <= 2 ? 2 : 3;
    EXPECT_EQ(picture.devicePixelRatio(), scale);
    EXPECT_EQ(picture.size(), control.size() * scale);
}

// Grain at every pixel: a shrunken copy keeps it only if it was not enlarged.
QImage Grain(int width, int height)
{
    QImage grain(width, height, QImage::Format_RGB888);
    QRandomGenerator random(26);
    for (int y = 0; y < height; ++y) {
        uchar* row = grain.scanLine(y);
        for (int x = 0; x < width * 3; ++x)
            row[x] = uchar(random.bounded(256));
    }
    return grain;
}

// The share of the 2 x 2 pixel blocks whose four pixels are equal.
double DoubledShare(const QImage& picture)
{
    int blocks = 0, doubled = 0;
    for (int y = 0; y + 1 < picture.height(); y += 2)
        for (int x = 0; x + 1 < picture.width(); x += 2) {
            const QRgb p = picture.pixel(x, y);
            ++blocks;
            doubled += p == picture.pixel(x + 1, y) && p == picture.pixel(x, y + 1)
                    && p == picture.pixel(x + 1, y + 1);
        }
    return blocks == 0 ? 1.0 : double(doubled) / blocks;
}

class ScreenDensity : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ratio = ScreenRatio();
        ASSERT_GT(ratio, 1.0) << "set QT_SCALE_FACTOR";
        writeStandardConf(ThreeTemplates);
    }

    double ratio = 1;
};

TEST_F(ScreenDensity, ThumbnailsAndInterfacePicturesHoldTheScreensPixels)
{
    QDir(workDir()).mkpath("grain");
    ASSERT_TRUE(Grain(1200, 900).save(path("grain/grain.jpg"), nullptr, 95));
    open();
    chooseFolder(path("grain"));

    const PictureWidget& thumbnail = *window->PanelSrcImg->ImgSrc[0];
    const QImage& picture = thumbnail.picture();
    EXPECT_EQ(thumbnail.size(), QSize(101, 78));
    EXPECT_EQ(picture.devicePixelRatio(), ratio);
    // Fitted to the cell's pixels: full width, height in proportion.
    EXPECT_EQ(picture.width(), PixelsCovering(thumbnail.size(), ratio).width());
    EXPECT_NEAR(picture.height(), picture.width() * 0.75, 1.0);
    // On screen too: the cell as the screen shows it, away from the picture's edges.
    const QImage shown = const_cast<PictureWidget&>(thumbnail).grab().toImage();
    EXPECT_EQ(shown.size(), PixelsCovering(thumbnail.size(), ratio));
    EXPECT_LT(DoubledShare(shown.copy(shown.rect().adjusted(4, 8, -4, -8))), 0.05);

    for (const PictureWidget* control : {window->ImgBg, window->ImgSource, window->ImgPrint,
                                         window->ImgClose, window->PanelSrcImg->ImgSrcBg[0]})
        ExpectDenseInterfacePicture(*control, ratio);
    EXPECT_EQ(window->ImgBg->size(), QSize(800, 600));
    EXPECT_EQ(window->ImgSource->size(), QSize(96, 56));

    const PictureWidget& templateCell = *window->PanelTemplate->ImgTempl[0];
    EXPECT_EQ(templateCell.picture().devicePixelRatio(), ratio);
    EXPECT_EQ(templateCell.picture().width(), PixelsCovering(templateCell.size(), ratio).width());
}

TEST_F(ScreenDensity, PictureTheStudioReplacedStaysA1xPicture)
{
    // The studio's own button, of the same size as ours.
    ASSERT_TRUE(SolidPhoto(96, 56, Qt::green).save(path("image/bt_print.bmp")));
    open();
    const QImage& picture = window->ImgPrint->picture();
    EXPECT_EQ(picture.devicePixelRatio(), 1.0);
    EXPECT_EQ(MiddleOf(picture), QColor(Qt::green));
    EXPECT_EQ(window->ImgPrint->size(), QSize(96, 56));
    ExpectDenseInterfacePicture(*window->ImgSave, ratio);
}

TEST_F(ScreenDensity, PreviewSlotsAndEditorArePaintedAtTheRatio)
{
    writeConf("Main.cf", QStringLiteral("[GENERAL]\nCutMarks=true\n"));
    open();
    TPicEditorForm editor(state);
    state.OpenPicEditor = [&editor](TIdItem& slot) { editor.ShowFor(slot); };
    chooseFolder(photoFolder("photos", {Qt::red}));
    doubleClickThumbnail(1);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(1);
    clickPreview();
    ASSERT_EQ(state.IdItemCount(), 2);

    ExpectDense(*window->PanelPreview->ImgPreview, ratio);
    ExpectDense(*slot(1).Image, ratio);
    // The strip keeps the portrait photo's proportions within its box.
    const PictureWidget& strip = *window->ImgSelectedSrc[0];
    EXPECT_EQ(strip.picture().devicePixelRatio(), ratio);
    EXPECT_EQ(strip.picture().height(), PixelsCovering(strip.size(), ratio).height());
    EXPECT_TRUE(CloseTo(MiddleOf(slot(1).Image->picture()), Qt::red));

    // A cut mark is as thin as the screen allows: one of its pixels, not one point.
    const QImage& page = window->PanelPreview->ImgPreview->picture();
    int thinnest = page.width();
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        for (int x = 0; x < page.width(); ++x) {
            const bool grey = page.pixelColor(x, y) == QColor(128, 128, 128);
            if (grey)
                ++run;
            if ((!grey || x + 1 == page.width()) && run > 0) {
                thinnest = std::min(thinnest, run);
                run = 0;
            }
        }
    }
    EXPECT_EQ(thinnest, 1);

    QTest::mouseDClick(slot(1).Image, Qt::LeftButton);
    ASSERT_TRUE(editor.isVisible());
    ExpectDense(*editor.ImgEditor, ratio);
    // The photo under the frame is rendered from the slot's photo at the screen's pixels.
    const QImage& photo = editor.edit().shownBmp();
    EXPECT_EQ(photo.devicePixelRatio(), ratio);
    EXPECT_NEAR(photo.width(), editor.edit().displayBmp().width() * ratio, 2.0);
    ExpectDenseInterfacePicture(*editor.ImgBtOk, ratio);
    editor.close();
}

TEST_F(ScreenDensity, WindowOnAScreenOfAnotherDensityPaintsAfresh)
{
    open();
    chooseFolder(photoFolder("photos", {Qt::red}));
    doubleClickThumbnail(1);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(1);
    clickPreview();

    for (const double other : {3.0, 1.0, ratio}) {
        SCOPED_TRACE(other);
        window->setPixelRatio(other);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->PanelSrcImg->thumbnailsLoading(); }, 60000));
        ExpectDense(*window->PanelPreview->ImgPreview, other);
        ExpectDense(*slot(2).Image, other);
        EXPECT_TRUE(CloseTo(MiddleOf(slot(2).Image->picture()), Qt::red));
        EXPECT_EQ(window->PanelSrcImg->ImgSrc[0]->picture().devicePixelRatio(), other);
        EXPECT_EQ(window->ImgBg->picture().devicePixelRatio(), other == 1.0 ? 1.0 : (other <= 2 ? 2.0 : 3.0));
        EXPECT_EQ(window->ImgBg->size(), QSize(800, 600));
    }
}

TEST_F(ScreenDensity, LongNamesAreShortenedInTheMiddleWithTheFullNameAsTooltip)
{
    const QString longName = QStringLiteral("studio_landscape_portrait_of_the_whole_family_2026.jpg");
    const QString deep = QStringLiteral("a_rather_long_folder_name_for_the_studio/"
                                        "another_long_folder_name_below_it/and_one_more_level/"
                                        "the_folder_with_the_photos_of_the_day");
    QDir(workDir()).mkpath(deep);
    WritePhoto(path(deep + "/" + longName), 40, 30, Qt::blue);
    const QString longDesc = QStringLiteral("二寸两张，证件照标准版式，适用于护照、签证与各类考试报名");
    writeStandardConf(QString(ThreeTemplates).replace(QStringLiteral("二寸两张"), longDesc));
    open();
    chooseFolder(path(deep));

    const QLabel& caption = *window->PanelSrcImg->LabelSrc[0];
    EXPECT_EQ(caption.toolTip(), longName);
    EXPECT_TRUE(caption.text().startsWith(QStringLiteral("studio_")));
    EXPECT_TRUE(caption.text().endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(caption.text().contains(QChar(0x2026)));
    EXPECT_LE(caption.fontMetrics().horizontalAdvance(caption.text()), caption.width());

    const QLabel& templateName = *window->PanelTemplate->LabelTempl[0];
    EXPECT_EQ(templateName.toolTip(), longDesc + QStringLiteral("（6寸相纸）"));
    EXPECT_TRUE(templateName.text().startsWith(QStringLiteral("二寸两张")));
    EXPECT_TRUE(templateName.text().endsWith(QStringLiteral("（6寸相纸）"))); // the paper stays in sight
    EXPECT_TRUE(templateName.text().contains(QChar(0x2026)));

    QTreeView& tree = *window->PanelSrcImg->ShellTreeView1;
    window->PanelSrcImg->openFolder(path(deep)); // as the folder buttons and the start do
    const QModelIndex chosen = tree.currentIndex();
    EXPECT_EQ(tree.model()->data(chosen, Qt::ToolTipRole).toString(), path(deep));
    EXPECT_EQ(tree.textElideMode(), Qt::ElideMiddle);
    // The branch is deeper than the tree is wide: it scrolls sideways, and the
    // chosen folder's name is in view.
    QTest::qWait(20);
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
    const QRect name = tree.visualRect(chosen);
    EXPECT_GE(name.left(), 0);
    EXPECT_LT(name.left(), tree.viewport()->width() / 2);
}

} // namespace
