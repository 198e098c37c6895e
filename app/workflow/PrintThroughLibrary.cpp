/*
 * Prints a page through the library in one of two ways and returns the printed page. With steps,
 * the job runs on the calling thread and its texts appear as messages; with progress, a worker
 * thread runs it while the dialog's event loop keeps the calling thread responsive.
 */
#include "PrintThroughLibrary.h"

#include "LibraryPrint.h"
#include "Messages.h"
#include "PrintProgress.h"
#include "PrintProgressDialog.h"

#include <exception>
#include <thread>

namespace {

QImage PrintWithSteps(const QImage& page)
{
    LibraryPrint print([](const QString& text) { ShowMessage(text); }, nullptr);
    return print.run(page).printedPage;
}

QImage PrintWithProgress(const QImage& page, QWidget* parent)
{
    PrintProgress progress;
    LibraryPrint print(nullptr, &progress);
    PrintProgressDialog dialog(progress, [&print] { print.cancel(); }, parent);
    // The worker writes `outcome` and `error`; this thread reads them only after join(), so they
    // need no lock.
    LibraryPrintOutcome outcome;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            outcome = print.run(page);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is carried
            // over and thrown again after the join.
            error = std::current_exception();
        }
        // Queued behind the job's last report, so the dialog has shown it.
        QMetaObject::invokeMethod(&dialog, [&dialog] { dialog.done(QDialog::Accepted); },
                                  Qt::QueuedConnection);
    });
    dialog.exec();
    worker.join();
    if (error)
        std::rethrow_exception(error);

    // The run's own first failure wins; the code kept by `progress` counts only when that one is
    // 0.
    const uint32_t failure = outcome.firstFailure ? outcome.firstFailure : progress.failure();
    if (!outcome.printerFound)
        ShowMessage(QStringLiteral("找不到打印机"));
    else if (failure != 0 && !outcome.cancelled)
        ShowMessage(QStringLiteral("出错了：") + QString::number(failure));
    return outcome.printedPage;
}

} // namespace

bool ShowPrintSteps(const LiveIniFile& mainIni)
{
    const QString value =
        mainIni.readText(QStringLiteral("PRINT_ADJUST"), QStringLiteral("ShowPrintSteps"),
                         QStringLiteral("true"));
    // Any value but "false", in whatever case, shows the steps.
    return value.toLower() != u"false";
}

QImage PrintThroughLibrary(const QImage& page, bool showSteps, QWidget* parent)
{
    return showSteps ? PrintWithSteps(page) : PrintWithProgress(page, parent);
}
