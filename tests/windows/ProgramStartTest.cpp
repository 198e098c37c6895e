/*
 * Checks what the operator meets when the program starts. The first tests take a lock file through
 * its guard and tell a lock held elsewhere from one that could not be made. The window tests write
 * their configuration before they open the window, then compare the messages gathered so far and
 * the files left in the temp folder. The last test runs real message boxes under an hourglass and
 * closes them from a timer.
 */
#include "MainWindowTest.h"

#include "PictureWidget.h"
#include "MessageBoxSink.h"
#include "SingleInstanceGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

TEST(SingleInstance, SecondGuardIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath("framewise.lock");
    {
        // Both guards live in this process, so the lock has to refuse a second holder even here.
        // They end with the inner block, which frees the lock for the third guard.
        const SingleInstanceGuard first(lock);
        EXPECT_EQ(first.outcome(), SingleInstanceGuard::Outcome::Acquired);
        const SingleInstanceGuard second(lock);
        EXPECT_EQ(second.outcome(), SingleInstanceGuard::Outcome::HeldByAnother);
        // A lock held by another is an expected answer and carries no error text; a lock that
        // fails does, with the path in it.
        EXPECT_TRUE(second.error().isEmpty());
    }
    const SingleInstanceGuard third(lock);
    EXPECT_TRUE(third.acquired());
}

// A lock that cannot be made (say, in a read-only runtime folder) is no proof
// that the program runs already.
TEST(SingleInstance, ALockThatCannotBeMadeIsItsOwnFailure)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder");
    // The first path lies in a folder that does not exist; the second names an existing folder
    // where the lock file would go.
    for (const char* lock : {"missing/framewise.lock", "folder"}) {
        const SingleInstanceGuard guard(dir.filePath(lock));
        EXPECT_EQ(guard.outcome(), SingleInstanceGuard::Outcome::Failed) << lock;
        EXPECT_TRUE(guard.error().contains(dir.filePath(lock))) << lock;
    }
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
    // take() also empties the list, so the next comparison sees just the messages of the steps in
    // between.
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
    ASSERT_GE(shown.size(), 7);
    // The figures hang together: 379 / 1245 gives the ratio 0.3044, 1855 times that is 564.7,
    // shown as 565, and (573 - 565) / 2 leaves 4 at the left.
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

// A thousand guide lines missing must not mean a thousand boxes before the
// window, nor a message of a thousand lines.
TEST_F(ProgramStart, EveryStartFindingComesInOneMessage)
{
    writeStandardConf(ThreeTemplates);
    QFile::remove(path("conf/Main.cf"));
    writeConf("IDType.cf", "[GENERAL]\nID_TYPE_COUNT=2\n"
                           "[ID_TYPE_1]\nDESC=二寸\nWIDTH=35\nHEIGHT=45\nHORIZONTAL_LIMIT_LINE_COUNT=1000\n"
                           "[ID_TYPE_2]\nDESC=一寸\nWIDTH=25\nHEIGHT=35\n");
    open();
    ASSERT_EQ(messages.shown.size(), 1);
    const QStringList lines = messages.shown[0].split('\n');
    // The heading, 300 findings, and a count of the other 701.
    ASSERT_EQ(lines.size(), 1 + 300 + 1);
    EXPECT_EQ(lines[1], "找不到配置文件：" + path("conf/Main.cf"));
    EXPECT_EQ(lines[300], "错误：照片类型\"二寸\"的第299条HORIZONTAL_LIMIT_LINE配置有误！");
    EXPECT_EQ(lines[301], "…及其他 701 条");
    EXPECT_TRUE(window->isVisible());
}

// A box under the hourglass looks busy.
TEST(MessageBox, ShowsWithTheNormalCursorAndPutsTheHourglassBackAfter)
{
    MessageBoxSink sink;
    MessageSink* previous = SetMessageSink(&sink);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int closedWithoutHourglass = 0;
    for (const QString& text : {QString("短消息"), QString("很多行\n").repeated(40)}) {
        // ShowMessage() blocks until its box is closed, so the closing is queued first and runs
        // inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box && !QApplication::overrideCursor())
                ++closedWithoutHourglass;
            // Closed even when the hourglass is still up, so a wrong cursor shows in the count and
            // does not hang the test.
            if (box)
                box->close();
        });
        ShowMessage(text);
    }
    EXPECT_EQ(closedWithoutHourglass, 2);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    SetMessageSink(previous);
}
