#pragma once

#include "LibraryPrint.h"

#include <QImage>
#include <QObject>

#include <exception>
#include <thread>

class PrintProgress;

// Runs the library's print sequence on a thread of its own, its job's reports
// going to `progress`, so the window's thread stays free while the printer
// works. finished() is queued behind the job's last report.
class PrintWorker : public QObject {
    Q_OBJECT

public:
    explicit PrintWorker(PrintProgress& progress);
    ~PrintWorker() override;

    void start(const QImage& page, const ColourTransform& toPrinter = {});
    // From any thread: cancels the job, or keeps it from starting.
    void cancel() { print_.cancel(); }
    // Waits for the thread; rethrows what the sequence threw.
    [[nodiscard]] LibraryPrintOutcome wait();

signals:
    void finished();

private:
    LibraryPrint print_;
    std::thread thread_;
    LibraryPrintOutcome outcome_;
    std::exception_ptr error_;
};

// The message that tells how a print without step messages ended; empty when
// it printed or was cancelled.
[[nodiscard]] QString PrintEndMessage(const LibraryPrintOutcome& outcome, std::uint32_t jobFailure);
