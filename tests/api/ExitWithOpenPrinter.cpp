// A program that returns from main with its printer still open: after the
// job has ended ("ended") or while it still runs ("running"). Exits with 0
// unless a library call fails (1); the test expects the exit to be clean.
#include "MV820API.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

std::atomic<bool> ended{false};

void onProgress(uint32_t, PrinterStatus* status, uint32_t code)
{
    if (status->condition == 0 || code != 0)
        ended = true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool waitForTheEnd = argc == 2 && std::strcmp(argv[1], "ended") == 0;
    uint32_t handles[4] = {};
    uint32_t count = 4;
    if (TA_Init() || TA_EnumPrinter(0, 0, 0, &count, handles) || count != 1)
        return 1;
    const uint32_t printer = handles[0];
    const int32_t width = 256, height = 464;
    if (TA_OpenPrinter(printer, 65535) || TA_InitPrintSetting(printer)
        || TA_SetPaperInfo(printer, 0x01020300) || TA_SetImageInfo(printer, width, height, 0, 0)
        || TA_SendPrintSetting(printer))
        return 1;
    const size_t rowBytes = (3 * width + 3) / 4 * 4;
    HGLOBAL image = GlobalAlloc(0, sizeof(BITMAPINFOHEADER) + rowBytes * height);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
    *header = BITMAPINFOHEADER{sizeof *header, width, height, 1, 24, 0, 0, 0, 0, 0, 0};
    GlobalUnlock(image);
    if (TA_SendImageAndPrint(printer, image, onProgress))
        return 1;
    for (int i = 0; waitForTheEnd && !ended && i < 3000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return waitForTheEnd && !ended ? 1 : 0;
}
