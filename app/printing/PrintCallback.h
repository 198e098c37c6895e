#pragma once

#include "MV820API.h"

#include <atomic>
#include <cstdint>
#include <functional>

class PrintProgress;

// The progress callback handed to TA_SendImageAndPrint. It runs on the
// library's job thread, so it never touches a widget and never waits: it
// queues its texts ("myPrintCallBack called", and on a failure the printer
// words with the code) to the user-interface thread, which shows them in order once
// it is free. While a job is watched, its reports go to the progress model
// instead.
void myPrintCallBack(uint32_t printer, PrinterStatus* status, uint32_t code);

// On the user-interface thread: the model that takes the watched job's
// reports and the sequence's news; null drops them (nobody looks any more).
void SetPrintProgressModel(PrintProgress* progress);

// On the sequence's thread: news for the model that the sequence goes on.
void PostPrintNews();

// How a watched job ended, as its reports told.
struct WatchedJobEnd {
    std::uint32_t failure = 0; // the first failure's return code, 0 when none
};

// Watching a job: start before TA_SendImageAndPrint; then wait for the job's
// last report before TA_ClosePrinter, which stops the reports. While
// waiting, `cancelJob` runs once on the waiting thread as soon as `cancelled`
// is set (see WakeJobWaiter). The library bounds every wait of a job, so the
// wait has no limit of its own.
void WatchNextJob();
[[nodiscard]] WatchedJobEnd WaitForJobEnd(const std::atomic<bool>& cancelled,
                                          const std::function<void()>& cancelJob);
void StopWatchingJob();
// Wakes the waiter so it sees `cancelled`.
void WakeJobWaiter();

// Runs on the job's thread once the watched job's last block is sent, before
// the job goes on to print: what must be on disk before the printer may take
// the page is written there. When it throws, the job is cancelled. Empty:
// nothing runs. Set it before the job starts, clear it after.
void SetLastBlockStep(std::function<void()> step);
