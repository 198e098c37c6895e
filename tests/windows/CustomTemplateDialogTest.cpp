#include "MainWindowTest.h"

#include "CustomGridSketch.h"
#include "PageComposition.h"
#include "PrintResolution.h"
#include "PictureWidget.h"
#include "PreviewScreen.h"
#include "TIdItem.h"
#include "TemplateScreen.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

namespace {

const QColor Red(255, 0, 0);
const QString NoRoom = QStringLiteral(
    "错误：你选择的照片尺寸大于纸张尺寸或者照片间距太大，无法排列，请重新选择！");

class CustomTemplateDialog : public MainWindowTest {
protected:
    // The main window on its template screen.
    void openTemplates()
    {
        open();
        QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    }

    void openDialog(int customCell) { doubleClickTemplate(customCell); }
    void clickOk() { QTest::mouseClick(customDialog->ImgBtOk, Qt::LeftButton); }
};

} // namespace

TEST_F(CustomTemplateDialog, ChoiceOkAndPreviewFillTheGrid)
{
    writeStandardConf(ThreeTemplates);
    open();
    chooseFolder(photoFolder("photos", {Red}));
    doubleClickThumbnail(1);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);

    openDialog(4);
    ASSERT_TRUE(customDialog->isVisible());
    EXPECT_EQ(customDialog->LabelCount->text(), QStringLiteral("4 x 2 = 8 张"));
    customDialog->ComboBoxIdNo->setCurrentIndex(1); // 一寸, 25 x 35 mm
    EXPECT_EQ(customDialog->LabelCount->text(), QStringLiteral("5 x 2 = 10 张"));
    EXPECT_EQ(customDialog->GridSketch->grid().count(), 10);

    // A second request brings the same dialog back rather than a new one.
    openDialog(4);
    EXPECT_EQ(window->findChildren<TSelfDefineTemplForm*>().size(), 1);
    EXPECT_TRUE(customDialog->isVisible());
    EXPECT_EQ(state.CurrentTemplate, 0);

    clickOk();
    EXPECT_FALSE(customDialog->isVisible());
    EXPECT_EQ(state.CurrentTemplate, 4);
    EXPECT_FALSE(window->ImgSelectedTemplate->picture().isNull());

    clickPreview();
    ASSERT_EQ(state.IdItemCount(), 10);
    EXPECT_EQ(state.PageBmp.size(), QSize(1855, 1245));
    for (const auto& slot : state.IdItems)
        EXPECT_TRUE(slot->Filled);
    ComposePage(state);
    const TTemplateIDPic& last = state.IdItems.back()->Pic;
    EXPECT_EQ(state.PageBmp.pixelColor(MmToPixels(last.PicX) + 150, MmToPixels(last.PicY) + 200), Red);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
}

TEST_F(CustomTemplateDialog, NoRoomKeepsTheDialogAndTheEarlierTemplate)
{
    writeStandardConf(ThreeTemplates);
    writeConf("IDType.cf", "[GENERAL]\nID_TYPE_COUNT=3\n"
                           "[ID_TYPE_1]\nDESC=二寸\nWIDTH=35\nHEIGHT=45\n"
                           "[ID_TYPE_2]\nDESC=隐藏\nNOTSHOW=True\nWIDTH=25\nHEIGHT=35\n"
                           "[ID_TYPE_3]\nDESC=长条\nWIDTH=200\nHEIGHT=30\n");
    openTemplates();
    doubleClickTemplate(1);
    openDialog(4);

    QComboBox* types = customDialog->ComboBoxIdNo;
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(1), QStringLiteral("长条"));
    types->setCurrentIndex(1);
    EXPECT_EQ(customDialog->LabelCount->text(), QStringLiteral("0 x 0 = 0 张"));
    clickOk();
    EXPECT_EQ(messages.take(), QStringList{NoRoom});
    EXPECT_TRUE(customDialog->isVisible());
    EXPECT_EQ(state.CurrentTemplate, 1);
    EXPECT_EQ(state.TemplateNo(4).PicCount, 0);

    // Picked by name: the hidden type in between does not shift the choice.
    types->setCurrentIndex(0);
    customDialog->ComboBoxAlign->setCurrentIndex(1); // 竖放
    clickOk();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
    EXPECT_EQ(state.CurrentTemplate, 4);
    EXPECT_EQ(state.TemplateNo(4).PicCount, 6);
    EXPECT_EQ(state.TemplateNo(4).Pics[0].IdType.Desc, QStringLiteral("二寸"));
}

TEST_F(CustomTemplateDialog, CaptionSideSetsTheSlidersEachTimeItShows)
{
    writeStandardConf(ThreeTemplates);
    openTemplates();
    openDialog(4);
    TSelfDefineTemplForm& dialog = *customDialog;

    dialog.ComboBoxAddText->setCurrentIndex(2); // 右侧添加文字
    EXPECT_EQ(dialog.TrackBarH->minimum(), 50);
    EXPECT_EQ(dialog.TrackBarH->maximum(), 100);
    EXPECT_EQ(dialog.Hval->text(), QStringLiteral("5.0"));
    EXPECT_EQ(dialog.LLH->text() + "-" + dialog.LRH->text(), QStringLiteral("5.0-10.0"));
    EXPECT_EQ(dialog.LLV->text() + "-" + dialog.LRV->text(), QStringLiteral("0.1-3.5"));
    dialog.TrackBarH->setValue(90);
    EXPECT_EQ(dialog.Hval->text(), QStringLiteral("9.0"));
    EXPECT_EQ(dialog.LabelCount->text(), QStringLiteral("3 x 2 = 6 张"));

    QTest::mouseClick(dialog.ImgBtCancel, Qt::LeftButton);
    EXPECT_EQ(state.CurrentTemplate, 0);
    openDialog(4);
    EXPECT_EQ(dialog.ComboBoxAddText->currentIndex(), 2);
    EXPECT_EQ(dialog.TrackBarH->value(), 50);
    EXPECT_EQ(dialog.Hval->text(), QStringLiteral("5.0"));
}

// A 1 x 1 mm type would give thousands of slots: the dialog says so while the
// operator picks, and OK keeps the dialog and the earlier template.
TEST_F(CustomTemplateDialog, TooManyPhotosAreRefusedBeforeOk)
{
    writeStandardConf(ThreeTemplates);
    writeConf("IDType.cf", "[GENERAL]\nID_TYPE_COUNT=2\n"
                           "[ID_TYPE_1]\nDESC=二寸\nWIDTH=35\nHEIGHT=45\n"
                           "[ID_TYPE_2]\nDESC=微型\nWIDTH=1\nHEIGHT=1\n");
    openTemplates();
    doubleClickTemplate(1);
    openDialog(4);

    customDialog->ComboBoxIdNo->setCurrentIndex(1);
    EXPECT_EQ(customDialog->LabelCount->text(), TSelfDefineTemplForm::TooManyNote());
    EXPECT_EQ(customDialog->LabelCount->text(), QStringLiteral("超过上限 500 张"));
    EXPECT_EQ(customDialog->LabelCount->toolTip(), QStringLiteral("76 x 51 = 3876 张"));
    EXPECT_TRUE(customDialog->LabelCount->styleSheet().contains(QStringLiteral("red")));
    clickOk();
    const QStringList shown = messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("3876"))) << shown[0].toStdString();
    EXPECT_TRUE(customDialog->isVisible());
    EXPECT_EQ(state.CurrentTemplate, 1);
    EXPECT_EQ(state.TemplateNo(4).PicCount, 0) << "the entry was never laid out";

    customDialog->ComboBoxIdNo->setCurrentIndex(0);
    EXPECT_EQ(customDialog->LabelCount->text(), QStringLiteral("4 x 2 = 8 张"));
    EXPECT_TRUE(customDialog->LabelCount->toolTip().isEmpty());
}
