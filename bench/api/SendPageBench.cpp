// Time from TA_SendImage to the printer's acknowledgement of the last block
// of a 1842 x 1268 page, against a mv820-emulator process, beside the same
// exchanges made with the command layer alone: TEST UNIT READY and the 37
// blocks, converted beforehand.

#include "BenchEmulator.h"
#include "BenchPage.h"
#include "MV820API.h"
#include "PrinterTable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t Width = bench::PageWidth;
constexpr uint32_t Height = bench::PageHeight;

// Copies the page into a GlobalAlloc block, which the caller must release with GlobalFree.
HGLOBAL pageImage()
{
    const std::vector<uint8_t> dib = bench::pageDib();
    HGLOBAL block = GlobalAlloc(0, dib.size());
    std::memcpy(GlobalLock(block), dib.data(), dib.size());
    GlobalUnlock(block);
    return block;
}

// The last block's report: the printer has acknowledged all of them.
struct LastBlock {
    // Guards `done`, which onProgress sets while the benchmark waits on `reported`.
    std::mutex mutex;
    std::condition_variable reported;
    bool done = false;
} lastBlock;

void onProgress(uint32_t, PrinterStatus* status, uint32_t)
{
    // Reports with a detail other than 100 come before the last block is acknowledged and are
    // ignored.
    if (status->detail != 100)
        return;
    {
        // Setting the flag under the mutex keeps the waiting thread from missing it between its
        // check and its sleep.
        std::lock_guard lock(lastBlock.mutex);
        lastBlock.done = true;
    }
    lastBlock.reported.notify_all();
}

// An open printer with the page's settings sent; false when anything failed.
bool openPrinter(uint32_t& printer)
{
    uint32_t count = 1;
    // The && chain fixes the order of the calls and stops at the first failure. Enumeration must
    // leave exactly one printer in `count`, or nothing is opened.
    return TA_Init() == 0 && TA_EnumPrinter(0, 0, 0, &count, &printer) == 0 && count == 1
        && TA_OpenPrinter(printer, 0) == 0 && TA_InitPrintSetting(printer) == 0
        && TA_SetPaperInfo(printer, 0x00000C00) == 0
        && TA_SetImageInfo(printer, Width, Height, 0, 0) == 0 && TA_SendPrintSetting(printer) == 0;
}

void BM_SendImageUntilLastBlockAcknowledged(benchmark::State& state)
{
    bench::Emulator emulator;
    HGLOBAL image = pageImage();
    uint32_t printer = 0;
    // After SkipWithError the loop below runs no iteration, so control goes straight to the
    // clean-up.
    if (!emulator.running() || !openPrinter(printer))
        state.SkipWithError("no emulator");
    for (auto _ : state) {
        // The flag can be reset without the lock because no job is running here: the previous
        // iteration waited for its job to end.
        lastBlock.done = false;
        const auto start = std::chrono::steady_clock::now();
        if (TA_SendImage(printer, image, onProgress) != 0) {
            state.SkipWithError("TA_SendImage failed");
            break;
        }
        std::unique_lock lock(lastBlock.mutex);
        // The predicate covers a last report that arrives before this wait starts, as well as
        // spurious wake-ups.
        lastBlock.reported.wait(lock, [] { return lastBlock.done; });
        // The clock is read before the wait for the worker's end, so that wait is not measured.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        lock.unlock();
        // The next iteration may start only when the phase is back to None; otherwise it would
        // begin its page while the earlier job is still finishing.
        const mv820::JobSlot& job = mv820::TheLibrary().printers.find(printer)->job;
        while (job.phase != mv820::JobPhase::None) // the worker ends just after its last report
            std::this_thread::yield();
    }
    TA_Finish();
    GlobalFree(image);
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
}

void BM_CommandLayerOnly(benchmark::State& state)
{
    bench::Emulator emulator;
    HGLOBAL image = pageImage();
    // The image stays locked until the end of the function, since `rows` is built on the locked
    // memory.
    const mv820::DibRows rows(static_cast<const BITMAPINFOHEADER*>(GlobalLock(image)));
    const mv820::BlockLayout layout(Width, Height, mv820::TransferBufferBytes);
    std::vector<std::vector<uint8_t>> blocks;
    for (uint32_t block = 1; block <= layout.blockCount; ++block) {
        std::vector<uint8_t> data(mv820::TransferBufferBytes);
        // ConvertBlock fills the full-size buffer first and its result then cuts the vector to
        // that length, so each block is later sent with its own dataLength.
        data.resize(mv820::ConvertBlock(rows, layout, block, data.data()));
        blocks.push_back(std::move(data));
    }
    uint32_t printer = 0;
    if (!emulator.running() || !openPrinter(printer))
        state.SkipWithError("no emulator");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A zeroed record for each command keeps values of the previous one from leaking into it.
        CommandRecord ready{};
        ready.timeoutMs = 1000;
        TASCSI_TestUnitReadyCmd(printer, &ready);
        for (uint32_t block = 1; block <= blocks.size(); ++block) {
            CommandRecord record{};
            record.timeoutMs = 10000;
            // Block numbers start at 1 and the vector at 0, so block 1 sends blocks[0].
            record.data = blocks[block - 1].data();
            record.dataLength = uint32_t(blocks[block - 1].size());
            if (TASCSI_WriteCmd(printer, &record, block) != 0)
                state.SkipWithError("TASCSI_WriteCmd failed");
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    TA_Finish();
    GlobalUnlock(image);
    GlobalFree(image);
    // An item is a pixel, so items_per_second can be compared between the two benchmarks.
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
}

} // namespace

// UseManualTime takes the durations given to SetIterationTime instead of the loop's own time,
// which leaves out the work around the measured part.
BENCHMARK(BM_SendImageUntilLastBlockAcknowledged)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CommandLayerOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
