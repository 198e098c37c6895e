#include "PrintCallback.h"

#include "Messages.h"
#include "PrintProgress.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

std::atomic<PrintProgress*> progressTarget{nullptr};

// The watched job's news: a report arrived, the job has ended.
std::mutex jobMutex;
std::condition_variable jobNews;
bool jobReported = false;
bool jobEnded = false;

void NoteReport(bool ended)
{
    {
        std::lock_guard lock(jobMutex);
        jobReported = true;
        jobEnded = jobEnded || ended;
    }
    jobNews.notify_all();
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

void SetPrintProgressTarget(PrintProgress* progress)
{
    std::lock_guard lock(jobMutex);
    jobEnded = false;
    progressTarget = progress;
}

void WaitForJobEnd(std::chrono::milliseconds silence)
{
    std::unique_lock lock(jobMutex);
    while (!jobEnded) {
        jobReported = false;
        if (!jobNews.wait_for(lock, silence, [] { return jobReported; }))
            return;
    }
}

void myPrintCallBack(uint32_t, PrinterStatus* status, uint32_t code)
{
    if (PrintProgress* progress = progressTarget.load()) {
        PrintReport report;
        if (status)
            report = {status->condition, status->detail, status->detail2, code};
        report.code = code;
        QMetaObject::invokeMethod(
            progress, [progress, report] { progress->report(report); }, Qt::QueuedConnection);
        NoteReport(report.condition == 0 || code != 0);
        return;
    }
    QStringList texts{QStringLiteral("myPrintCallBack called")};
    if (code != 0)
        texts << QStringLiteral("出错了：") + QString::number(code);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [texts] { ShowInOrder(texts); }, Qt::QueuedConnection);
}
