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

enum class Transfer { Sent, Cancelled, Failed };

// A cancelled job's last report: condition 0 with the share sent.
Transfer reportCancelled(PrinterEntry& entry, uint32_t blocksSent, uint32_t blockCount)
{
    reportSending(entry, 0, blocksSent, blockCount, 0);
    return Transfer::Cancelled;
}

// Sends the image in numbered blocks. A failure is recorded and reported
// with its code; once the job is cancelled, a failure its cut-short retries
// caused ends it as cancelled.
Transfer transferImage(PrinterEntry& entry)
{
    if (uint32_t notReady = QueryCondition(entry, nullptr)) {
        if (entry.job.cancel)
            return reportCancelled(entry, 0, 0);
        reportSending(entry, SendingCondition, 0, 0, notReady);
        return Transfer::Failed;
    }
    const LockedBlock image(entry.image);
    const JobImage& checked = entry.job.image;
    if (!image.header() || image.size() < checked.bytes) { // freed since the job started
        const uint32_t failure = Fail(&entry, code::BadArgument);
        reportSending(entry, SendingCondition, 0, 0, failure);
        return Transfer::Failed;
    }
    const DibRows rows(checked.header, reinterpret_cast<const uint8_t*>(image.header() + 1));
    const BlockLayout layout(rows.width(), rows.height(), TransferBufferBytes);
    for (uint32_t block = 1; block <= layout.blockCount; ++block) {
        const size_t bytes = ConvertBlock(rows, layout, block, entry.transferBuffer.get());
        if (entry.job.cancel)
            return reportCancelled(entry, block - 1, layout.blockCount);
        CommandRecord record = NewCommandRecord(WriteTimeoutMs);
        record.data = entry.transferBuffer.get();
        record.dataLength = uint32_t(bytes);
        if (uint32_t result = TASCSI_WriteCmd(entry.device, &record, block)) {
            const uint32_t failure = FailCommand(&entry, result);
            if (entry.job.cancel)
                return reportCancelled(entry, block - 1, layout.blockCount);
            reportSending(entry, SendingCondition, block - 1, layout.blockCount, failure);
            return Transfer::Failed;
        }
        reportSending(entry, SendingCondition, block, layout.blockCount, 0);
    }
    return Transfer::Sent;
}

// States in which a print goes on: printing, and two printer errors the
// printer recovers from by itself.
bool printGoesOn(uint32_t state)
{
    return state == 0xB030 || state == 0xB040 || state == 0x1A000;
}

// Polls the printer until it is ready again or reports a fault. A cancel
// ends the pause at once and sends PRINT CANCEL; the job then ends when the
// printer is ready, or as cancelled when it does not answer.
void watchPrinting(PrinterEntry& entry)
{
    JobSlot& job = entry.job;
    bool cancelSent = false;
    for (;;) {
        if (cancelSent)
            std::this_thread::sleep_for(WatchInterval);
        else
            (void)job.cancelled.sleepFor(WatchInterval);
        if (job.cancel.exchange(0)) {
            SendPrintCancel(entry);
            cancelSent = true;
        }
        PrinterStatus status{};
        const uint32_t result = QueryCondition(entry, &status);
        if (result == 0) {
            status.condition = 0;
            report(entry, status, 0);
            return;
        }
        status.condition = PrintingCondition;
        if (!printGoesOn(entry.lastError & 0xFFFFFF)) {
            if (job.cancelled.raised()) {
                if (!cancelSent)
                    SendPrintCancel(entry);
                report(entry, PrinterStatus{}, 0);
                return;
            }
            report(entry, status, result);
            SendPrintCancel(entry);
            return;
        }
        report(entry, status, 0);
    }
}

} // namespace

void RunJob(PrinterEntry& entry, JobKind kind)
{
    JobSlot& job = entry.job;
    const CancelScope scope(job.cancelled);
    job.phase = JobPhase::Sending;
    const Transfer sent = transferImage(entry);
    if (kind == JobKind::SendAndPrint && sent == Transfer::Sent) {
        if (job.cancel) {
            (void)reportCancelled(entry, 1, 1); // after the last block: nothing printed
        } else if (uint32_t refused = StartPrinting(entry)) {
            if (job.cancel) { // its retries cut short, PRINT may have been taken
                SendPrintCancel(entry);
                (void)reportCancelled(entry, 1, 1);
            } else {
                PrinterStatus status{};
                status.condition = PrintingCondition;
                report(entry, status, refused);
            }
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
