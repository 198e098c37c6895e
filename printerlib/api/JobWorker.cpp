#include "JobWorker.h"

#include "ConditionQuery.h"
#include "ImageBlocks.h"
#include "LockedBlock.h"
#include "PrinterCommands.h"
#include "PrinterPrologue.h"

#include <chrono>
#include <thread>

namespace mv820 {

namespace {

constexpr auto WatchInterval = std::chrono::milliseconds(500);

void report(PrinterEntry& entry, PrinterStatus status, uint32_t code)
{
    std::lock_guard lock(entry.job.reportMutex);
    if (TA_ProgressCallback callback = entry.job.callback)
        callback(entry.device, &status, code);
}

void reportSending(PrinterEntry& entry, uint8_t condition, uint32_t blocksSent,
                   uint32_t blockCount, uint32_t code)
{
    PrinterStatus status{};
    status.condition = condition;
    status.detail = uint16_t(blockCount ? blocksSent * 100 / blockCount : 0);
    report(entry, status, code);
}

// Sends the image in numbered blocks. Returns 0 when all were sent or the
// job was cancelled, else the recorded return code.
uint32_t transferImage(PrinterEntry& entry)
{
    if (uint32_t notReady = QueryCondition(entry, nullptr)) {
        reportSending(entry, SendingCondition, 0, 0, notReady);
        return notReady;
    }
    const LockedBlock image(entry.image);
    const JobImage& checked = entry.job.image;
    if (!image.header() || image.size() < checked.bytes) { // freed since the job started
        const uint32_t failure = Fail(&entry, code::BadArgument);
        reportSending(entry, SendingCondition, 0, 0, failure);
        return failure;
    }
    const DibRows rows(checked.header, reinterpret_cast<const uint8_t*>(image.header() + 1));
    const BlockLayout layout(rows.width(), rows.height(), TransferBufferBytes);
    for (uint32_t block = 1; block <= layout.blockCount; ++block) {
        const size_t bytes = ConvertBlock(rows, layout, block, entry.transferBuffer.get());
        if (entry.job.cancel) {
            reportSending(entry, 0, block - 1, layout.blockCount, 0);
            return 0;
        }
        CommandRecord record = NewCommandRecord(WriteTimeoutMs);
        record.data = entry.transferBuffer.get();
        record.dataLength = uint32_t(bytes);
        if (uint32_t result = TASCSI_WriteCmd(entry.device, &record, block)) {
            const uint32_t failure = FailCommand(&entry, result);
            reportSending(entry, SendingCondition, block - 1, layout.blockCount, failure);
            return failure;
        }
        reportSending(entry, SendingCondition, block, layout.blockCount, 0);
    }
    return 0;
}

// States in which a print goes on: printing, and two printer errors the
// printer recovers from by itself.
bool printGoesOn(uint32_t state)
{
    return state == 0xB030 || state == 0xB040 || state == 0x1A000;
}

// Polls the printer until it is ready again or reports a fault.
void watchPrinting(PrinterEntry& entry)
{
    for (;;) {
        std::this_thread::sleep_for(WatchInterval);
        PrinterStatus status{};
        const uint32_t result = QueryCondition(entry, &status);
        if (result == 0) {
            status.condition = 0;
            report(entry, status, 0);
            return;
        }
        status.condition = PrintingCondition;
        if (!printGoesOn(entry.lastError & 0xFFFFFF)) {
            report(entry, status, result);
            SendPrintCancel(entry);
            return;
        }
        report(entry, status, 0);
        if (entry.job.cancel.exchange(0))
            SendPrintCancel(entry);
    }
}

} // namespace

void RunJob(PrinterEntry& entry, JobKind kind)
{
    JobSlot& job = entry.job;
    job.phase = JobPhase::Sending;
    const uint32_t result = transferImage(entry);
    if (kind == JobKind::SendAndPrint && result == 0 && !job.cancel) {
        if (uint32_t refused = StartPrinting(entry)) {
            PrinterStatus status{};
            status.condition = PrintingCondition;
            report(entry, status, refused);
        } else {
            job.phase = JobPhase::Printing;
            watchPrinting(entry);
        }
    }
    job.callback = nullptr;
    job.cancel = 0;
    job.phase = JobPhase::None;
}

} // namespace mv820
