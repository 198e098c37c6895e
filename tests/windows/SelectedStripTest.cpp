#include "MainWindowTest.h"

#include "PictureWidget.h"
#include "SourceScreen.h"

#include <QFile>
#include <QTest>

namespace {

const std::vector<QColor> SixColours{Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};

class SelectedStrip : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeStandardConf(ThreeTemplates);
        open();
        folder = photoFolder("photos", SixColours);
        chooseFolder(folder);
    }

    // File names of the strip, as the photo numbers of photoFolder.
    QStringList stripPhotos() const
    {
        QStringList names;
        for (int n = 1; n <= state.SelectedCount; ++n)
            names << QFileInfo(state.SelectedNames[n - 1]).baseName();
        return names;
    }
    // The colour strip picture n shows.
    QColor shown(int n) const { return MiddleOf(window->ImgSelectedSrc[n - 1]->picture()); }

    QString folder;
};

} // namespace

TEST_F(SelectedStrip, SameFileTwiceIsRefused)
{
    doubleClickThumbnail(1);
    doubleClickThumbnail(1);
    EXPECT_EQ(messages.take(), QStringList{QStringLiteral("注意：本文件已经被选中！")});
    EXPECT_EQ(stripPhotos(), QStringList{"photo1"});
}

TEST_F(SelectedStrip, SixthPhotoPushesOutTheFirstOnceTheOperatorAgrees)
{
    // The listing puts the bitmaps (odd numbers) first.
    for (int cell = 1; cell <= 5; ++cell)
        doubleClickThumbnail(cell);
    state.FirstPhotoChanged = false;
    replaceAnswer = false;
    doubleClickThumbnail(6);
    EXPECT_EQ(replaceQuestions,
              QStringList{QStringLiteral("已选满5张照片，第一张“photo1.bmp”将被替换，继续吗？")});
    EXPECT_EQ(stripPhotos(), (QStringList{"photo1", "photo3", "photo5", "photo2", "photo4"}));
    EXPECT_FALSE(state.FirstPhotoChanged);

    replaceAnswer = true;
    doubleClickThumbnail(6);
    EXPECT_EQ(replaceQuestions.size(), 2);
    EXPECT_EQ(stripPhotos(), (QStringList{"photo3", "photo5", "photo2", "photo4", "photo6"}));
    EXPECT_TRUE(CloseTo(shown(1), Qt::blue));
    EXPECT_TRUE(CloseTo(shown(5), Qt::yellow));
    EXPECT_EQ(window->ImgSelectedSrc[0]->x(), 551);
    EXPECT_TRUE(state.FirstPhotoChanged);
}

TEST_F(SelectedStrip, RemovingClosesTheGapOnTheSourceScreenOnly)
{
    for (int cell = 1; cell <= 3; ++cell)
        doubleClickThumbnail(cell);
    state.FirstPhotoChanged = false;

    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickStrip(2);
    EXPECT_EQ(state.SelectedCount, 3);

    clickSource();
    doubleClickStrip(2);
    EXPECT_EQ(stripPhotos(), (QStringList{"photo1", "photo5"}));
    EXPECT_TRUE(CloseTo(shown(2), Qt::magenta));
    EXPECT_FALSE(window->ImgSelectedSrc[2]->isVisible());
    EXPECT_FALSE(state.FirstPhotoChanged);

    doubleClickStrip(2);
    EXPECT_EQ(stripPhotos(), QStringList{"photo1"});
    EXPECT_FALSE(window->ImgSelectedSrc[1]->isVisible());
    doubleClickStrip(1);
    EXPECT_EQ(state.SelectedCount, 0);
    EXPECT_TRUE(state.FirstPhotoChanged);
}

TEST_F(SelectedStrip, DragsStartOnThePreviewScreenOnly)
{
    doubleClickThumbnail(1);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    EXPECT_FALSE(window->ImgSelectedSrc[0]->dragEnabled());
    doubleClickTemplate(1);
    clickPreview();
    EXPECT_TRUE(window->ImgSelectedSrc[0]->dragEnabled());
    clickSource();
    EXPECT_FALSE(window->ImgSelectedSrc[0]->dragEnabled());
}

TEST_F(SelectedStrip, UnreadablePhotoIsReportedAndChangesNothing)
{
    doubleClickThumbnail(1);
    QFile broken(folder + "/photo2.jpg");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a jpeg");
    broken.close();

    doubleClickThumbnail(4); // photo2.jpg, after the three bitmaps
    EXPECT_EQ(messages.take().size(), 1);
    EXPECT_EQ(stripPhotos(), QStringList{"photo1"});
    EXPECT_FALSE(window->ImgSelectedSrc[1]->isVisible());
}
