#include "MainWindowTest.h"

#include "EmulatorProcess.h"
#include "LibraryPage.h"
#include "LibraryPrint.h"
#include "PageGeometry.h"
#include "PageComposition.h"
#include "PictureWidget.h"
#include "PrintLog.h"
#include "PrintProgress.h"
#include "PrintProgressDialog.h"

#include "PrintWorker.h"
#include "TodayPrintsDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <iostream>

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
        if (std::find(arguments.begin(), arguments.end(), "--print-time") == arguments.end())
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
    EXPECT_EQ(messages.take(), QStringList{"找不到打印机：请打开打印机电源并插好USB线，然后重试"});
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
    EXPECT_TRUE(shown.contains("色带或相纸有问题：请检查色带是否用完、色带和相纸是否装好并相符，然后重试（代码 0x22031100）"))
        << shown.join('|').toStdString();
    EXPECT_TRUE(printedPage().isNull());

    useQuietMode();
    clickPrint();
    EXPECT_EQ(messages.take(), QStringList{"色带或相纸有问题：请检查色带是否用完、色带和相纸是否装好并相符，然后重试（代码 0x22031100/0x0200B020）"});
}

// An exception in the middle of the sequence still ends the library, and
// says so as every end does.
TEST_F(Printing, AnExceptionStillFinishesTheLibraryWithItsStepMessage)
{
    startPrinter();
    QStringList shown;
    LibraryPrint print([&](const QString& text) {
        shown << text;
        if (text == "6 and ret is: 0")
            throw std::runtime_error("the operator's screen broke");
    });
    EXPECT_THROW((void)print.run(QImage(1842, 1268, QImage::Format_BGR888)), std::runtime_error);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.back(), "12 and ret is: 0");
}

namespace {

const QStringList Printed{};
const QStringList Cancelled{QStringLiteral("已取消")};

// When the operator presses Cancel in a row of the fault table.
enum class CancelAt {
    Never,
    Sending,  // once 10% of the page is sent
    Printing, // once the dialog says the printer prints
    Silent,   // once the dialog says the printer does not answer
};

struct FaultRow {
    const char* name;
    std::vector<std::string> emulator; // faults; the job's first question is command 4, block k is 4 + k, PRINT 42
    CancelAt cancel;
    QStringList told;     // what the operator is told at the end; nothing when printed
    double seconds;       // loose bound on the time to that end: from Cancel, else from the click
    int pages;            // pages the printer printed
    bool silenceNotice;   // the dialog says the printer does not answer
};

// What one print looked like from the operator's chair.
struct Seen {
    QStringList texts;    // the dialog's texts, each change once
    QStringList told;
    double seconds = 0;   // to the end, from Cancel when pressed, else from the click
    int longestStopMs = 0; // of the window thread, while the dialog was up
    bool hourglass = false; // over the dialog
    bool cancelled = false;
};

class QuietPrintFaults : public Printing {
protected:
    void SetUp() override
    {
        Printing::SetUp();
        preview(1);
        useQuietMode();
    }

    // Clicks print and plays the operator of `row` until the print has ended.
    Seen print(CancelAt cancel)
    {
        Seen seen;
        QElapsedTimer clock;
        QElapsedTimer sinceBeat;
        QTimer heartbeat;
        heartbeat.setInterval(50);
        bool dialogUp = false;
        qint64 cancelledAt = -1;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            PrintProgressDialog* dialog = visibleDialog();
            if (dialogUp && sinceBeat.isValid())
                seen.longestStopMs = std::max<int>(seen.longestStopMs, sinceBeat.elapsed() - 50);
            sinceBeat.restart();
            if (!dialog)
                return;
            dialogUp = true;
            seen.hourglass = seen.hourglass || QApplication::overrideCursor();
            const QString text = dialog->LabelState->text();
            if (seen.texts.isEmpty() || seen.texts.back() != text)
                seen.texts << text;
            const bool now = [&] {
                switch (cancel) {
                case CancelAt::Never: return false;
                case CancelAt::Sending: return dialog->ProgressSent->value() >= 10;
                case CancelAt::Printing: return text == QStringLiteral("正在打印...");
                case CancelAt::Silent: return text.startsWith(QStringLiteral("打印机无响应，正在重试…"));
                }
                return false;
            }();
            if (now && dialog->BtCancel->isEnabled()) {
                cancelledAt = clock.elapsed();
                seen.cancelled = true;
                QTest::mouseClick(dialog->BtCancel, Qt::LeftButton);
                // A cancel may end the print before the next beat: take its text now.
                if (seen.texts.back() != dialog->LabelState->text())
                    seen.texts << dialog->LabelState->text();
            }
        });
        clock.start();
        heartbeat.start();
        clickPrint();
        heartbeat.stop();
        seen.seconds = (clock.elapsed() - std::max<qint64>(cancelledAt, 0)) / 1000.0;
        seen.told = messages.take();
        return seen;
    }

    static PrintProgressDialog* visibleDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<PrintProgressDialog*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }

    [[nodiscard]] int pagesPrinted() const
    {
        return int(QDir(QString::fromStdString(printer->outputFolder().string()))
                       .entryList({"page-*.bmp"}, QDir::Files)
                       .size());
    }

    // A print left running ends on its own; nothing new starts before.
    static void waitUntilThePrinterIsFree(int seconds = 20)
    {
        QElapsedTimer waited;
        waited.start();
        while (PrintWorker::printerBusy() && waited.elapsed() < seconds * 1000)
            QTest::qWait(100);
        EXPECT_FALSE(PrintWorker::printerBusy());
    }

    void checkRow(const FaultRow& row)
    {
        SCOPED_TRACE(row.name);
        startPrinter(row.emulator);
        const Seen seen = print(row.cancel);
        const std::string texts = seen.texts.join('|').toStdString();
        EXPECT_EQ(seen.told, row.told) << texts;
        EXPECT_EQ(seen.cancelled, row.cancel != CancelAt::Never) << texts;
        EXPECT_LT(seen.seconds, row.seconds) << texts;
        EXPECT_LT(seen.longestStopMs, 300) << "the window thread stopped";
        EXPECT_FALSE(seen.hourglass) << "no hourglass over the dialog";
        const bool notice = !seen.texts.filter(QStringLiteral("打印机无响应，正在重试…（已等待")).isEmpty();
        EXPECT_EQ(notice, row.silenceNotice) << texts;
        if (notice && row.told == Printed) {
            const auto last = std::find_if(seen.texts.rbegin(), seen.texts.rend(), [](const QString& t) {
                return t.startsWith(QStringLiteral("打印机无响应"));
            });
            EXPECT_TRUE(std::any_of(seen.texts.rbegin(), last, [](const QString& t) {
                return t.startsWith(QStringLiteral("正在发送图像")) || t == QStringLiteral("正在打印...");
            })) << "back to the progress once the printer answers: " << texts;
        }
        if (row.cancel != CancelAt::Never) {
            EXPECT_TRUE(seen.texts.contains(QStringLiteral("正在取消打印..."))) << texts;
        }
        std::cout << row.name << ": " << seen.told.join('|').toStdString() << " after "
                  << seen.seconds << " s, longest stop " << seen.longestStopMs << " ms\n";
        waitUntilThePrinterIsFree();
        QTest::qWait(500); // a print the printer finishes on its own
        EXPECT_EQ(pagesPrinted(), row.pages);
        printer.reset();
    }
};

} // namespace

TEST_F(QuietPrintFaults, EndsAreToldAndTheWindowStaysFree)
{
    const FaultRow rows[] = {
        {"healthy printer", {}, CancelAt::Never, Printed, 20, 1, false},
        {"refused PRINT", {"--sense", "0xB0:0x10", "--sense-at", "42"}, CancelAt::Never,
         {"相纸用完：请装入相纸后重试（代码 0x22111100/0x0200B010）"}, 20, 0, false},
        {"disconnect while sending", {"--disconnect-at", "20"}, CancelAt::Never,
         {"与打印机通信出错：请检查USB线后重试（代码 0x23011300/0x03010101）"}, 25, 0, false},
        {"disconnect while printing", {"--disconnect-at", "44", "--print-time", "2000"}, CancelAt::Never,
         {"与打印机通信出错：请检查USB线后重试（代码 0x23011300/0x03010101）"}, 25, 1, false},
        {"cancel while sending", {"--slow", "1500000"}, CancelAt::Sending, Cancelled, 2.5, 0, false},
        {"cancel while printing", {"--print-time", "8000"}, CancelAt::Printing, Cancelled, 2.5, 0,
         false},
    };
    for (const FaultRow& row : rows)
        checkRow(row);
}

// A silent reply costs four reads: a second each for a question, ten for a block.
TEST_F(QuietPrintFaults, ASilentPrinterIsToldAndCancelledAtOnce)
{
    const FaultRow rows[] = {
        {"no reply to the job's first question twice", {"--no-reply", "4-5"}, CancelAt::Never,
         Printed, 30, 1, true},
        {"no reply from block 5 on, cancel once told", {"--no-reply", "9-"}, CancelAt::Silent,
         Cancelled, 2.5, 0, true},
    };
    for (const FaultRow& row : rows)
        checkRow(row);
}

// A cancel the printer cannot hear yet leaves the print to end on its own;
// a second print meanwhile is told that the printer is busy.
TEST_F(QuietPrintFaults, ASecondPrintWhileTheFirstEndsOnItsOwnIsToldThePrinterIsBusy)
{
    startPrinter({"--no-reply", "9-"});
    const Seen first = print(CancelAt::Sending);
    EXPECT_EQ(first.told, Cancelled) << first.texts.join('|').toStdString();
    EXPECT_LT(first.seconds, 2.5);
    ASSERT_TRUE(PrintWorker::printerBusy()) << "the first print still waits for its block";
    clickPrint();
    EXPECT_EQ(messages.take(), QStringList{QStringLiteral("打印机忙：请等打印机完成当前工作后重试")});
    waitUntilThePrinterIsFree();
    EXPECT_EQ(pagesPrinted(), 0);
}

// A printer busy with another page at first, then ready again.
TEST_F(QuietPrintFaults, ABusyPrinterIsToldThenPrintsOnceReady)
{
    startPrinter({"--sense", "0x80:0x10", "--sense-at", "4"});
    const Seen busy = print(CancelAt::Never);
    EXPECT_EQ(busy.told, QStringList{QStringLiteral("打印机忙：请等打印机完成当前工作后重试（代码 0x21010300/0x01018010）")});
    const Seen ready = print(CancelAt::Never);
    EXPECT_EQ(ready.told, Printed) << ready.texts.join('|').toStdString();
    QTest::qWait(500);
    EXPECT_EQ(pagesPrinted(), 1);
}

// The job's first question goes unanswered: the library's retries take about
// 24 seconds, the dialog says so meanwhile, and the failure is told.
TEST_F(QuietPrintFaults, AFailureAfterALongSilenceIsToldNotDropped)
{
    checkRow({"no reply from the job's first question on", {"--no-reply", "4-"}, CancelAt::Never,
              {"打印机没有应答：请检查打印机电源和USB线后重试（代码 0x23010200/0x03010102）"}, 45, 0, true});
}

TEST(PrintProgressModel, ReportsBecomeTexts)
{
    struct Case {
        PrintReport report;
        QString text;
        int percent;
    };
    const Case cases[] = {
        {{0xF1, 40, 0, 0}, "正在发送图像：40%", 40},
        {{0xA0, 55, 1, 0}, "正在打印...", 100},
        {{0xA0, 0, 0, 0}, "打印机等待处理，请检查色带和相纸", 100},
        {{0xA0, 0, 0, 0x22030300}, "打印机暂停：请检查是否卡纸、机盖是否关好，处理后打印会继续（代码 0x22030300）", 0},
        {{0, 100, 0, 0}, "打印结束", 0},
    };
    for (const Case& c : cases) {
        PrintProgress progress;
        progress.report(c.report);
        EXPECT_EQ(progress.text(), c.text);
        EXPECT_EQ(progress.percent(), c.percent) << c.text.toStdString();
    }
}

TEST(PrintProgressModel, EveryEndIsToldButAPrintedPage)
{
    struct Case {
        LibraryPrintOutcome outcome;
        QString told;
    };
    const Case cases[] = {
        {{true, false, 0, {}}, ""},
        {{false, false, 0, {}}, "找不到打印机：请打开打印机电源并插好USB线，然后重试"},
        {{true, true, 0x23011300, {}}, "已取消"},
        {{true, false, 0x21010300, {}}, "打印机忙：请等打印机完成当前工作后重试（代码 0x21010300）"},
        {{true, false, 0x22111100, {}, 0x0200B010}, "相纸用完：请装入相纸后重试（代码 0x22111100/0x0200B010）"},
    };
    for (const Case& c : cases) {
        PrintProgress progress;
        progress.finish(EndOf(c.outcome), c.outcome.firstFailure, c.outcome.failureDetail);
        EXPECT_EQ(progress.endMessage(), c.told);
        progress.markCancelling();
        EXPECT_EQ(progress.text(), c.told.isEmpty() ? QStringLiteral("已打印 1 张") : c.told) << "the end stays";
    }
}

// The copies chosen go to the printer; the dialog tells the page printed and
// closes on its own; the print is in the day's list.
TEST_F(Printing, CopiesArePrintedToldAndListedForToday)
{
    startPrinter();
    preview(1);
    useQuietMode();
    window->SpinCopies->setValue(3);
    QStringList texts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<PrintProgressDialog*>(widget); dialog && dialog->isVisible())
                if (texts.isEmpty() || texts.back() != dialog->LabelState->text())
                    texts << dialog->LabelState->text();
    });
    watch.start(50);
    clickPrint();
    watch.stop();
    EXPECT_TRUE(messages.take().isEmpty());
    EXPECT_EQ(texts.back(), QStringLiteral("已打印 3 张")) << texts.join('|').toStdString();

    QFile sidecar(QString::fromStdString((printer->outputFolder() / "page-0001.json").string()));
    ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(sidecar.readAll()).object().value("copies").toInt(), 3);

    const PrintDay today =
        PrintLog(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/prints").day(QDate::currentDate());
    ASSERT_FALSE(today.records.empty());
    EXPECT_EQ(today.records.back().copies, 3);
    EXPECT_EQ(today.records.back().outcome, QStringLiteral("已打印"));
    EXPECT_EQ(today.records.back().templateName, state.TemplateNo(state.CurrentTemplate).Desc);
    TodayPrintsDialog list(today);
    EXPECT_EQ(list.TablePrints->item(0, 2)->text(), "3");
    EXPECT_EQ(list.TablePrints->item(0, 3)->text(), QStringLiteral("已打印"));
}
