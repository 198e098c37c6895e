#include "MainWindowTest.h"

#include "PageComposition.h"
#include "PageGeometry.h"
#include "PictureWidget.h"
#include "PrinterColour.h"
#include "PreviewScreen.h"
#include "SourceScreen.h"
#include "TIdItem.h"
#include "TemplateScreen.h"
#include "TestPictures.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 160, 0);

int RedPixelsInRow(const QImage& picture, int y)
{
    int count = 0;
    for (int x = 0; x < picture.width(); ++x)
        count += picture.pixelColor(x, y) == Red;
    return count;
}

class MainWindowFlow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeStandardConf(ThreeTemplates);
        open();
        // Listed bitmaps first: cells 1, 2, 3 show red, blue, green.
        chooseFolder(photoFolder("photos", {Red, Green, Blue}));
    }

    // Two photos in the strip and template 1 chosen.
    void selectTwoPhotosAndTemplate()
    {
        doubleClickThumbnail(1);
        doubleClickThumbnail(2);
        QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
        doubleClickTemplate(1);
    }

    // The colour of a slot's place on the composed page.
    QColor composedAt(double xMm, double yMm)
    {
        ComposePage(state);
        return state.PageBmp.pixelColor(MmToPixels(xMm) + 200, MmToPixels(yMm) + 270);
    }
};

} // namespace

TEST_F(MainWindowFlow, PhotosTemplatePreviewDragAndUnlinkEndOnTheComposedPage)
{
    selectTwoPhotosAndTemplate();
    EXPECT_EQ(state.SelectedCount, 2);
    EXPECT_EQ(state.CurrentTemplate, 1);
    EXPECT_FALSE(window->ImgSelectedTemplate->picture().isNull());

    clickPreview();
    ASSERT_EQ(state.IdItemCount(), 2);
    EXPECT_TRUE(window->PanelPreview->isVisible());
    // The fixture's photos are smaller than the slots: enlarged, and the line says so.
    EXPECT_EQ(window->InfoLabel->text(), QStringLiteral("6寸相纸　照片小于相框，已放大至110%"));
    EXPECT_EQ(window->PanelPreview->ImgPreview->geometry(), QRect(4, 0, 565, 379));
    EXPECT_EQ(slot(1).Image->geometry(), QRect(41, 19, 130, 167));
    EXPECT_GT(RedPixelsInRow(window->PanelPreview->ImgPreview->picture(), 1), 100); // dotted outline
    EXPECT_EQ(composedAt(10, 5), Red);
    EXPECT_EQ(composedAt(60, 5), Red);

    // Linked: photo 2 on slot 2 fills both.
    dropOnSlot(2, 2);
    EXPECT_EQ(composedAt(10, 5), Blue);
    EXPECT_EQ(composedAt(60, 5), Blue);

    // Unlinked: photo 1 on slot 1 fills it alone.
    QTest::mouseClick(slot(1).Image, Qt::LeftButton);
    dropOnSlot(1, 1);
    EXPECT_EQ(composedAt(10, 5), Red);
    EXPECT_EQ(composedAt(60, 5), Blue);
    EXPECT_EQ(state.PageBmp.size(), QSize(1855, 1245));
    EXPECT_EQ(CheckReadyToPrint(state), QString());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
}

// The toggle is there only with a printer profile and only on the preview; it
// shows the page and its slots through the soft proof without touching the page.
TEST_F(MainWindowFlow, SoftProofShowsThePreviewInThePrintersColours)
{
    const auto shownMiddle = [this] {
        const QImage shown = slot(1).Image->grab().toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    selectTwoPhotosAndTemplate();
    clickPreview();
    EXPECT_FALSE(window->ChkSoftProof->isVisible());

    const QByteArray printer = NarrowGamutProfile();
    state.PrinterColours = {ColourTransform::FromSrgb(printer, RenderingIntent::Perceptual),
                            ColourTransform::ProofOn(printer, RenderingIntent::Perceptual)};
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    EXPECT_FALSE(window->ChkSoftProof->isVisible());
    clickPreview();
    ASSERT_TRUE(window->ChkSoftProof->isVisible());
    EXPECT_EQ(shownMiddle(), Red);

    window->ChkSoftProof->setChecked(true);
    QImage red = SolidPhoto(1, 1, Red);
    state.PrinterColours.proof.apply(red);
    EXPECT_EQ(shownMiddle(), red.pixelColor(0, 0));
    EXPECT_NE(shownMiddle(), Red);
    EXPECT_EQ(composedAt(10, 5), Red);

    window->ChkSoftProof->setChecked(false);
    EXPECT_EQ(shownMiddle(), Red);
}

TEST_F(MainWindowFlow, PreviewRefusesWithoutPhotosThenWithoutTemplate)
{
    clickPreview();
    EXPECT_EQ(messages.take(), QStringList{QStringLiteral("请先选中至少一个源图像！")});
    EXPECT_EQ(state.CurrentScreen, Screen::SourceSelect);

    doubleClickThumbnail(1);
    clickPreview();
    EXPECT_EQ(messages.take(), QStringList{QStringLiteral("请先选择模板！")});
    EXPECT_EQ(state.CurrentScreen, Screen::TemplateSelect);
    EXPECT_TRUE(window->PanelTemplate->isVisible());
    EXPECT_EQ(CheckReadyToPrint(state), QStringLiteral("请先预览正确后再打印！"));
}

TEST_F(MainWindowFlow, TheInformationLineTellsWhenFacePlacementFindsNoFace)
{
    state.Config.AutoPlaceFace = true; // as Main.cf's [GENERAL] AutoPlaceFace=true sets it
    selectTwoPhotosAndTemplate();
    clickPreview();
    EXPECT_EQ(window->InfoLabel->text(), QStringLiteral("6寸相纸　未检测到人脸；照片小于相框，已放大至110%"));
    EXPECT_TRUE(slot(1).Filled);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(MainWindowFlow, SlotsStayUntilTheTemplateOrTheFirstPhotoChanges)
{
    selectTwoPhotosAndTemplate();
    clickPreview();
    TIdItem* const built = &slot(1);
    QTest::mouseClick(built->Image, Qt::LeftButton); // an edit: slot 1 unlinked

    // Pressing preview again only refreshes the information line.
    window->InfoLabel->setText(QStringLiteral("x"));
    clickPreview();
    EXPECT_EQ(window->InfoLabel->text(), QStringLiteral("6寸相纸"));
    EXPECT_EQ(&slot(1), built);

    // Another photo in the strip, or another template chosen, keeps the slots.
    clickSource();
    doubleClickThumbnail(3);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(2);
    doubleClickTemplate(1);
    clickPreview();
    EXPECT_EQ(&slot(1), built);
    EXPECT_FALSE(slot(1).Linked);

    // Removing the first photo rebuilds them with the former second photo.
    clickSource();
    doubleClickStrip(1);
    clickPreview();
    EXPECT_TRUE(slot(1).Linked);
    EXPECT_EQ(MiddleOf(slot(1).CroppedBmp), Blue);

    // Another template rebuilds.
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(2);
    clickPreview();
    EXPECT_EQ(state.IdItemCount(), 1);
    EXPECT_EQ(window->PanelPreview->ImgPreview->geometry(), QRect(160, 0, 254, 379));
}

TEST_F(MainWindowFlow, CustomTemplateIsRebuiltOnEveryPreview)
{
    doubleClickThumbnail(1);
    // What the custom template dialog leaves behind when confirmed.
    TTemplate& custom = state.Config.Templates.last();
    custom = state.Config.Templates.first();
    state.CurrentTemplate = state.TemplateCount();

    clickPreview();
    TIdItem* const built = &slot(1);
    QTest::mouseClick(built->Image, Qt::LeftButton);
    clickSource();
    clickPreview();
    EXPECT_TRUE(slot(1).Linked);
}

TEST_F(MainWindowFlow, ReadyToPrintNeedsAPreviewAndEveryPositionFilled)
{
    doubleClickThumbnail(1);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(3);
    EXPECT_EQ(CheckReadyToPrint(state), QStringLiteral("请先预览正确后再打印！"));
    clickPreview();
    EXPECT_EQ(state.IdItemCount(), 0);
    EXPECT_EQ(CheckReadyToPrint(state), QString()); // an empty page may be printed

    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(1);
    clickPreview();
    slot(2).Filled = false;
    EXPECT_EQ(CheckReadyToPrint(state), QStringLiteral("请确保所有的照片位都已经填充图像！"));
}

namespace {

using PreviewBuilding = MainWindowFlow;

TEST_F(PreviewBuilding, IsWholeOrNotAtAllAndAFailedOneIsBuiltAgain)
{
    doubleClickThumbnail(1);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(1);
    // A frame no memory holds, set past the checks of loading: the second slot fails.
    TTemplateIDPic& second = state.Config.Templates[0].Pics[1];
    const TTemplateIDPic sane = second;
    second.PicNo = 2;
    second.IdType.Width = second.IdType.Height = 1'000'000;
    clickPreview();
    EXPECT_EQ(messages.take().size(), 1);
    EXPECT_EQ(state.IdItemCount(), 0);
    EXPECT_EQ(CheckReadyToPrint(state), QStringLiteral("请先预览正确后再打印！"));

    second = sane;
    clickPreview();
    ASSERT_EQ(state.IdItemCount(), 2);
    EXPECT_TRUE(slot(1).Filled && slot(2).Filled);
    EXPECT_EQ(CheckReadyToPrint(state), QString());
}

// Its 0 x 0 slot would count as filled and print as a hole.
TEST_F(PreviewBuilding, APhotoPositionWithoutAnIdTypeIsNotReadyToPrint)
{
    doubleClickThumbnail(1);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(1);
    state.Config.Templates[0].Pics[1].PicNo = 9;
    state.Config.Templates[0].Pics[1].IdType = {};
    clickPreview();
    ASSERT_EQ(state.IdItemCount(), 2);
    EXPECT_EQ(CheckReadyToPrint(state), QStringLiteral("第2个照片位没有可用的照片类型，请检查模板配置！"));
}

// An empty INDEX_PIC names no picture: it must not read the working folder as one.
TEST_F(PreviewBuilding, AnEmptyIndexPicMeansNoThumbnailAndNoMessage)
{
    window.reset();
    writeConf("Template.cf", QString(ThreeTemplates).replace("TEMPLATE_COUNT=3", "TEMPLATE_COUNT=4")
                                 + "[TEMPLATE_4]\nDESC=无图\nPAPER_NO=1\n");
    messages.take();
    open();
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    EXPECT_TRUE(window->PanelTemplate->ImgTempl[3]->picture().isNull());
    doubleClickTemplate(4);
    EXPECT_EQ(state.CurrentTemplate, 4);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
}

} // namespace
