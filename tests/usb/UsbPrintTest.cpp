// The printer library as the application drives it, through libhxlink.so's
// USB backend, to an emulator behind a mocked device. Runs under umockdev-wrapper.
#include "EmulatorProcess.h"
#include "MV820API.h"
#include "PrintedPage.h"
#include "UsbTestBed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;
using framewise::test::EmulatorProcess;
using framewise::test::UrbBridge;
using framewise::test::UsbFaults;
using framewise::test::UsbTestBed;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kPaper = 0x00000C00;  // 1842 x 1268
constexpr int32_t kWidth = 1842;
constexpr int32_t kHeight = 1268;

struct Report {
    PrinterStatus status;
    uint32_t code;
};

std::mutex reportMutex;
std::condition_variable reportAdded;
std::vector<Report> reports;

void collect(uint32_t, PrinterStatus* status, uint32_t code)
{
    {
        std::lock_guard lock(reportMutex);
        reports.push_back({*status, code});
    }
    reportAdded.notify_all();
}

// True once the job has reported its end, well or not.
bool waitForEnd(std::chrono::seconds timeout)
{
    std::unique_lock lock(reportMutex);
    return reportAdded.wait_for(lock, timeout, [] {
        return !reports.empty() && (reports.back().status.condition == 0 || reports.back().code);
    });
}

// An emulator behind a device on the mocked bus.
struct UsbPrinter {
    UsbPrinter(UsbTestBed& bed, UsbFaults faults)
        : emulator({"--print-time", "300"}), bridge(emulator.socketPath(), faults),
          device(bed.plug(bridge))
    {
    }
    EmulatorProcess emulator;
    UrbBridge bridge;
    std::string device;
};

class UsbPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::lock_guard lock(reportMutex);
        reports.clear();
    }
    void TearDown() override
    {
        TA_Finish();
        GlobalFree(image);
    }

    // The application's sequence; the first failing step's code, else the
    // job's last report's, or ~0 when the job has not reported its end in
    // time. Closing waits for the job but silences its reports, so the
    // last report is awaited first.
    uint32_t print(std::chrono::seconds timeout = 60s)
    {
        uint32_t handles[4] = {};
        uint32_t count = 4;
        uint32_t result = TA_Init();
        if (result == 0)
            result = TA_EnumPrinter(0, 0, 0, &count, handles);
        if (result == 0 && count != 1)
            return ~0u;
        for (const auto& step : std::vector<std::function<uint32_t()>>{
                 [&] { return TA_OpenPrinter(handles[0], 65535); },
                 [&] { return TA_InitPrintSetting(handles[0]); },
                 [&] { return TA_SetPaperInfo(handles[0], kPaper); },
                 [&] { return TA_SetImageInfo(handles[0], kWidth, kHeight, 0, 0); },
                 [&] { return TA_SendPrintSetting(handles[0]); },
                 [&] { return TA_SendImageAndPrint(handles[0], image, collect); }}) {
            if (result == 0)
                result = step();
        }
        if (result == 0 && !waitForEnd(timeout))
            result = ~0u;
        TA_ClosePrinter(handles[0]);
        TA_Finish();
        std::lock_guard lock(reportMutex);
        return result != 0 || reports.empty() ? result : reports.back().code;
    }

    UsbTestBed bed;
    HGLOBAL image = mv820::test::pageImage(kWidth, kHeight);
};

TEST_F(UsbPrint, ThePagePrintsThroughTheBus)
{
    UsbPrinter printer(bed, {});
    ASSERT_EQ(print(), 0u);

    std::vector<uint16_t> sent;
    {
        std::lock_guard lock(reportMutex);
        for (const Report& report : reports) {
            if (report.status.condition == 0xF1)
                sent.push_back(report.status.detail);
            EXPECT_EQ(report.code, 0u);
        }
        EXPECT_EQ(reports.back().status.condition, 0);
    }
    ASSERT_EQ(sent.size(), 37u) << "one report per WRITE block";
    EXPECT_EQ(sent.back(), 100);
    const auto page = printer.emulator.outputFolder() / "page-0001.bmp";
    const int worst = mv820::test::largestDifference(page, kWidth, kHeight);
    EXPECT_GE(worst, 0) << "a 1842 x 1268 picture";
    EXPECT_LE(worst, 2);
    EXPECT_FALSE(std::filesystem::exists(printer.emulator.outputFolder() / "page-0002.bmp"));
}

// Unplugged at the Nth of the 121 bulk transfers of a print: 1 is the first
// command, 4 the settings, 40 and 110 the page's data, 118 PRINT (which fails
// quietly: no report, no page), 120 the wait for the print.
class UsbUnplug : public UsbPrint, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(UsbUnplug, FailsInBoundedTimeAndTheNextPrinterPrints)
{
    {
        UsbPrinter printer(bed, {.unplugAt = GetParam()});
        const auto start = Clock::now();
        EXPECT_NE(print(5s), 0u);
        EXPECT_LT(Clock::now() - start, 30s);
        bed.unplug(printer.device, printer.bridge);
    }
    {
        std::lock_guard lock(reportMutex);
        reports.clear();
    }
    UsbPrinter replacement(bed, {});
    EXPECT_EQ(print(), 0u) << "the library goes on with a printer plugged in later";
}

INSTANTIATE_TEST_SUITE_P(Phases, UsbUnplug, ::testing::Values(1u, 4u, 40u, 110u, 118u, 120u));

}  // namespace
