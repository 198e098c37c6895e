#include "PrintCallback.h"

#include "Messages.h"
#include "PrintProgress.h"
#include "PrinterWords.h"

#include <QCoreApplication>
#include <QStringList>

#include <condition_variable>
#include <mutex>

namespace {

// Touched on the user-interface thread only.
PrintProgress* progressModel = nullptr;

std::atomic<bool> watching{false};

// The watched job's news.
std::mutex jobMutex;
std::condition_variable jobNews;
bool jobEnded = false;
std::uint32_t jobFailure = 0;

std::mutex stepMutex;
std::function<void()> lastBlockStep;

constexpr std::uint8_t Sending = 0xF1;

// False when the step failed: the job must not print.
bool RunLastBlockStep(const PrintReport& report)
{
    if (report.condition != Sending || report.detail < 100 || report.code != 0)
        return true;
    std::lock_guard lock(stepMutex);
    if (!lastBlockStep)
        return true;
    try {
        lastBlockStep();
    } catch (...) {
        return false;
    }
    return true;
}

void NoteReport(bool ended, std::uint32_t code)
{
    {
        std::lock_guard lock(jobMutex);
        jobEnded = jobEnded || ended;
        if (jobFailure == 0)
            jobFailure = code;
    }
    jobNews.notify_all();
}

// Runs `work` on the user-interface thread, against the model of that moment.
template <class Work>
void PostToModel(Work work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) // a print left running at exit
        return;
    QMetaObject::invokeMethod(
        app,
        [work] {
            if (progressModel)
                work(*progressModel);
        },
        Qt::QueuedConnection);
}

// Shows the texts one after the other; texts arriving while a message box is
// open wait for it, so they appear in the order they were handed over.
void ShowInOrder(const QStringList& texts)
{
    static QStringList pending;
    static bool showing = false;
    pending << texts;
    if (showing)
        return;
    showing = true;
    while (!pending.isEmpty())
        ShowMessage(pending.takeFirst());
    showing = false;
}

} // namespace

void SetPrintProgressModel(PrintProgress* progress) { progressModel = progress; }

void PostPrintNews()
{
    PostToModel([](PrintProgress& progress) { progress.noteNews(); });
}

void WatchNextJob()
{
    std::lock_guard lock(jobMutex);
    jobEnded = false;
    jobFailure = 0;
    watching = true;
}

WatchedJobEnd WaitForJobEnd(const std::atomic<bool>& cancelled, const std::function<void()>& cancelJob)
{
    bool cancelSent = false;
    std::unique_lock lock(jobMutex);
    for (;;) {
        jobNews.wait(lock, [&] { return jobEnded || (cancelled && !cancelSent); });
        if (jobEnded)
            return {jobFailure};
        cancelSent = true;
        lock.unlock();
        cancelJob();
        lock.lock();
    }
}

void StopWatchingJob() { watching = false; }

void SetLastBlockStep(std::function<void()> step)
{
    std::lock_guard lock(stepMutex);
    lastBlockStep = std::move(step);
}

void WakeJobWaiter()
{
    { std::lock_guard lock(jobMutex); }
    jobNews.notify_all();
}

void myPrintCallBack(uint32_t printer, PrinterStatus* status, uint32_t code)
{
    if (watching) {
        PrintReport report;
        if (status)
            report = {status->condition, status->detail, status->detail2, code};
        report.code = code;
        if (!RunLastBlockStep(report))
            (void)TA_CancelPrint(printer);
        PostToModel([report](PrintProgress& progress) { progress.report(report); });
        NoteReport(report.condition == 0 || code != 0, code);
        return;
    }
    QStringList texts{QStringLiteral("myPrintCallBack called")};
    if (code != 0)
        texts << QString::fromStdString(PrinterWords(code));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [texts] { ShowInOrder(texts); }, Qt::QueuedConnection);
}
