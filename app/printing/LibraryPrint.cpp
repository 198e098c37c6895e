#include "LibraryPrint.h"

#include "ImageBlock.h"
#include "LibraryPage.h"
#include "PrintCallback.h"

#include "MV820API.h"

namespace {

// The paper code 0, 12, 0, 0 read as one little-endian number: 1842 x 1268.
constexpr uint32_t PaperCode = 0x00000C00;
constexpr uint32_t IdleSeconds = 65535;

// Results of calls are shown as signed numbers, error codes as unsigned.
QString Signed(uint32_t result)
{
    return QString::number(int32_t(result));
}

} // namespace

LibraryPrint::LibraryPrint(StepSink steps) : steps_(std::move(steps)) {}

void LibraryPrint::step(const QString& text) const
{
    if (steps_)
        steps_(text);
    else
        PostPrintNews();
}

bool LibraryPrint::proceed(uint32_t result, LibraryPrintOutcome& outcome) const
{
    if (result != 0 && outcome.firstFailure == 0) {
        outcome.firstFailure = result;
        outcome.failureDetail = TA_GetLastError(0);
    }
    return steps_ || (result == 0 && !cancelled_);
}

LibraryPrintOutcome LibraryPrint::run(const QImage& page, const ColourTransform& toPrinter)
{
    toPrinter_ = toPrinter;
    LibraryPrintOutcome outcome;
    step(QStringLiteral("1"));
    const uint32_t init = TA_Init();
    step(QStringLiteral("1 ret: ") + Signed(init));
    const auto finish = [this] {
        const uint32_t finished = TA_Finish();
        step(QStringLiteral("12 and ret is: ") + Signed(finished));
    };
    try {
        if (proceed(init, outcome))
            printOnFirstPrinter(page, outcome);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    outcome.cancelled = cancelled_;
    return outcome;
}

void LibraryPrint::printOnFirstPrinter(const QImage& page, LibraryPrintOutcome& outcome)
{
    uint32_t handles[10] = {};
    uint32_t count = 10;
    const uint32_t found = TA_EnumPrinter(0, 0, 0, &count, handles);
    step(QStringLiteral("2 and printerCount is: %1 and ret is: %2").arg(count).arg(Signed(found)));
    step(QStringLiteral("2b"));
    if (count < 1) {
        step(QStringLiteral("找不到打印机"));
        return;
    }
    outcome.printerFound = true;
    if (!proceed(found, outcome))
        return;

    step(QStringLiteral("3"));
    const uint32_t printer = handles[0];
    const uint32_t opened = TA_OpenPrinter(printer, IdleSeconds);
    step(QStringLiteral("TA_OpenPrinter and ret is: ") + Signed(opened));
    if (!proceed(opened, outcome))
        return;

    ImageBlock block; // declared before the try: released after the printer is closed
    try {
        sendPage(printer, page, block, outcome);
    } catch (...) {
        closePrinter(printer, nullptr);
        throw;
    }
    closePrinter(printer, &outcome);
}

void LibraryPrint::sendPage(uint32_t printer, const QImage& page, ImageBlock& block,
                            LibraryPrintOutcome& outcome)
{
    const uint32_t initialised = TA_InitPrintSetting(printer);
    step(QStringLiteral("TA_InitPrintSetting and ret is: ") + Signed(initialised));
    if (!proceed(initialised, outcome))
        return;
    const uint32_t received = TA_ReceivePrintSetting(printer);
    step(QStringLiteral("TA_ReceivePrintSetting and ret is: ") + Signed(received));
    if (!proceed(received, outcome))
        return;
    const uint32_t paper = TA_SetPaperInfo(printer, PaperCode);
    step(QStringLiteral("6 and ret is: ") + Signed(paper));
    if (!proceed(paper, outcome))
        return;

    outcome.printedPage = LibraryPage(page);
    block.assign(PrinterPage(outcome.printedPage, toPrinter_));
    const uint32_t paperAgain = TA_SetPaperInfo(printer, PaperCode);
    step(QStringLiteral("7 and ret is: %1 width: %2 height: %3")
             .arg(Signed(paperAgain))
             .arg(block.width())
             .arg(block.height()));

    const uint32_t image = TA_SetImageInfo(printer, block.width(), block.height(), 0, 0);
    step(QStringLiteral("8 and ret is: ") + Signed(image));
    if (!proceed(image, outcome))
        return;
    if (copies_ > 1) {
        const uint32_t copies = TA_SetCopies(printer, uint32_t(copies_));
        step(QStringLiteral("TA_SetCopies and ret is: ") + Signed(copies));
        if (!proceed(copies, outcome))
            return;
    }
    const uint32_t sent = TA_SendPrintSetting(printer);
    step(QStringLiteral("9 and ret is: ") + Signed(sent));
    if (!proceed(sent, outcome))
        return;
    if (steps_)
        step(QStringLiteral("errorCode is: ") + QString::number(TA_GetLastError(printer)));

    const uint32_t started = startJob(printer, block.handle());
    step(QStringLiteral("10 and ret is: ") + Signed(started));
    proceed(started, outcome);
    if (steps_)
        step(QStringLiteral("errorCode is: ") + QString::number(TA_GetLastError(printer)));
}

uint32_t LibraryPrint::startJob(uint32_t printer, HGLOBAL image)
{
    if (!steps_) {
        if (cancelled_)
            return 0;
        WatchNextJob();
    }
    const uint32_t started = TA_SendImageAndPrint(printer, image, myPrintCallBack);
    jobStarted_ = started == 0;
    if (!jobStarted_)
        StopWatchingJob();
    return started;
}

// Without step messages, the job's last report comes before the close, which
// would silence it; a cancel meanwhile is passed on from here.
void LibraryPrint::closePrinter(uint32_t printer, LibraryPrintOutcome* outcome)
{
    if (!steps_ && jobStarted_) {
        const WatchedJobEnd end =
            WaitForJobEnd(cancelled_, [printer] { (void)TA_CancelPrint(printer); });
        if (outcome && outcome->firstFailure == 0 && end.failure != 0) {
            outcome->firstFailure = end.failure;
            outcome->failureDetail = TA_GetLastError(printer);
        }
    }
    const uint32_t closed = TA_ClosePrinter(printer);
    StopWatchingJob();
    jobStarted_ = false;
    if (outcome)
        step(QStringLiteral("11 and ret is: ") + Signed(closed));
}

void LibraryPrint::cancel()
{
    cancelled_ = true;
    WakeJobWaiter();
}

bool ShowPrintSteps(const LiveIniFile& mainIni)
{
    const QString value =
        mainIni.readText(QStringLiteral("PRINT_ADJUST"), QStringLiteral("ShowPrintSteps"),
                         QStringLiteral("true"));
    return value.toLower() != u"false";
}
