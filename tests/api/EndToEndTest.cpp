// The exported library driven as the application drives it, against
// mv820-emulator processes through the real libhxlink.so.

#include "EmulatorProcess.h"
#include "MV820API.h"
#include "PrintedPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using framewise::test::EmulatorProcess;

// One call of the callback. The status is copied out of the pointer, so nothing here depends on
// how long the library keeps it.
struct Report {
    PrinterStatus status;
    uint32_t code;
    Clock::time_point at;
};

// The callback's reports; the callback hands them over without waiting long.
std::mutex reportMutex;
std::condition_variable reportAdded;
std::vector<Report> reports;

// Notifies after the mutex is released, so the woken test does not run straight into a lock still
// held here.
void collect(uint32_t, PrinterStatus* status, uint32_t code)
{
    {
        std::lock_guard lock(reportMutex);
        reports.push_back({*status, code, Clock::now()});
    }
    reportAdded.notify_all();
}

// Tests every report collected since SetUp, so one that arrived before this call counts too.
// Returns false if none matches within 30 seconds. `done` is a plain function pointer, so the
// lambdas passed in cannot capture.
bool waitForReport(bool (*done)(const Report&))
{
    std::unique_lock lock(reportMutex);
    return reportAdded.wait_for(lock, 30s, [&] { return std::any_of(reports.begin(), reports.end(), done); });
}

// A copy, so that a test can walk the reports without holding the mutex the callback needs.
std::vector<Report> allReports()
{
    std::lock_guard lock(reportMutex);
    return reports;
}

using mv820::test::pageImage;

// Holds one emulator, one printer handle and one picture per test. The reports are globals,
// because the callback is a plain function with no context argument, and so they must be emptied
// between tests.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::lock_guard lock(reportMutex);
        reports.clear();
    }

    void TearDown() override
    {
        // Finish comes before the free because a job still running reads the image. This also runs
        // after a failed ASSERT, when the test has not closed its printer; where the test has
        // already called TA_Finish, the result of this second call is ignored.
        TA_Finish();
        if (image)
            GlobalFree(image);
    }

    // Starts an emulator with `arguments`, and the library on it; opens the
    // printer and sends settings for a picture of `paperCode`'s size.
    void startPrinter(std::vector<std::string> arguments, uint32_t paperCode, uint32_t width,
                      uint32_t height)
    {
        emulator = std::make_unique<EmulatorProcess>(std::move(arguments));
        emulator->useAsDeviceFolder();
        ASSERT_EQ(TA_Init(), 0u);
        uint32_t handles[10] = {};
        // In: the room in `handles`. Out: the printers found, which must be the one emulator.
        uint32_t count = 10;
        ASSERT_EQ(TA_EnumPrinter(0, 0, 0, &count, handles), 0u);
        ASSERT_EQ(count, 1u);
        printer = handles[0];
        ASSERT_EQ(TA_OpenPrinter(printer, 65535), 0u);
        ASSERT_EQ(TA_InitPrintSetting(printer), 0u);
        ASSERT_EQ(TA_SetPaperInfo(printer, paperCode), 0u);
        ASSERT_EQ(TA_SetImageInfo(printer, int32_t(width), int32_t(height), 0, 0), 0u);
        ASSERT_EQ(TA_SendPrintSetting(printer), 0u);
        image = pageImage(width, height);
    }

    // The folder may not exist when nothing was printed, and directory_iterator would throw on it,
    // hence the check first.
    size_t pagesPrinted() const
    {
        const auto folder = emulator->outputFolder();
        if (!std::filesystem::exists(folder))
            return 0;
        return size_t(std::count_if(std::filesystem::directory_iterator(folder), {}, [](const auto& entry) {
            return entry.path().extension() == ".bmp";
        }));
    }

    // Counts occurrences of the text, not lines: a line that holds it twice counts twice.
    size_t linesInLog(const std::string& text) const
    {
        const std::string log = emulator->log();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    std::unique_ptr<EmulatorProcess> emulator;
    uint32_t printer = 0;
    HGLOBAL image = nullptr;
};

// Follows a whole job through its reports: 37 while sending (0xF1), some while printing (0xA0),
// and a last one with condition 0. It makes the calls itself instead of using startPrinter(),
// since it also covers TA_ReceivePrintSetting.
TEST_F(EndToEnd, TheApplicationsSequencePrintsThePicture)
{
    emulator = std::make_unique<EmulatorProcess>(std::vector<std::string>{"--print-time", "600"});
    emulator->useAsDeviceFolder();
    image = pageImage(1842, 1268);

    uint32_t handles[10] = {};
    uint32_t count = 10;
    ASSERT_EQ(TA_Init(), 0u);
    ASSERT_EQ(TA_EnumPrinter(0, 0, 0, &count, handles), 0u);
    ASSERT_EQ(count, 1u);
    const uint32_t h = handles[0];
    EXPECT_EQ(TA_OpenPrinter(h, 65535), 0u);
    EXPECT_EQ(TA_InitPrintSetting(h), 0u);
    EXPECT_EQ(TA_ReceivePrintSetting(h), 0u);
    EXPECT_EQ(TA_SetPaperInfo(h, 0x00000C00), 0u);
    EXPECT_EQ(TA_SetImageInfo(h, 1842, 1268, 0, 0), 0u);
    EXPECT_EQ(TA_SendPrintSetting(h), 0u);
    EXPECT_EQ(TA_SendImageAndPrint(h, image, collect), 0u);
    // The application's operator reads a few messages meanwhile; closing at
    // once would silence the reports.
    EXPECT_TRUE(waitForReport([](const Report& r) { return r.status.condition == 0; }));
    EXPECT_EQ(TA_ClosePrinter(h), 0u);
    EXPECT_EQ(TA_Finish(), 0u);

    const auto all = allReports();
    // The 37 sending reports and the final one. It must be an ASSERT, as the loop below indexes
    // the first 37 without a check.
    ASSERT_GE(all.size(), 38u);
    std::vector<uint16_t> sending;
    for (size_t i = 0; i < 37; ++i) {
        EXPECT_EQ(all[i].status.condition, 0xF1);
        EXPECT_EQ(all[i].code, 0u);
        sending.push_back(all[i].status.detail);
    }
    // The details are percentages that fit 100 * n / 37 rounded down: 2.7, 5.4, 8.1 and 10.8 give
    // 2, 5, 8 and 10, and n = 37 gives 100.
    EXPECT_EQ(std::vector<uint16_t>(sending.begin(), sending.begin() + 4), (std::vector<uint16_t>{2, 5, 8, 10}));
    EXPECT_EQ(sending.back(), 100);
    // Everything between the sending reports and the last one; with exactly 38 reports the loop
    // body does not run.
    for (size_t i = 37; i + 1 < all.size(); ++i)
        EXPECT_EQ(all[i].status.condition, 0xA0) << "printing";
    EXPECT_EQ(all.back().status.condition, 0);
    EXPECT_EQ(all.back().code, 0u);

    EXPECT_EQ(linesInLog("PRINT: printing"), 1u);
    ASSERT_EQ(pagesPrinted(), 1u);
    // A negative result fails the size check; otherwise it is the largest difference from the
    // picture sent, and up to 2 is accepted.
    const int worst =
        mv820::test::largestDifference(emulator->outputFolder() / "page-0001.bmp", 1842, 1268);
    EXPECT_GE(worst, 0) << "a 1842 x 1268 picture";
    EXPECT_LE(worst, 2);
}

TEST_F(EndToEnd, CancelWhileSendingPrintsNothing)
{
    startPrinter({"--slow", "2000000"}, 0x00000C00, 1842, 1268);
    ASSERT_EQ(TA_SendImageAndPrint(printer, image, collect), 0u);
    // Cancelling only after a sending report puts the cancel inside the transfer. The wait for
    // condition 0 then lets the job deliver its last report before the close.
    ASSERT_TRUE(waitForReport([](const Report& r) { return r.status.condition == 0xF1; }));
    EXPECT_EQ(TA_CancelPrint(printer), 0u);
    EXPECT_TRUE(waitForReport([](const Report& r) { return r.status.condition == 0; }));
    EXPECT_EQ(TA_ClosePrinter(printer), 0u);

    const auto all = allReports();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.back().status.condition, 0);
    EXPECT_EQ(all.back().code, 0u);
    // A detail below 100 shows that the job stopped before the whole picture was sent. The log
    // text "PRINT:" does not match "PRINT CANCEL:" lines, so the next check is about print
    // commands alone.
    EXPECT_LT(all.back().status.detail, 100);
    EXPECT_EQ(linesInLog("PRINT:"), 0u);
    EXPECT_EQ(pagesPrinted(), 0u);
}

// The emulator counts commands: TEST UNIT READY and MODE SELECT of the
// settings, TEST UNIT READY and two WRITEs of the job, PRINT, then the watch
// loop's first TEST UNIT READY as the 7th.
TEST_F(EndToEnd, APrinterErrorWhilePrintingIsReportedAndThePrintCancelled)
{
    startPrinter({"--sense", "0xB0:0x10", "--sense-at", "7-"}, 0x01020300, 256, 464);
    ASSERT_EQ(TA_SendImageAndPrint(printer, image, collect), 0u);
    ASSERT_TRUE(waitForReport([](const Report& r) { return r.code != 0; }));
    EXPECT_EQ(TA_ClosePrinter(printer), 0u);

    const auto all = allReports();
    // Two reports for the two WRITEs, the second at 100, then the error. No report with condition
    // 0 follows: a failed job ends with its nonzero code.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].status.detail, 100);
    EXPECT_EQ(all[2].status.condition, 0xA0);
    // The sense bytes B0 and 10 make the detailed code 0x0200B010, which TA_GetLastError still
    // gives after the close; the callback gets the return code that belongs to it.
    EXPECT_EQ(all[2].code, 0x22111100u);
    EXPECT_EQ(TA_GetLastError(printer), 0x0200B010u);
    EXPECT_EQ(linesInLog("PRINT CANCEL:"), 1u) << emulator->log();
}

TEST_F(EndToEnd, CloseWhilePrintingReturnsWhenThePrintHasEnded)
{
    startPrinter({"--print-time", "1500"}, 0x01020300, 256, 464);
    ASSERT_EQ(TA_SendImageAndPrint(printer, image, collect), 0u);
    ASSERT_TRUE(waitForReport([](const Report& r) { return r.status.condition == 0xA0; }));
    const auto closing = Clock::now();
    EXPECT_EQ(TA_ClosePrinter(printer), 0u);
    const auto closed = Clock::now();

    // The print takes 1500 ms, and part of it has passed by the time the first 0xA0 report is
    // seen. The bound of 500 ms leaves up to a second for that and still proves that the close
    // waited.
    EXPECT_GE(closed - closing, 500ms);
    EXPECT_EQ(pagesPrinted(), 1u) << "the print ended on paper";
    EXPECT_EQ(linesInLog("PRINT CANCEL:"), 0u);
    // `closing` was taken just before the call, so this shows that no report arrives once the
    // close has begun, though the print goes on.
    for (const Report& report : allReports())
        EXPECT_LT(report.at, closing);
}

// The printer's fault options hit the PRINT command, the 6th: TEST UNIT
// READY and MODE SELECT of the settings, TEST UNIT READY and two WRITEs.
// The print takes the emulator's 3 seconds, as a real one takes longer.
struct PrintFault {
    const char* name;
    std::vector<std::string> arguments;
    size_t pages;
    uint32_t code; // of the job's last report
};

// Found by GoogleTest through the argument's type; without it, a failing case would be shown as
// raw bytes.
void PrintTo(const PrintFault& fault, std::ostream* out) { *out << fault.name; }

class PrintFaults : public EndToEnd, public ::testing::WithParamInterface<PrintFault> {};

TEST_P(PrintFaults, EndTheJobWithOneReportAndPrintAtMostOnce)
{
    const PrintFault& fault = GetParam();
    startPrinter(fault.arguments, 0x01020300, 256, 464);
    ASSERT_EQ(TA_SendImageAndPrint(printer, image, collect), 0u);
    // Waits for either ending: condition 0 for a job that succeeded, a nonzero code for one that
    // failed.
    ASSERT_TRUE(waitForReport([](const Report& r) { return r.status.condition == 0 || r.code != 0; }))
        << emulator->log();
    EXPECT_EQ(TA_ClosePrinter(printer), 0u);

    const auto all = allReports();
    EXPECT_EQ(all.back().code, fault.code) << emulator->log();
    EXPECT_EQ(pagesPrinted(), fault.pages) << emulator->log();
    EXPECT_EQ(linesInLog("PRINT: printing"), fault.pages) << emulator->log();
    // With a print of 3 seconds, a PRINT sent again would reach an emulator that is still busy and
    // leave this line.
    EXPECT_EQ(linesInLog("PRINT: already printing"), 0u) << emulator->log();
}

// A PRINT that was refused or cut off prints nothing and fails the job. When only its reply is
// spoiled or lost, the page does come out, so the job must end with code 0 and not print again.
// B0:31 has no row of its own in the error map; 0x22011200 is the return code of the class 2 row
// 0x0200FFFF.
INSTANTIATE_TEST_SUITE_P(
    EndToEnd, PrintFaults,
    ::testing::Values(
        PrintFault{"Refused", {"--sense", "0xB0:0x31", "--sense-at", "6"}, 0, 0x22011200},
        PrintFault{"Disconnected", {"--disconnect-at", "6"}, 0, 0x23011300},
        PrintFault{"ReplySpoiled", {"--bad-check", "6"}, 1, 0},
        PrintFault{"ReplyLost", {"--no-reply", "6"}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A program may end with a printer open: after its job, or during it.
TEST_F(EndToEnd, AProgramEndsCleanlyWithAPrinterStillOpen)
{
    // Each moment gets a fresh emulator. In "running" the program returns from main without
    // waiting for the print of 2000 ms, so the library's threads can still be at work during the
    // exit.
    for (const char* moment : {"ended", "running"}) {
        SCOPED_TRACE(moment);
        EmulatorProcess printer({"--print-time", "2000"});
        printer.useAsDeviceFolder();
        const std::string program = EXIT_WITH_OPEN_PRINTER;
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(moment), nullptr};
        pid_t pid = 0;
        // posix_spawn returns an error number instead of setting errno. `environ` hands this
        // process's environment on to the program.
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A crash during the exit shows up as a signal, a failed library call as exit status 1;
        // the two checks tell them apart.
        EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

} // namespace
