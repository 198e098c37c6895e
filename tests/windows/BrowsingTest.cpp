#include "MainWindowTest.h"

#include "FolderListing.h"
#include "PictureWidget.h"
#include "SourceScreen.h"
#include "TemplateScreen.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void Touch(const QString& file)
{
    QFile(file).open(QIODevice::WriteOnly);
}

class Browsing : public MainWindowTest {
protected:
    // The captions of the visible cells of a grid.
    template <typename Labels>
    static QStringList VisibleCaptions(const Labels& labels)
    {
        QStringList captions;
        for (const QLabel* label : labels)
            if (label->isVisible())
                captions << label->text();
        return captions;
    }
};

} // namespace

TEST_F(Browsing, ListingPutsBitmapsFirstIgnoresCaseAndCountsFilesOnly)
{
    const QString folder = path("mixed");
    QDir().mkpath(folder + "/x.bmp");
    for (const char* name : {"b.jpg", "a.bmp", "c.BMP", "d.JPG", "e.png", "f.jpeg"})
        Touch(folder + "/" + name);
    EXPECT_EQ(ListPictureFiles(folder), (QStringList{"a.bmp", "c.BMP", "b.jpg", "d.JPG"}));
    EXPECT_TRUE(ListPictureFiles(path("no such folder")).isEmpty());
}

// A FIFO or socket would block its reader for good; a broken link opens nothing.
TEST_F(Browsing, OnlyRegularFilesAreListedLinksToThemIncluded)
{
    const QString folder = path("odd");
    QDir().mkpath(folder);
    WritePhoto(folder + "/real.jpg", 40, 30, Qt::red);
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/pipe.jpg").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder + "/real.jpg", folder + "/link.jpg"));
    ASSERT_TRUE(QFile::link(folder + "/gone.jpg", folder + "/broken.bmp"));
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/zero.bmp"));
    EXPECT_EQ(ListPictureFiles(folder), (QStringList{"link.jpg", "real.jpg"}));
}

// A zip made on a Chinese Windows leaves names in GBK bytes.
TEST_F(Browsing, GbkFileNamesAreListedShownAndOpenedByTheirBytes)
{
    writeStandardConf(ThreeTemplates);
    TSourceFileSelForm& form = open();
    const QString folder = path("zip");
    QDir().mkpath(folder);
    const QByteArray gbkName = QByteArray("\xD5\xC5\xC8\xFD") + ".jpg"; // 张三.jpg
    WritePhoto(folder + "/photo.jpg", 40, 30, Qt::blue);
    const QByteArray gbkPath = QFile::encodeName(folder) + "/" + gbkName;
    ASSERT_EQ(::rename(QFile::encodeName(folder + "/photo.jpg").constData(), gbkPath.constData()), 0);
    chooseFolder(folder);

    ASSERT_EQ(state.FolderFileCount(), 1);
    EXPECT_EQ(form.PanelSrcImg->LabelSrc[0]->text(), "张三.jpg");
    EXPECT_TRUE(CloseTo(MiddleOf(form.PanelSrcImg->ImgSrc[0]->picture()), Qt::blue));
    doubleClickThumbnail(1);
    EXPECT_EQ(state.SelectedCount, 1);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
    ::unlink(gbkPath.constData()); // QTemporaryDir cannot name it
}

TEST_F(Browsing, ListingStopsAtRoomFor1024Names)
{
    const QString folder = path("many");
    QDir().mkpath(folder);
    for (int i = 0; i < MaxFolderFiles + 6; ++i)
        Touch(QStringLiteral("%1/%2.jpg").arg(folder).arg(i, 4, 10, QChar('0')));
    Touch(folder + "/z.bmp");
    const QStringList names = ListPictureFiles(folder);
    ASSERT_EQ(names.size(), MaxFolderFiles);
    EXPECT_EQ(names.first(), "z.bmp");
    EXPECT_EQ(names.last(), "1022.jpg");
}

TEST_F(Browsing, SourcePagesShowNineThumbnailsWithTheirPageButtons)
{
    writeStandardConf(ThreeTemplates);
    TSourceFileSelForm& form = open();
    SourceScreen& screen = *form.PanelSrcImg;
    struct Case {
        int photos;
        int page;
        int visible;
        bool up;
        bool down;
    };
    const Case cases[] = {
        {10, 1, 9, false, true}, {10, 2, 1, true, false}, {9, 1, 9, false, false}, {0, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        const QString folder = photoFolder(QStringLiteral("folder%1").arg(c.photos),
                                           std::vector<QColor>(c.photos, Qt::gray));
        chooseFolder(folder);
        if (c.page == 2)
            QTest::mouseClick(screen.ImgDownSrc, Qt::LeftButton);
        SCOPED_TRACE(c.photos);
        EXPECT_EQ(state.SrcPage, c.page);
        EXPECT_EQ(VisibleCaptions(screen.LabelSrc).size(), c.visible);
        EXPECT_EQ(screen.ImgUpSrc->isVisible(), c.up);
        EXPECT_EQ(screen.ImgDownSrc->isVisible(), c.down);
        for (int k = 0; k < SourceScreen::CellCount; ++k)
            EXPECT_EQ(screen.ImgSrcBg[k]->isVisible(), k < c.visible);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Browsing, ThumbnailsShrinkToTheCellAndAnUnreadableOneIsReported)
{
    writeStandardConf(ThreeTemplates);
    TSourceFileSelForm& form = open();
    const QString folder = path("photos");
    QDir().mkpath(folder);
    WritePhoto(folder + "/a.jpg", 2000, 1000, Qt::red);
    Touch(folder + "/b.jpg");
    WritePhoto(folder + "/c.jpg", 80, 60, Qt::blue);
    chooseFolder(folder);

    const auto& cells = form.PanelSrcImg->ImgSrc;
    EXPECT_EQ(cells[0]->picture().size(), QSize(101, 50)); // 50.5 rounds to the even 50
    EXPECT_TRUE(CloseTo(MiddleOf(cells[0]->picture()), Qt::red));
    EXPECT_TRUE(cells[1]->picture().isNull());
    EXPECT_EQ(cells[2]->picture().size(), QSize(80, 60));
    EXPECT_EQ(VisibleCaptions(form.PanelSrcImg->LabelSrc), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains("b.jpg"));

    // Passing over the folder again tells nothing new.
    form.PanelSrcImg->ListFolder(folder);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.PanelSrcImg->thumbnailsLoading(); }, 60000));
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(Browsing, TemplatePagesEndWithTheCustomTemplate)
{
    struct Case {
        int templates; // in Template.cf; -1: no file
        int page;
        QString firstCaption;
        QString lastCaption;
        int visible;
        bool up;
        bool down;
    };
    const QString custom = QStringLiteral("自定义模板");
    const Case cases[] = {
        // Each caption says its paper; the custom entry has none until it is laid out.
        {11, 1, "模板1（6寸相纸）", custom, 12, false, false},
        {12, 1, "模板1（6寸相纸）", "模板12（6寸相纸）", 12, false, true},
        {12, 2, custom, custom, 1, true, false},
        {-1, 1, custom, custom, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templates);
        window.reset();
        state.Config = Configuration();
        writeStandardConf(ManyTemplates(std::max(c.templates, 0)));
        if (c.templates < 0)
            QFile::remove(path("conf/Template.cf"));
        TSourceFileSelForm& form = open();
        TemplateScreen& screen = *form.PanelTemplate;
        QTest::mouseClick(form.ImgTemplate, Qt::LeftButton);
        if (c.page == 2)
            QTest::mouseClick(screen.ImgDownTempl, Qt::LeftButton);
        const QStringList captions = VisibleCaptions(screen.LabelTempl);
        ASSERT_EQ(captions.size(), c.visible);
        EXPECT_EQ(captions.first(), c.firstCaption);
        EXPECT_EQ(captions.last(), c.lastCaption);
        EXPECT_EQ(screen.ImgUpTempl->isVisible(), c.up);
        EXPECT_EQ(screen.ImgDownTempl->isVisible(), c.down);
        // A missing file is said at start, by name.
        const QStringList shown = messages.take();
        EXPECT_EQ(shown.size(), c.templates < 0 ? 1 : 0) << shown.join('|').toStdString();
        if (c.templates < 0 && !shown.isEmpty()) {
            EXPECT_TRUE(shown[0].contains(path("conf/Template.cf")));
        }
    }
}

TEST_F(Browsing, CustomTemplateEntryOpensItsDialogAndKeepsTheChoice)
{
    writeStandardConf(ThreeTemplates);
    TSourceFileSelForm& form = open();
    QTest::mouseClick(form.ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(2);
    doubleClickTemplate(4);
    EXPECT_TRUE(customDialog->isVisible());
    EXPECT_EQ(state.CurrentTemplate, 2);
    QTest::mouseClick(customDialog->ImgBtCancel, Qt::LeftButton);
    EXPECT_FALSE(customDialog->isVisible());
    EXPECT_EQ(state.CurrentTemplate, 2);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
}
