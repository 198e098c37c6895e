// Jobs: starting them, watching and cancelling them, closing the printer.

#include "PrintJob.h"

#include "ConditionQuery.h"
#include "ImageBlocks.h"
#include "JobWorker.h"
#include "LockedBlock.h"
#include "PrinterCommands.h"
#include "PrinterPrologue.h"

using namespace mv820;

namespace {

// 0 when the image is a packed 24-bit DIB of the settings' size, else the
// detailed code that refuses it. The block must hold every row the job reads.
// On success `checked` holds the header and the block's size.
uint32_t checkImage(const PrintSetting& setting, HGLOBAL image, JobImage& checked)
{
    const LockedBlock block(image);
    const BITMAPINFOHEADER* header = block.header();
    if (!header)
        return code::BadArgument;
    if (header->biCompression != 0 || header->biBitCount != 24)
        return code::BadImageFormat;
    const int64_t height = header->biHeight;
    if (header->biWidth != setting.width || (setting.height != height && setting.height != -height))
        return code::ImageSizeMismatch;
    const DibRows rows(header);
    if (rows.width() == 0 || rows.height() == 0)
        return code::ImageSizeMismatch;
    if (block.size() < rows.packedBytes())
        return code::BadArgument;
    checked = {*header, block.size()};
    return 0;
}

bool onJobThread(const JobSlot& job) { return job.worker && job.worker->isCurrent(); }

void joinWorker(JobSlot& job)
{
    if (job.worker)
        job.worker->join();
}

uint32_t startJob(uint32_t printer, HGLOBAL image, TA_ProgressCallback callback, JobKind kind)
{
    return WithOpenPrinter(printer, [&](PrinterEntry& entry) {
        JobImage checked;
        if (uint32_t refused = checkImage(entry.settings, image, checked))
            return Fail(&entry, refused);
        JobSlot& job = entry.job;
        if (job.phase != JobPhase::None)
            return Fail(&entry, code::JobRunning);
        joinWorker(job); // the last job's thread, done with its work
        entry.image = image;
        job.image = checked;
        job.callback = callback;
        job.cancel = 0;
        job.cancelled.reset();
        job.phase = JobPhase::Sending;
        job.worker = std::make_shared<JobThread>();
        if (!job.worker->start([&entry, kind] { RunJob(entry, kind); })) {
            job.callback = nullptr;
            job.phase = JobPhase::None;
            return Fail(&entry, code::NoThread);
        }
        return 0u;
    });
}

// The condition query, where a busy printer is an answer, not a failure.
uint32_t busyStatus(PrinterEntry& entry, PrinterStatus& status)
{
    const uint32_t result = QueryCondition(entry, &status);
    if (result == 0 || BusyCondition(entry.lastError & 0xFFFFFF) != 0)
        return 0;
    return result;
}

} // namespace

namespace mv820 {

bool IsJobThread(const PrinterEntry& entry) { return onJobThread(entry.job); }

void SilenceJob(PrinterEntry& entry)
{
    std::lock_guard lock(entry.job.reportMutex);
    entry.job.callback = nullptr;
}

void ClosePrinter(PrinterEntry& entry)
{
    SilenceJob(entry);
    joinWorker(entry.job);
    TASCSI_ClosePrinter(entry.device);
    entry.transferBuffer.reset();
    entry.open = false;
}

} // namespace mv820

extern "C" MV820_EXPORT uint32_t TA_SendImage(uint32_t printer, HGLOBAL image,
                                              TA_ProgressCallback callback)
{
    return startJob(printer, image, callback, JobKind::Send);
}

extern "C" MV820_EXPORT uint32_t TA_SendImageAndPrint(uint32_t printer, HGLOBAL image,
                                                      TA_ProgressCallback callback)
{
    return startJob(printer, image, callback, JobKind::SendAndPrint);
}

extern "C" MV820_EXPORT uint32_t TA_StartPrint(uint32_t printer)
{
    return WithOpenPrinter(printer, [](PrinterEntry& entry) {
        return StartPrinting(entry);
    });
}

extern "C" MV820_EXPORT uint32_t TA_GetPrinterBusyStatus(uint32_t printer, PrinterStatus* status)
{
    return WithOpenPrinter(printer, [&](PrinterEntry& entry) {
        return status ? busyStatus(entry, *status) : Fail(&entry, code::BadArgument);
    });
}

extern "C" MV820_EXPORT uint32_t TA_CancelPrint(uint32_t printer)
{
    return WithOpenPrinter(printer, [](PrinterEntry& entry) {
        if (entry.job.phase.load() != JobPhase::None) {
            // The job itself stops: before its next block, or its watch sends
            // PRINT CANCEL at once. A caller never waits here for a printer
            // that is slow to answer the job.
            entry.job.cancel = 1;
            entry.job.cancelled.raise();
            return 0u;
        }
        PrinterStatus status{};
        if (busyStatus(entry, status) == 0 && status.condition != PrintingCondition)
            return 0u; // nothing printing
        return FailCommand(&entry, SendPrintCancel(entry));
    });
}

// Waits for the job, also while printing: the print ends on paper rather
// than being cut short. From the job's own callback it would wait for itself,
// so it refuses.
extern "C" MV820_EXPORT uint32_t TA_ClosePrinter(uint32_t printer)
{
    return WithOpenPrinter(printer, [](PrinterEntry& entry) {
        if (onJobThread(entry.job))
            return Fail(&entry, code::JobRunning);
        ClosePrinter(entry);
        return 0u;
    });
}
