#include "MainWindowTest.h"

#include "PageComposition.h"
#include "PageFile.h"
#include "PageGeometry.h"
#include "PictureWidget.h"
#include "TIdItem.h"

#include <utility>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <sys/resource.h>

TEST(ResolvePageFile, TheTypedEndingDecidesTheFormatOverTheFilter)
{
    using enum PageFileFormat;
    struct Case {
        QString typed;
        PageFileFormat filter;
        QString saved;
        PageFileFormat format;
    };
    const Case cases[] = {
        {"photo", Bitmap, "photo.bmp", Bitmap},
        {"photo", Jpeg, "photo.jpg", Jpeg},
        {"page.jpg", Bitmap, "page.jpg", Jpeg},
        {"page.JPEG", Bitmap, "page.JPEG", Jpeg},
        {"x.BMP", Jpeg, "x.BMP", Bitmap},
        {"a.bmp", Bitmap, "a.bmp", Bitmap},
        {"x.jpg", Jpeg, "x.jpg", Jpeg},
        {"my.page", Jpeg, "my.page.jpg", Jpeg},
        {"x.png", Bitmap, "x.png.bmp", Bitmap},
    };
    for (const Case& c : cases) {
        const PageFileChoice saved = ResolvePageFile(c.typed, c.filter);
        EXPECT_EQ(saved.fileName, c.saved) << c.typed.toStdString();
        EXPECT_EQ(saved.format, c.format) << c.typed.toStdString();
    }
}

namespace {

class Saving : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeStandardConf(ThreeTemplates);
        open();
        chooseFolder(photoFolder("photos", {QColor(200, 30, 30)}));
        doubleClickThumbnail(1);
        QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
        doubleClickTemplate(1);
        clickPreview();
    }

    void saveAs(const QString& name, PageFileFormat format)
    {
        window->SaveDialog1 = [=] { return PageFileChoice{name, format}; };
        QTest::mouseClick(window->ImgSave, Qt::LeftButton);
    }
};

} // namespace

TEST_F(Saving, BothFormatsReadBackAsTheComposedPage)
{
    ComposePage(state);
    const QImage page = state.PageBmp.copy();
    saveAs(path("page"), PageFileFormat::Bitmap);
    saveAs(path("page"), PageFileFormat::Jpeg);
    EXPECT_EQ(messages.take(), (QStringList{"已成功保存照片: " + path("page.bmp"),
                                            "已成功保存照片: " + path("page.jpg")}));

    QFile bitmapFile(path("page.bmp"));
    ASSERT_TRUE(bitmapFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = bitmapFile.readAll();
    EXPECT_EQ(bytes.size(), 14 + 40 + 5568 * 1245); // 1855 pixels: rows of 5568 bytes
    EXPECT_EQ(bytes[28], 24);                       // bits per pixel
    EXPECT_EQ(bytes[30], 0);                        // uncompressed
    const QImage bitmap(path("page.bmp"));
    EXPECT_EQ(bitmap.convertToFormat(page.format()), page);

    const QImage jpeg(path("page.jpg"));
    ASSERT_EQ(jpeg.size(), page.size());
    for (const QPoint at : {QPoint(5, 5), QPoint(MmToPixels(27), MmToPixels(27))})
        EXPECT_TRUE(CloseTo(jpeg.pixelColor(at), page.pixelColor(at), 6)) << at.x();
}

TEST_F(Saving, ATypedJpegEndingWritesAJpegUnderTheBitmapFilter)
{
    saveAs(path("page.jpg"), PageFileFormat::Bitmap);
    EXPECT_EQ(messages.take(), QStringList{"已成功保存照片: " + path("page.jpg")});
    QFile file(path("page.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xD8")); // a JPEG's start of image
    EXPECT_FALSE(QFileInfo::exists(path("page.jpg.bmp")));
}

// A file size limit fails the write part-way, as a full disk does (and
// holds for root, whom folder permissions do not stop).
TEST_F(Saving, FailedSaveLeavesTheExistingFileIntact)
{
    const QString existing = path("page.bmp");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("good file");
    file.close();

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    saveAs(existing, PageFileFormat::Bitmap);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);

    const QStringList shown = messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("无法保存文件 " + existing)) << shown[0].toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "good file");
    EXPECT_FALSE(QDir(workDir()).entryList(QDir::Files).join(' ').contains("page.bmp."));
}

// The real save dialog: the second save opens on the filter and in the
// folder the first chose.
TEST_F(Saving, EachSaveStartsOnTheFilterAndFolderChosenLast)
{
    QStringList offered;
    QStringList folders;
    const auto answerWith = [&](const QString& filter, const QString& name) {
        auto* poll = new QTimer(window.get());
        const auto answer = [&offered, &folders, poll, filter, name, first = true]() mutable {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            if (std::exchange(first, false)) {
                offered << dialog->selectedNameFilter();
                folders << dialog->directory().absolutePath();
            }
            dialog->selectNameFilter(filter);
            // selectFile() leaves the name empty once the folder has loaded
            // and holds no such file; the operator types it.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(name);
            static_cast<QDialog*>(dialog)->accept();
            if (!dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
            }
        };
        QObject::connect(poll, &QTimer::timeout, poll, answer);
        poll->start(20);
    };
    ASSERT_TRUE(QDir(workDir()).mkdir("out"));
    answerWith(QStringLiteral("JPEG 图片 (*.jpg *.jpeg)"), path("out/first"));
    QTest::mouseClick(window->ImgSave, Qt::LeftButton);
    answerWith(QStringLiteral("JPEG 图片 (*.jpg *.jpeg)"), path("out/second"));
    QTest::mouseClick(window->ImgSave, Qt::LeftButton);

    EXPECT_EQ(offered, (QStringList{"BMP 位图 (*.bmp)", "JPEG 图片 (*.jpg *.jpeg)"}));
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[1], QDir(path("out")).absolutePath());
    EXPECT_EQ(messages.take(), (QStringList{"已成功保存照片: " + path("out/first.jpg"),
                                            "已成功保存照片: " + path("out/second.jpg")}));
}

TEST_F(Saving, AsksOnceBeforeSavingAPageWithAFailingSlot)
{
    state.IdItems[0]->Mark = SlotMark::Fails;
    state.IdItems[0]->MarkFailures = QStringLiteral("头部高度 34.0 mm（28–33）");
    QStringList questions;
    bool goOn = false;
    window->AskToGoOn = [&](const QString& question) {
        questions << question;
        return goOn;
    };
    saveAs(path("page"), PageFileFormat::Bitmap);
    EXPECT_FALSE(QFileInfo::exists(path("page.bmp")));
    goOn = true;
    saveAs(path("page"), PageFileFormat::Bitmap);
    EXPECT_TRUE(QFileInfo::exists(path("page.bmp")));
    ASSERT_EQ(questions.size(), 2); // once per click, however many slots fail
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("第1")));
    EXPECT_TRUE(questions[0].endsWith(QStringLiteral("仍要保存吗？")));
}
