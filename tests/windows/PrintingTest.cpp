#include "MainWindowTest.h"

#include "EmulatorProcess.h"
#include "LibraryPage.h"
#include "PageGeometry.h"
#include "PageComposition.h"
#include "PictureWidget.h"
#include "PrintProgress.h"
#include "PrintProgressDialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

using framewise::test::EmulatorProcess;
using framewise::test::TempFolder;

const QString Found = QStringLiteral("2 and printerCount is: 1 and ret is: 0");

// The step messages of a print on a found printer; "errorCode is: " lines
// are compared without their codes.
const QStringList StepsOfAPrint{
    "1", "1 ret: 0", Found, "2b", "3", "TA_OpenPrinter and ret is: 0",
    "TA_InitPrintSetting and ret is: 0", "TA_ReceivePrintSetting and ret is: 0", "6 and ret is: 0",
    "7 and ret is: 0 width: 1842 height: 1268", "8 and ret is: 0", "9 and ret is: 0",
    "errorCode is: ", "10 and ret is: 0", "errorCode is: ", "11 and ret is: 0",
    "12 and ret is: 0"};

QStringList WithoutCodes(QStringList texts)
{
    for (QString& text : texts)
        if (text.startsWith("errorCode is: "))
            text = "errorCode is: ";
    return texts;
}

// An operator who reads the message after the job has started for a while:
// the job's reports pile up meanwhile, as nothing takes them.
class SlowReader final : public MessageSink {
public:
    SlowReader() : previous_(SetMessageSink(this)) {}
    ~SlowReader() override { SetMessageSink(previous_); }
    void show(const QString& text) override
    {
        shown << text;
        if (text == "10 and ret is: 0")
            QThread::msleep(1500);
    }
    QStringList shown;

private:
    MessageSink* previous_;
};

class Printing : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeStandardConf(ThreeTemplates);
    }

    void startPrinter(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.end(), {"--print-time", "300"});
        printer = std::make_unique<EmulatorProcess>(std::move(arguments));
        printer->useAsDeviceFolder();
    }

    // Photos red and blue chosen, template `templateNo` previewed.
    void preview(int templateNo)
    {
        open();
        chooseFolder(photoFolder("photos", {QColor(200, 30, 30), QColor(30, 30, 200)}));
        doubleClickThumbnail(1);
        doubleClickThumbnail(2);
        QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
        doubleClickTemplate(templateNo);
        clickPreview();
        dropOnSlot(2, 1);
        messages.take();
    }

    // Clicks print and lets the user-interface thread take the queued texts.
    void clickPrint()
    {
        window->InfoLabel->setText("earlier");
        QTest::mouseClick(window->ImgPrint, Qt::LeftButton);
        EXPECT_EQ(window->InfoLabel->text(), "earlier");
        QTest::qWait(100);
    }

    [[nodiscard]] QImage printedPage() const
    {
        return QImage(QString::fromStdString((printer->outputFolder() / "page-0001.bmp").string()));
    }

    void useQuietMode() const
    {
        writeConf("Main.cf", "[PRINT_ADJUST]\nShowPrintSteps=false\n");
    }

    std::unique_ptr<EmulatorProcess> printer;
};

} // namespace

TEST_F(Printing, StepMessagesThenCallbackTextsAndThePageStretchedOnPaper)
{
    startPrinter();
    SlowReader reader;
    preview(1);
    ComposePage(state);
    const QImage composed = state.PageBmp.copy();
    clickPrint();

    const QStringList shown = WithoutCodes(reader.shown);
    ASSERT_GE(shown.size(), StepsOfAPrint.size() + 1) << shown.join("|").toStdString();
    EXPECT_EQ(shown.mid(0, StepsOfAPrint.size()), StepsOfAPrint);
    // The job's texts arrive after TA_ClosePrinter, in order, and only those.
    const QStringList callbacks = shown.mid(StepsOfAPrint.size());
    EXPECT_EQ(callbacks, QStringList(callbacks.size(), "myPrintCallBack called"));

    const QImage printed = printedPage();
    ASSERT_EQ(printed.size(), QSize(1842, 1268));
    EXPECT_LT(MeanDifference(printed, LibraryPage(composed)), 2.0);
    // The page keeps the printer's size until the next preview.
    EXPECT_EQ(state.PageBmp.size(), QSize(1842, 1268));
}

TEST_F(Printing, UprightPageIsTurnedNotSquashed)
{
    startPrinter();
    preview(2); // a 25 x 35 mm photo on an upright page
    ComposePage(state);
    const QImage composed = state.PageBmp.copy();
    ASSERT_TRUE(IsUpright(composed));
    useQuietMode();
    clickPrint();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();

    const QImage printed = printedPage();
    ASSERT_EQ(printed.size(), QSize(1842, 1268));
    // A quarter turn clockwise, then the stretch: 1855 x 1245 to 1842 x 1268.
    const QImage expected = composed.transformed(QTransform().rotate(90))
                                .scaled(1842, 1268, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_LT(MeanDifference(printed, expected), 3.0);
    EXPECT_EQ(state.PageBmp.size(), composed.size());
}

TEST_F(Printing, NoPrinterFoundInEitherMode)
{
    TempFolder empty;
    qputenv("HXLINK_DEVICE_DIR", QByteArray::fromStdString(empty.path().string()));
    preview(1);
    clickPrint();
    EXPECT_EQ(messages.take(), (QStringList{"1", "1 ret: 0", "2 and printerCount is: 0 and ret is: 0",
                                            "2b", "找不到打印机", "12 and ret is: 0"}));
    useQuietMode();
    clickPrint();
    EXPECT_EQ(messages.take(), QStringList{"找不到打印机"});
}

TEST_F(Printing, PrinterErrorDuringTheJobReachesTheOperator)
{
    // From the job's first condition query on, the printer reports an error.
    startPrinter({"--sense", "0xB0:0x20", "--sense-at", "9-"});
    preview(1);
    QStringList shown;
    {
        SlowReader reader;
        clickPrint();
        shown = reader.shown;
    }
    EXPECT_TRUE(shown.contains("出错了：" + QString::number(0x22031100u)))
        << shown.join('|').toStdString();
    EXPECT_TRUE(printedPage().isNull());

    useQuietMode();
    clickPrint();
    EXPECT_EQ(messages.take(), QStringList{"出错了：" + QString::number(0x22031100u)});
}

TEST_F(Printing, QuietModeShowsProgressAndCancels)
{
    startPrinter({"--slow", "1500000"}); // about five seconds for the page
    preview(1);
    useQuietMode();
    QStringList seen;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        PrintProgressDialog* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<PrintProgressDialog*>(widget); found && found->isVisible())
                dialog = found;
        if (!dialog)
            return;
        seen << dialog->LabelState->text();
        if (dialog->ProgressSent->value() >= 10 && dialog->BtCancel->isEnabled())
            QTest::mouseClick(dialog->BtCancel, Qt::LeftButton);
    });
    watcher.start();
    clickPrint();
    watcher.stop();

    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
    EXPECT_FALSE(seen.filter(QStringLiteral("正在发送图像：")).isEmpty()) << seen.join('|').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("正在取消打印..."))) << seen.join('|').toStdString();
    EXPECT_TRUE(printedPage().isNull());
}

TEST(PrintProgressModel, ReportsBecomeTexts)
{
    struct Case {
        PrintReport report;
        QString text;
        int percent;
        uint32_t failure;
    };
    const Case cases[] = {
        {{0xF1, 40, 0, 0}, "正在发送图像：40%", 40, 0},
        {{0xA0, 0, 0, 0}, "正在打印...", 100, 0},
        {{0xA0, 0x30, 0xB0, 0}, "打印机等待处理（状态 0xB0/0x30），请检查色带和相纸", 100, 0},
        {{0xA0, 0, 0, 0x22030300}, "打印机出错，代码：570622720", 0, 0x22030300},
        {{0, 100, 0, 0}, "打印结束", 0, 0},
    };
    for (const Case& c : cases) {
        PrintProgress progress;
        progress.report(c.report);
        EXPECT_EQ(progress.text(), c.text);
        EXPECT_EQ(progress.percent(), c.percent) << c.text.toStdString();
        EXPECT_EQ(progress.failure(), c.failure) << c.text.toStdString();
    }
}
