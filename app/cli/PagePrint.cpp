#include "PagePrint.h"

#include "PrintWorker.h"
#include "StopSignals.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// How long a cancelled print that ignores the cancel may hold the exit.
constexpr int LeftRunWaitMs = 5000;

PagePrintEnd EndOf(const PrintProgress& progress)
{
    return {progress.end(), progress.code(), progress.endMessage(), progress.printerTookPage()};
}

} // namespace

PagePrintEnd PrintPage(const QImage& page, const ColourTransform& toPrinter,
                       const std::function<void(const PrintProgress&)>& onChange,
                       const std::function<bool()>& mayCancel)
{
    PrintProgress progress;
    PrintWorker worker(progress);
    QEventLoop loop;
    QObject::connect(&progress, &PrintProgress::changed, &worker, [&] { onChange(progress); });
    QObject::connect(&progress, &PrintProgress::ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer ctrlCWatch;
    QObject::connect(&ctrlCWatch, &QTimer::timeout, &worker, [&worker, &mayCancel] {
        if (CtrlCPressed() && (!mayCancel || mayCancel()))
            worker.cancel();
    });
    ctrlCWatch.start(50);
    worker.start(page, toPrinter);
    loop.exec();
    PagePrintEnd result = EndOf(progress);
    try {
        (void)worker.printedPage();
    } catch (const std::exception& error) {
        result = {PrintEnd::Failed, 0, QString::fromUtf8(error.what()), result.taken};
    }
    return result;
}

void AwaitLeftRun(int status)
{
    QElapsedTimer waited;
    waited.start();
    while (PrintWorker::printerBusy() && waited.elapsed() < LeftRunWaitMs)
        QThread::msleep(20);
    if (PrintWorker::printerBusy()) {
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(status);
    }
}
