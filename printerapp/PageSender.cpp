#include "PageSender.h"

#include "PrinterLibrary.h"

#include "MV820API.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// What the library's job thread reported for one printer.
struct JobWatch {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    uint32_t failure = 0;
};

std::mutex watchesMutex;
std::map<uint32_t, JobWatch*> watches;

// Runs on the library's job thread: records and wakes, never waits.
void JobReport(uint32_t printer, PrinterStatus* status, uint32_t code)
{
    std::lock_guard lock(watchesMutex);
    const auto found = watches.find(printer);
    if (found == watches.end() || !status)
        return;
    JobWatch& watch = *found->second;
    {
        std::lock_guard watchLock(watch.mutex);
        if (code != 0 && watch.failure == 0)
            watch.failure = code;
        // A failure while sending or printing ends the job as surely as the
        // report of condition 0 does.
        if (status->condition == 0 || code != 0)
            watch.ended = true;
    }
    watch.changed.notify_all();
}

class WatchedPrinter {
public:
    WatchedPrinter(uint32_t printer, JobWatch& watch) : printer_(printer)
    {
        std::lock_guard lock(watchesMutex);
        watches[printer_] = &watch;
    }
    ~WatchedPrinter()
    {
        std::lock_guard lock(watchesMutex);
        watches.erase(printer_);
    }
    WatchedPrinter(const WatchedPrinter&) = delete;
    WatchedPrinter& operator=(const WatchedPrinter&) = delete;

private:
    uint32_t printer_;
};

// A packed bottom-up 24-bit DIB (blue, green, red) of the RGB `page` in a new global block.
HGLOBAL PackedDib(const cv::Mat& page)
{
    const size_t stride = (size_t(page.cols) * 3 + 3) & ~size_t(3);
    const size_t bytes = sizeof(BITMAPINFOHEADER) + stride * size_t(page.rows);
    HGLOBAL block = GlobalAlloc(0, bytes);
    auto* memory = static_cast<uint8_t*>(block ? GlobalLock(block) : nullptr);
    if (!memory) {
        GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = page.cols;
    header.biHeight = page.rows;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = uint32_t(stride * size_t(page.rows));
    std::memcpy(memory, &header, sizeof(header));
    uint8_t* rows = memory + sizeof(header);
    for (int y = 0; y < page.rows; ++y) {
        const uint8_t* in = page.ptr(y);
        uint8_t* out = rows + size_t(page.rows - 1 - y) * stride;
        for (int x = 0; x < page.cols; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    GlobalUnlock(block);
    return block;
}

uint32_t SendSettings(uint32_t printer, const cv::Mat& page, const PageOrder& order)
{
    for (const uint32_t result :
         {TA_InitPrintSetting(printer), TA_ReceivePrintSetting(printer), TA_SetPaperInfo(printer, order.paperCode),
          TA_SetImageInfo(printer, page.cols, page.rows, 0, 0), TA_SetCopies(printer, uint32_t(order.copies)),
          TA_SendPrintSetting(printer)})
        if (result != 0)
            return result;
    return 0;
}

// Waits for the job's end, passing a cancel on once.
PageOutcome AwaitJob(uint32_t printer, JobWatch& watch, const std::function<bool()>& cancelRequested)
{
    PageOutcome outcome;
    std::unique_lock lock(watch.mutex);
    while (!watch.ended) {
        if (!outcome.cancelled && cancelRequested()) {
            lock.unlock();
            (void)TA_CancelPrint(printer);
            outcome.cancelled = true;
            lock.lock();
            continue;
        }
        watch.changed.wait_for(lock, 50ms);
    }
    outcome.failure = watch.failure;
    return outcome;
}

} // namespace

PageOutcome SendPage(uint32_t printer, const cv::Mat& page, const PageOrder& order,
                     const std::function<bool()>& cancelRequested)
{
    PageOutcome outcome;
    HGLOBAL block = nullptr;
    JobWatch watch;
    {
        WatchedPrinter watched(printer, watch);
        outcome.failure = SendSettings(printer, page, order);
        if (outcome.failure == 0 && cancelRequested())
            outcome.cancelled = true;
        if (outcome.failure == 0 && !outcome.cancelled) {
            block = PackedDib(page);
            outcome.failure = block ? TA_SendImageAndPrint(printer, block, JobReport) : 0x24021300;
            if (outcome.failure == 0)
                outcome = AwaitJob(printer, watch, cancelRequested);
        }
        if (outcome.failure != 0)
            outcome.detail = TA_GetLastError(printer);
        PrinterLibrary::instance().close(printer);
    }
    if (block)
        GlobalFree(block);
    return outcome;
}
