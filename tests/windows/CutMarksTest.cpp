#include "MainWindowTest.h"

#include "PageComposition.h"
#include "PictureWidget.h"
#include "PreviewScreen.h"
#include "PrintResolution.h"
#include "TIdItem.h"

#include <QComboBox>
#include <QPainter>
#include <QTest>

namespace {

const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);

// What lies where on a composed page.
struct PageCensus {
    int markPixels = 0;    // grey, outside every photo and caption
    int strayPixels = 0;   // neither white nor grey, outside every photo and caption
    int spoiledPixels = 0; // inside a photo or caption, not what the slot drew there
};

class CutMarksOnPage : public MainWindowTest {
protected:
    // Selects a red photo and opens the template screen; Main.cf as given.
    void start(const char* mainConf)
    {
        writeStandardConf(ThreeTemplates);
        writeConf("Main.cf", QString::fromUtf8(mainConf));
        open();
        chooseFolder(photoFolder("photos", {Red}));
        doubleClickThumbnail(1);
        QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    }

    void chooseCustom(int caption)
    {
        doubleClickTemplate(4);
        customDialog->ComboBoxAddText->setCurrentIndex(caption);
        QTest::mouseClick(customDialog->ImgBtOk, Qt::LeftButton);
    }

    // Gives every slot a caption wider than its photo.
    void captionEverySlot()
    {
        for (const auto& slot : state.IdItems) {
            slot->TextBmp = SolidPhoto(500, 40, Qt::blue);
            slot->HasTextBmp = true;
        }
    }

    [[nodiscard]] QRect photoOf(const TIdItem& slot) const
    {
        return {MmToPixels(slot.Pic.PicX), MmToPixels(slot.Pic.PicY), slot.CroppedBmp.width(),
                slot.CroppedBmp.height()};
    }

    [[nodiscard]] PageCensus composeAndCount()
    {
        ComposePage(state);
        const QImage& page = state.PageBmp;
        QImage expected(page.size(), QImage::Format_ARGB32);
        expected.fill(Qt::transparent); // transparent: white or a mark may lie here
        {
            QPainter painter(&expected);
            for (const auto& slot : state.IdItems) {
                painter.drawImage(photoOf(*slot).topLeft(), slot->CroppedBmp);
                if (slot->HasTextBmp) // captions below, centred on the type's width
                    painter.drawImage(photoOf(*slot).left()
                                          + roundHalfEven((PixelsPerMm * slot->Pic.IdType.Width
                                                           - slot->TextBmp.width()) / 2),
                                      MmToPixels(slot->Pic.TextPos), slot->TextBmp);
            }
        }
        PageCensus census;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor actual = page.pixelColor(x, y);
                const QColor wanted = expected.pixelColor(x, y);
                if (wanted.alpha() != 0)
                    census.spoiledPixels += actual != wanted.toRgb();
                else if (actual == Grey)
                    ++census.markPixels;
                else
                    census.strayPixels += actual != QColor(Qt::white);
            }
        return census;
    }

    // Whether the top edge of slot n continues, a little to its right, as a mark.
    [[nodiscard]] bool markRightOfTopEdge(int n)
    {
        const QRect photo = photoOf(slot(n));
        return state.PageBmp.pixelColor(photo.right() + 10, photo.top()) == Grey;
    }
};

} // namespace

TEST_F(CutMarksOnPage, NoneWithoutTheKey)
{
    start("[GENERAL]\nDebugMode=false\n");
    doubleClickTemplate(1);
    clickPreview();
    const PageCensus census = composeAndCount();
    EXPECT_EQ(census.markPixels, 0);
    EXPECT_EQ(census.strayPixels, 0);
    EXPECT_EQ(census.spoiledPixels, 0);
}

TEST_F(CutMarksOnPage, DefaultTemplateGetsMarksInTheGapsOnly)
{
    start("[GENERAL]\nCutMarks=true\n");
    doubleClickTemplate(1);
    clickPreview();
    const PageCensus census = composeAndCount();
    EXPECT_GT(census.markPixels, 8 * 2 * 20); // two photos, eight marks each
    EXPECT_EQ(census.strayPixels, 0);
    EXPECT_EQ(census.spoiledPixels, 0);
    EXPECT_TRUE(markRightOfTopEdge(1));
}

TEST_F(CutMarksOnPage, CustomGridKeepsClearOfPhotosAndCaptions)
{
    start("[GENERAL]\nCutMarks=true\n");
    chooseCustom(1); // captions below
    ASSERT_EQ(state.CurrentTemplate, 4);
    clickPreview();
    ASSERT_EQ(state.IdItemCount(), 4);
    captionEverySlot();
    const PageCensus census = composeAndCount();
    EXPECT_GT(census.markPixels, 0);
    EXPECT_EQ(census.strayPixels, 0);
    EXPECT_EQ(census.spoiledPixels, 0);
    EXPECT_TRUE(markRightOfTopEdge(1));
}

TEST_F(CutMarksOnPage, PreviewShowsTheMarksToo)
{
    start("[GENERAL]\nCutMarks=true\n");
    chooseCustom(0);
    clickPreview();
    ASSERT_EQ(state.IdItemCount(), 8);
    const QImage& preview = window->PanelPreview->ImgPreview->picture();
    int grey = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            grey += preview.pixelColor(x, y) == Grey;
    EXPECT_GT(grey, 8 * 8 * 3);
}
