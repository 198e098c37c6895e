#include "PrintWorker.h"

#include "PrintCallback.h"

#include <QCoreApplication>

#include <atomic>
#include <exception>
#include <list>
#include <thread>

namespace {

// The return code of a printer busy with a page (a condition, not an error).
constexpr std::uint32_t PrinterBusyCode = 0x21010300;

} // namespace

// One run of the sequence, shared by its thread and the worker that started it.
struct PrintRun {
    LibraryPrint print{nullptr};
    LibraryPrintOutcome outcome;
    std::exception_ptr error;
    std::atomic<bool> done{false};
    std::thread thread;
    PrintWorker* owner = nullptr; // user-interface thread only; null once left
};

namespace {

// Runs left to end on their own; joined once done, and at exit.
class LeftRuns {
public:
    ~LeftRuns()
    {
        for (const auto& run : runs_)
            run->thread.join();
    }
    void keep(std::shared_ptr<PrintRun> run) { runs_.push_back(std::move(run)); }
    [[nodiscard]] bool anyRunning()
    {
        runs_.remove_if([](const std::shared_ptr<PrintRun>& run) {
            if (!run->done)
                return false;
            run->thread.join();
            return true;
        });
        return !runs_.empty();
    }

private:
    std::list<std::shared_ptr<PrintRun>> runs_;
};

LeftRuns& leftRuns()
{
    static LeftRuns runs;
    return runs;
}

} // namespace

PrintWorker::PrintWorker(PrintProgress& progress) : progress_(progress)
{
    SetPrintProgressModel(&progress_);
    grace_.setSingleShot(true);
    grace_.setInterval(CancelGraceMs);
    connect(&grace_, &QTimer::timeout, this, [this] { progress_.finish(PrintEnd::Cancelled); });
}

PrintWorker::~PrintWorker()
{
    SetPrintProgressModel(nullptr);
    if (!run_)
        return;
    run_->owner = nullptr;
    if (run_->done) {
        run_->thread.join();
    } else {
        run_->print.cancel();
        leftRuns().keep(run_);
    }
}

bool PrintWorker::printerBusy() { return leftRuns().anyRunning(); }

void PrintWorker::start(const QImage& page, const ColourTransform& toPrinter, int copies)
{
    run_ = std::make_shared<PrintRun>();
    run_->owner = this;
    run_->print.setCopies(copies);
    progress_.setCopies(copies);
    run_->thread = std::thread([run = run_, page, toPrinter] {
        try {
            run->outcome = run->print.run(page, toPrinter);
        } catch (...) {
            run->error = std::current_exception();
        }
        run->done = true;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [run] {
                    if (run->owner)
                        run->owner->runEnded();
                },
                Qt::QueuedConnection);
    });
}

void PrintWorker::cancel()
{
    if (!run_ || progress_.end() != PrintEnd::Running)
        return;
    progress_.markCancelling();
    run_->print.cancel();
    grace_.start();
}

void PrintWorker::runEnded()
{
    grace_.stop();
    progress_.finish(run_->error ? PrintEnd::Failed : EndOf(run_->outcome),
                     run_->outcome.firstFailure, run_->outcome.failureDetail);
}

QImage PrintWorker::printedPage() const
{
    if (!run_ || !run_->done)
        return {};
    if (run_->error)
        std::rethrow_exception(run_->error);
    return run_->outcome.printedPage;
}

PrintEnd EndOf(const LibraryPrintOutcome& outcome)
{
    if (!outcome.printerFound)
        return PrintEnd::NoPrinter;
    if (outcome.cancelled)
        return PrintEnd::Cancelled;
    if (outcome.firstFailure == PrinterBusyCode)
        return PrintEnd::PrinterBusy;
    if (outcome.firstFailure != 0)
        return PrintEnd::Failed;
    return PrintEnd::Printed;
}
