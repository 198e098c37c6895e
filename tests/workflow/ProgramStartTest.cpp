/*
 * Tests what happens as the program starts: whether a lock file admits a second instance, and
 * which messages and files appear with debug mode off, with it on, or without the interface
 * pictures. The window tests share the MainWindowTest fixture: they prepare files on disk first,
 * then call open(), drive the window and read the collected messages.
 */
#include "MainWindowTest.h"

#include "PictureWidget.h"
#include "SingleInstanceGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

TEST(SingleInstance, SecondGuardIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath("framewise.lock");
    {
        // The inner block sets the lifetimes: both guards are destroyed at its closing brace, so
        // the third can take the same path.
        const SingleInstanceGuard first(lock);
        EXPECT_TRUE(first.acquired());
        const SingleInstanceGuard second(lock);
        EXPECT_FALSE(second.acquired());
    }
    const SingleInstanceGuard third(lock);
    EXPECT_TRUE(third.acquired());
    // The "missing" folder was never created, so a lock that cannot be made must count as refused.
    EXPECT_FALSE(SingleInstanceGuard(dir.filePath("missing/folder.lock")).acquired());
}

using ProgramStart = MainWindowTest;

TEST_F(ProgramStart, WithoutDebugModeNothingIsWrittenOrSaid)
{
    writeStandardConf(ThreeTemplates);
    open();
    chooseFolder(photoFolder("photos", {Qt::red}));
    doubleClickThumbnail(1);
    EXPECT_FALSE(QFileInfo::exists(path("temp")));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ProgramStart, DebugModeReportsAndWritesItsPictures)
{
    writeStandardConf(ThreeTemplates);
    writeConf("Main.cf", "[GENERAL]\nDebugMode=True\n");
    open();
    EXPECT_EQ(messages.take(), QStringList{"program runs under debug mode!"});
    EXPECT_TRUE(QFileInfo(path("temp")).isDir());

    const QString folder = photoFolder("photos", {Qt::red});
    chooseFolder(folder);
    doubleClickThumbnail(1);
    EXPECT_EQ(messages.take(), QStringList{"SelectedSrcFileName: " + folder + "/photo1.bmp "});
    EXPECT_TRUE(QFileInfo::exists(path("temp/1.bmp")));

    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(1);
    clickPreview();
    const QStringList shown = messages.take();
    // Stops the test here if the list is too short for shown[6] below; further messages may
    // follow.
    ASSERT_GE(shown.size(), 7);
    // The sizes fit together: 379 / 1245 gives the ratio 0.30441767, 1855 times that rounds to
    // 565, and (573 - 565) / 2 leaves 4 on the left.
    EXPECT_EQ(shown.mid(0, 6), (QStringList{
                                   "ResultWidth: 1855   ResultHeight: 1245",
                                   "PanelPreview.Width: 573   PanelPreview.Height: 379",
                                   "ImgPreview.Width: 565   ImgPreview.Height: 379",
                                   "ImgPreview.Left: 4   ImgPreview.Top: 0",
                                   "templateDispRatio: 0.304417670682731",
                                   "ImgPreview drawed!",
                               }));
    EXPECT_EQ(shown[6], "fillSrcPic function, param picNum: 1");
    EXPECT_TRUE(QFileInfo::exists(path("temp/frameBmp.bmp")));
}

TEST_F(ProgramStart, MissingInterfacePicturesAreReportedOnceAndTheWindowOpens)
{
    writeStandardConf(ThreeTemplates);
    QDir(path("image")).removeRecursively();
    open();
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.shown[0].contains("img_background.jpg"));
    EXPECT_TRUE(window->isVisible());
}
