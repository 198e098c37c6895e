#pragma once

#include "CancelSignal.h"
#include "JobThread.h"
#include "MV820API.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace mv820 {

constexpr size_t TransferBufferBytes = 0x20000;

enum class JobPhase : uint8_t { None = 0, Sending = 1, Printing = 2 };

// The image of a job as checked when it started: the worker reads only this
// header, and no more bytes than the block had then.
struct JobImage {
    BITMAPINFOHEADER header{};
    size_t bytes = 0;
};

// The printer's one job. Phase, cancel flag and callback are read and written
// by the caller's threads and the worker alike.
struct JobSlot {
    std::shared_ptr<JobThread> worker;
    std::atomic<JobPhase> phase{JobPhase::None};
    std::atomic<TA_ProgressCallback> callback{nullptr};
    std::atomic<uint32_t> cancel{0};
    // Raised with the cancel flag and kept until the next job: the job's
    // waits and retries end at once.
    CancelSignal cancelled;
    // Held across each report, so none starts once TA_ClosePrinter cleared
    // the callback.
    std::mutex reportMutex;
    JobImage image;
};

struct PrinterEntry {
    explicit PrinterEntry(uint32_t deviceHandle) : device(deviceHandle) {}

    uint32_t device;
    bool open = false;
    std::atomic<uint32_t> lastError{0};
    PrintSetting settings{};
    ExifParam autoSetup{};
    uint8_t autoSetupMode = 0;
    std::unique_ptr<uint8_t[]> transferBuffer;
    HGLOBAL image = nullptr;
    JobSlot job;
};

} // namespace mv820
