/*
 * Checks print jobs from the call that starts them to the last report. TA_SendImage and
 * TA_SendImageAndPrint check the image, then hand it to a job that runs beside the caller, sends
 * the blocks and, for the second call, prints and polls the printer until it is done. The job
 * tells its progress through a callback, and Reports collects what arrives. The tests often act
 * from inside that callback, because it is the one point where they know how far the job has come.
 * The fake command layer supplies the printer's answers and records what was sent.
 */
#include "ImageBlocks.h"
#include "ModePage.h"
#include "PrinterFixture.h"
#include "PrinterTable.h"
#include "TestDib.h"

#include <functional>
#include <future>
#include <thread>

namespace mv820::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Opens one printer for each test and keeps the image blocks alive until the printer has been
// dealt with. Condition 0xF1 in a report marks the sending part and 0xA0 the printing part; a
// report with condition 0 and code 0 ends a job that finished printing or was cancelled.
class PrintJob : public PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        printer = openPrinter();
    }

    void TearDown() override
    {
        setSense(0, 0); // a print still running ends, so closing does not wait forever
        PrinterTest::TearDown();
        // The blocks go last, since a job that is still running may read its image until the base
        // class has finished.
        for (HGLOBAL block : blocks_)
            GlobalFree(block);
    }

    // A DIB of the settings' size, in a block freed after the test.
    HGLOBAL image(int32_t width, int32_t height, const PixelFunction& pixel = colourful)
    {
        // A negative height means a top-down DIB, while the settings take the number of rows, so
        // the sign is dropped. Sending is refused if the two sizes differ.
        EXPECT_EQ(TA_SetImageInfo(printer, width, height < 0 ? -height : height, 0, 0), 0u);
        blocks_.push_back(toGlobal(makeDib(width, height, pixel)));
        return blocks_.back();
    }

    static Bgr colourful(uint32_t x, uint32_t y) { return {uint8_t(x), uint8_t(y), uint8_t(x ^ y)}; }

    bool waitForJobEnd(uint8_t condition)
    {
        // A detail of 100 is the report for the last block, so with 0xF1 this means that all data
        // is sent, not that the job's thread is done.
        return Reports::instance().waitFor([&](const Report& r) { return r.status.condition == condition && r.status.detail == 100; });
    }

    // Waits until the job slot is free again (the last report comes just before).
    void waitUntilIdle()
    {
        // Nothing checks the result of find, so the printer must still be in the table. The loop
        // gives up quietly after 2000 steps of at least 1 ms, leaving it to the caller's next
        // check to fail.
        const JobSlot& job = TheLibrary().printers.find(printer)->job;
        for (int i = 0; i < 2000 && job.phase != JobPhase::None; ++i)
            std::this_thread::sleep_for(1ms);
    }

    std::vector<std::vector<uint8_t>> writtenBlocks() const
    {
        std::vector<std::vector<uint8_t>> blocks;
        for (const TransportCall& call : fake->callsTo("HXL_WriteData"))
            blocks.emplace_back(call.bytes.begin(), call.bytes.end() - 1); // without the check byte
        return blocks;
    }

    std::vector<uint16_t> progress() const
    {
        std::vector<uint16_t> values;
        for (const Report& report : Reports::instance().all())
            values.push_back(report.status.detail);
        return values;
    }

    // Once the data is sent, the fake printer prints for `reports` watch
    // reports (0: until the test says otherwise), then answers `after`.
    void printFor(int reports, std::array<uint8_t, 4> after = {})
    {
        // The count is shared because the lambda may be copied, and each copy must go on with the
        // same number.
        auto printing = std::make_shared<int>(0);
        // This takes the place of any earlier onReport, so a test that wants to add its own action
        // has to call this one from it. With 2 reports asked for, the first 0xA0 report changes
        // nothing and the second sets the final answer. The count is raised before it is compared,
        // so 0 is never reached and the print goes on.
        Reports::instance().onReport = [this, printing, reports, after](const Report& report) {
            if (report.status.condition == 0xF1 && report.status.detail == 100)
                setSense(0xA0);
            else if (report.status.condition == 0xA0 && ++*printing == reports)
                setSense(after[0], after[1], after[2], after[3]);
        };
    }

    uint32_t printer = 0;

private:
    std::vector<HGLOBAL> blocks_;
};

TEST_F(PrintJob, ImagesAreCheckedBeforeAJobStarts)
{
    std::vector<uint8_t> dib = makeDib(4, 3, colourful);
    ASSERT_EQ(TA_SetImageInfo(printer, 4, 3, 0, 0), 0u);
    // The change is made on a copy, so each case starts from the same good image and has just one
    // thing wrong with it.
    auto variant = [&](auto change, size_t size = 0) {
        std::vector<uint8_t> copy = dib;
        change(*headerOf(copy));
        return toGlobal(copy, size);
    };
    HGLOBAL freed = GlobalAlloc(0, dib.size());
    GlobalFree(freed);
    struct Case {
        const char* name;
        HGLOBAL image;
        uint32_t lastError;
    };
    // The last two cases need more bytes than the block has, 40 + 4 x 12 = 88 against 76 for one
    // row more, yet expect 0x04010306. The comparison with the settings therefore comes before the
    // check of the block's length.
    const Case cases[] = {
        {"freed block", freed, 0x04010302},
        {"block shorter than its rows", variant([](auto&) {}, dib.size() - 1), 0x04010302},
        {"block shorter than a header", toGlobal(dib, 39), 0x04010302},
        {"32 bits", variant([](auto& h) { h.biBitCount = 32; }), 0x04010304},
        {"compressed", variant([](auto& h) { h.biCompression = 1; }), 0x04010304},
        {"one row more", variant([](auto& h) { h.biHeight = 4; }), 0x04010306},
        {"other width", variant([](auto& h) { h.biWidth = 5; }), 0x04010306},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TA_SendImageAndPrint(printer, c.image, Reports::callback), 0x24012900u) << c.name;
        EXPECT_EQ(TA_GetLastError(printer), c.lastError) << c.name;
        // For the block freed above, this second free just fails and hands the handle back.
        GlobalFree(c.image);
    }

    // The settings are made to agree with the empty image, so the refusal cannot come from a size
    // mismatch.
    ASSERT_EQ(TA_SetImageInfo(printer, 0, 0, 0, 0), 0u);
    HGLOBAL empty = toGlobal(makeDib(0, 0, colourful));
    EXPECT_EQ(TA_SendImage(printer, empty, Reports::callback), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(printer), 0x04010306u) << "an empty image cannot be split into blocks";
    GlobalFree(empty);
    // Refused images must not reach the printer at all, not even with a question about its state.
    EXPECT_EQ(fake->callsTo("HXL_WriteCmd").size(), 0u);
}

TEST_F(PrintJob, SendsTheImageInNumberedBlocksWithProgress)
{
    HGLOBAL page = image(1586, 1134);
    ASSERT_EQ(TA_SendImage(printer, page, Reports::callback), 0u);
    ASSERT_TRUE(waitForJobEnd(0xF1));
    waitUntilIdle();

    const auto blocks = writtenBlocks();
    // Rows of 1586 pixels take 3172 bytes, so 41 fit a block; 27 full blocks hold 1107 of the 1134
    // rows and the last one holds 27.
    ASSERT_EQ(blocks.size(), 28u);
    EXPECT_EQ(blocks[0].size(), 41u * 3172);
    EXPECT_EQ(blocks[27].size(), 27u * 3172);
    const std::vector<uint8_t> dib = fromGlobal(page);
    const DibRows rows(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()));
    const BlockLayout layout(1586, 1134, TransferBufferBytes);
    std::vector<uint8_t> expected(TransferBufferBytes);
    for (uint32_t block : {1u, 14u, 28u}) {
        // The previous round may have cut the buffer down, so it is brought back to full size
        // before ConvertBlock writes into it.
        expected.resize(TransferBufferBytes);
        expected.resize(ConvertBlock(rows, layout, block, expected.data()));
        EXPECT_TRUE(blocks[block - 1] == expected) << block;
    }
    const auto writes = fake->callsTo("HXL_WriteCmd");
    EXPECT_EQ(writes.back().bytes.at(10), 28) << "block number";
    EXPECT_EQ(writes.back().timeoutMs, 10000u);

    const auto values = progress();
    ASSERT_EQ(values.size(), 28u);
    // Progress is cut, not rounded: 1, 2 and 3 of 28 blocks are 3.57, 7.14 and 10.71 per cent.
    EXPECT_EQ(std::vector<uint16_t>(values.begin(), values.begin() + 3), (std::vector<uint16_t>{3, 7, 10}));
    EXPECT_EQ(values.back(), 100);
    for (const Report& report : Reports::instance().all()) {
        EXPECT_EQ(report.printer, printer);
        EXPECT_EQ(report.status.condition, 0xF1);
        EXPECT_EQ(report.code, 0u);
    }
    EXPECT_EQ(countSent(Print), 0u) << "TA_SendImage does not print";
}

TEST_F(PrintJob, OneJobAtATime)
{
    // The delay keeps the first job busy long enough for the second call to find the slot taken.
    fake->replyDelay = 20ms;
    HGLOBAL page = image(1648, 1062);
    ASSERT_EQ(TA_SendImage(printer, page, Reports::callback), 0u);
    EXPECT_EQ(TA_SendImageAndPrint(printer, page, Reports::callback), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(printer), 0x04010305u);
    ASSERT_TRUE(waitForJobEnd(0xF1));
    waitUntilIdle();
    // A null callback is allowed: the job then runs without reporting.
    EXPECT_EQ(TA_SendImage(printer, page, nullptr), 0u) << "the slot is free again";
}

TEST_F(PrintJob, APrinterNotReadyEndsTheJobAtOnce)
{
    setSense(0x90);
    ASSERT_EQ(TA_SendImageAndPrint(printer, image(10, 10), Reports::callback), 0u);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report&) { return true; }));
    waitUntilIdle();
    const auto reports = Reports::instance().all();
    // The job ends on its first question, so there is one report, still with the sending
    // condition, and no block is written.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].status.condition, 0xF1);
    EXPECT_EQ(reports[0].status.detail, 0);
    EXPECT_EQ(reports[0].code, 0x21010300u);
    EXPECT_EQ(commandsSent(), (std::vector<uint16_t>{TestUnitReady}));
}

TEST_F(PrintJob, AFailedBlockEndsTheJobWithoutPrinting)
{
    HGLOBAL page = image(1648, 1062);
    // The test relies on the callback running between two blocks, so the failure is in place
    // before block 3 is written.
    Reports::instance().onReport = [&](const Report& report) {
        if (report.status.detail == 7) // after block 2 of 28, block 3 fails
            fake->fail("HXL_WriteData", 5);
    };
    ASSERT_EQ(TA_SendImageAndPrint(printer, page, Reports::callback), 0u);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.code != 0; }));
    waitUntilIdle();
    const auto reports = Reports::instance().all();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].status.condition, 0xF1);
    // The closing report repeats the last progress reached, the 7 per cent after block 2, because
    // block 3 did not get through.
    EXPECT_EQ(reports[2].status.detail, 7);
    EXPECT_EQ(reports[2].code, 0x23011300u);
    EXPECT_EQ(TA_GetLastError(printer), 0x03010101u);
    // The third write command counts although its data failed.
    EXPECT_EQ(countSent(Write), 3u);
    EXPECT_EQ(countSent(Print), 0u);
}

TEST_F(PrintJob, CancelWhileSendingStopsBeforeTheNextBlock)
{
    HGLOBAL page = image(1648, 1062);
    Reports::instance().onReport = [&](const Report& report) {
        if (report.status.detail == 3) { // after the first block
            // Cancelling from inside the callback is allowed, unlike closing the printer there.
            EXPECT_EQ(TA_CancelPrint(printer), 0u);
        }
    };
    ASSERT_EQ(TA_SendImageAndPrint(printer, page, Reports::callback), 0u);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.status.condition == 0; }));
    waitUntilIdle();
    const auto reports = Reports::instance().all();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].status.condition, 0);
    // A cancelled job ends with condition 0 and code 0 but keeps the progress it had reached,
    // which tells it from a job that was sent completely.
    EXPECT_EQ(reports[1].status.detail, 3);
    EXPECT_EQ(reports[1].code, 0u);
    EXPECT_EQ(countSent(Write), 1u);
    EXPECT_EQ(countSent(Print), 0u);
    // No print had been started, so there is nothing for the printer itself to cancel.
    EXPECT_EQ(countSent(PrintCancel), 0u);
}

TEST_F(PrintJob, CancelWithNothingToCancelSendsNothing)
{
    // Without a job, the call asks the printer for its state and sends PRINT CANCEL only if the
    // answer says that it is printing.
    EXPECT_EQ(TA_CancelPrint(printer), 0u);
    EXPECT_EQ(commandsSent(), (std::vector<uint16_t>{TestUnitReady}));
    setSense(0xA0); // printing, started by someone else
    EXPECT_EQ(TA_CancelPrint(printer), 0u);
    EXPECT_EQ(countSent(PrintCancel), 1u);
}

TEST_F(PrintJob, PrintsAndWatchesUntilThePrinterIsReady)
{
    printFor(2, {0, 0, 0x12, 0x34});
    ASSERT_EQ(TA_SendImageAndPrint(printer, image(100, 10), Reports::callback), 0u);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.status.condition == 0; }));
    waitUntilIdle();
    const auto reports = Reports::instance().all();
    // A 100 x 10 image fits one block, so the reports are one for sending, two while printing and
    // one for the end.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[1].status.condition, 0xA0);
    EXPECT_EQ(reports[1].code, 0u);
    EXPECT_EQ(reports[3].status.condition, 0);
    // The last two sense bytes arrive in reverse order: the fourth becomes detail and the third
    // detail2.
    EXPECT_EQ(reports[3].status.detail, 0x34);
    EXPECT_EQ(reports[3].status.detail2, 0x12);
    EXPECT_EQ(reports[3].code, 0u);
    // Two polling intervals lie between these reports, about 1000 ms; the limit leaves some room
    // for timing.
    EXPECT_GE(reports[3].at - reports[1].at, 900ms) << "polled every 500 ms";
    EXPECT_EQ(countSent(Print), 1u);
    EXPECT_EQ(countSent(PrintCancel), 0u);
}

TEST_F(PrintJob, APrinterErrorWhilePrintingIsReportedAndCancelsThePrint)
{
    printFor(1, {0xB0, 0x10, 0, 0});
    ASSERT_EQ(TA_SendImageAndPrint(printer, image(100, 10), Reports::callback), 0u);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.code != 0; }));
    const auto reports = Reports::instance().all();
    ASSERT_EQ(reports.size(), 3u);
    // The failing report keeps the printing condition, and only its code tells that the print went
    // wrong.
    EXPECT_EQ(reports[2].status.condition, 0xA0);
    EXPECT_EQ(reports[2].code, 0x22111100u);
    // Closing waits for the job, so PRINT CANCEL has been sent by the time it is counted.
    EXPECT_EQ(TA_ClosePrinter(printer), 0u);
    EXPECT_EQ(countSent(PrintCancel), 1u);
    // The two low bytes are the sense bytes that printFor set, 0xB0 and 0x10.
    EXPECT_EQ(TA_GetLastError(printer), 0x0200B010u);
}

TEST_F(PrintJob, RecoverableErrorsWhilePrintingLetThePrintGoOn)
{
    // With 0 the print has no end of its own; the test ends it further down by setting the sense
    // to ready.
    printFor(0);
    ASSERT_EQ(TA_SendImageAndPrint(printer, image(100, 10), Reports::callback), 0u);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.status.condition == 0xA0; }));
    PrinterStatus status{};
    EXPECT_EQ(TA_GetPrinterBusyStatus(printer, &status), 0u);
    EXPECT_EQ(status.condition, 0xA0);
    // A busy printer is a success for this call, yet it still leaves its sense, 0xA0 and 0x00, in
    // the last error.
    EXPECT_EQ(TA_GetLastError(printer), 0x0101A000u);

    setSense(0xB0, 0x40);
    // The error is not reported through the callback, so the last error is the only sign that the
    // watch loop has seen it. The wait is at least 3 seconds, several polling intervals, before
    // giving up.
    for (int i = 0; i < 300 && TA_GetLastError(printer) != 0x0200B040u; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(TA_GetLastError(printer), 0x0200B040u) << "the watch loop saw the error";
    setSense(0, 0);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.status.condition == 0; }));
    // Sense 0xB0 with 0x40 must not end the job, unlike the 0x10 of the test before: no report
    // carries a code and no cancel is sent.
    for (const Report& report : Reports::instance().all())
        EXPECT_EQ(report.code, 0u);
    EXPECT_EQ(countSent(PrintCancel), 0u);
}

TEST_F(PrintJob, CloseWhilePrintingWaitsForTheEndAndReportsNothingAfterIt)
{
    printFor(0);
    ASSERT_EQ(TA_SendImageAndPrint(printer, image(100, 10), Reports::callback), 0u);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.status.condition == 0xA0; }));

    // The close below blocks this thread, so the end of the print has to come from another one.
    std::thread endOfPrint([this] {
        std::this_thread::sleep_for(1200ms);
        setSense(0, 0);
    });
    const auto closing = Clock::now();
    EXPECT_EQ(TA_ClosePrinter(printer), 0u);
    const auto closed = Clock::now();
    endOfPrint.join();

    // The other thread may start its 1200 ms a little before the clock is read, so the limit is
    // lower.
    EXPECT_GE(closed - closing, 1000ms) << "waited for the print to end";
    const auto polls = fake->callsTo("HXL_WriteCmd");
    EXPECT_EQ(polls.back().bytes.at(6), 0x00) << "the watch loop's last TEST UNIT READY";
    EXPECT_LT(polls.back().at, closed);
    // Reports stop as soon as the close begins, even though the watch loop goes on polling until
    // the print ends.
    for (const Report& report : Reports::instance().all())
        EXPECT_LT(report.at, closing);
    EXPECT_EQ(countSent(PrintCancel), 0u) << "the print is not cut short";
    EXPECT_EQ(fake->callsTo("HXL_CloseSession").size(), 1u);
}

// The caller does not wait for PRINT CANCEL: the job's watch sends it at once.
TEST_F(PrintJob, CancelWhilePrintingSendsPrintCancelFromTheJob)
{
    printFor(0);
    ASSERT_EQ(TA_SendImageAndPrint(printer, image(100, 10), Reports::callback), 0u);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.status.condition == 0xA0; }));
    const auto cancelling = Clock::now();
    EXPECT_EQ(TA_CancelPrint(printer), 0u);
    // The caller must get control back at once, although PRINT CANCEL is held back for 1.5 seconds
    // before it is sent.
    EXPECT_LT(Clock::now() - cancelling, 100ms);
    for (int i = 0; i < 300 && countSent(PrintCancel) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(countSent(PrintCancel), 1u);
    EXPECT_LT(Clock::now() - cancelling, 2000ms);
    setSense(0, 0); // the printer has stopped
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.status.condition == 0; }));
    EXPECT_EQ(Reports::instance().all().back().code, 0u);
    EXPECT_EQ(TA_ClosePrinter(printer), 0u);
    // Closing afterwards must not send a second cancel for the same print.
    EXPECT_EQ(countSent(PrintCancel), 1u);
}

// A printer that stops answering is not asked for minutes once the job is
// cancelled: its retries end, and the job ends with a cancelled report.
TEST_F(PrintJob, ACancelledJobEndsWithoutRetryingASilentPrinter)
{
    struct Case {
        const char* name;
        std::function<bool(const Report&)> silenceFrom;
        Clock::duration bound; // PRINT CANCEL waits 1.5 s before its exchange
        // The progress expected in the last report, or 0 to leave it unchecked.
        uint16_t sent;
    };
    const Case cases[] = {
        {"sending", [](const Report& r) { return r.status.condition == 0xF1 && r.status.detail == 3; },
         800ms, 3},
        {"printing", [](const Report& r) { return r.status.condition == 0xA0; }, 2500ms, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reports::instance().reset();
        fake->clearCalls();
        printFor(0);
        // printFor has just set its handler; the new one calls it first, so the printer still goes
        // to printing at the right moment.
        auto printing = Reports::instance().onReport;
        Reports::instance().onReport = [&, printing, silenced = false](const Report& r) mutable {
            printing(r);
            if (!silenced && c.silenceFrom(r)) {
                // Later reports can match as well, and the failures must be set up only once.
                silenced = true;
                fake->fail("HXL_ReadCmd", 4, 1000); // no answer from here on
            }
        };
        ASSERT_EQ(TA_SendImageAndPrint(printer, image(1648, 1062), Reports::callback), 0u);
        ASSERT_TRUE(Reports::instance().waitFor(c.silenceFrom));
        std::this_thread::sleep_for(300ms); // retrying meanwhile
        const auto cancelling = Clock::now();
        EXPECT_EQ(TA_CancelPrint(printer), 0u);
        EXPECT_LT(Clock::now() - cancelling, 100ms);
        // The wait is far longer than the bound, so a job that ends too late fails on the measured
        // time below instead of here.
        ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.status.condition == 0; }, 10s));
        EXPECT_LT(Clock::now() - cancelling, c.bound);
        const Report last = Reports::instance().all().back();
        EXPECT_EQ(last.status.condition, 0);
        EXPECT_EQ(last.code, 0u);
        if (c.sent) {
            EXPECT_EQ(last.status.detail, c.sent);
        }
        waitUntilIdle();
        // Many of the 1000 failures are left over and would spoil the next case, as would a
        // printer still set to printing.
        fake->clearFailures();
        setSense(0, 0);
    }
}

// Cancelled once every block is sent but before PRINT: nothing is printed,
// and the job still ends with its cancelled report.
TEST_F(PrintJob, CancelAfterTheLastBlockEndsAsCancelled)
{
    // The last progress report comes after the last block and before PRINT, so this is the latest
    // point at which a cancel can still keep the page from printing.
    Reports::instance().onReport = [&](const Report& r) {
        if (r.status.condition == 0xF1 && r.status.detail == 100) {
            EXPECT_EQ(TA_CancelPrint(printer), 0u);
        }
    };
    ASSERT_EQ(TA_SendImageAndPrint(printer, image(100, 10), Reports::callback), 0u);
    ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.status.condition == 0; }, 5s));
    waitUntilIdle();
    const Report last = Reports::instance().all().back();
    // Everything was sent, so the cancelled report keeps 100; condition 0 is what sets it apart
    // from the report before.
    EXPECT_EQ(last.status.detail, 100);
    EXPECT_EQ(last.code, 0u);
    EXPECT_EQ(countSent(Print), 0u);
}

TEST_F(PrintJob, StartPrintSendsPrint)
{
    EXPECT_EQ(TA_StartPrint(printer), 0u);
    // Unlike a job, this call does not ask for the printer's state first.
    EXPECT_EQ(commandsSent(), (std::vector<uint16_t>{Print}));
    fake->fail("HXL_WriteCmd", 5);
    EXPECT_EQ(TA_StartPrint(printer), 0x23011300u);
}

TEST_F(PrintJob, APrintRefusedOrFailedEndsTheJobWithItsCode)
{
    struct Case {
        const char* name;
        std::function<void()> spoilPrint;
        uint32_t code;
        uint32_t detailed;
    };
    const Case cases[] = {
        {"refused in its sense bytes",
         [this] {
             std::vector<uint8_t> refusal = replyTo(0x02, 0x0B);
             refusal[8] = 0xB0;
             refusal[9] = 0x31;
             // Sealing comes after the sense bytes are changed, so that the reply is consistent
             // again before it is used.
             sealReply(refusal);
             scriptReply(refusal);
         },
         0x22011200, 0x0200FFFF},
        {"lost with the connection", [this] { fake->fail("HXL_WriteCmd", 5); }, 0x23011300,
         0x03010101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reports::instance().reset();
        fake->clearCalls();
        // The reply or failure is set up at the last progress report, so that it meets PRINT, the
        // next command, and none of the block writes.
        Reports::instance().onReport = [&](const Report& report) {
            if (report.status.condition == 0xF1 && report.status.detail == 100)
                c.spoilPrint();
        };
        ASSERT_EQ(TA_SendImageAndPrint(printer, image(10, 10), Reports::callback), 0u);
        ASSERT_TRUE(Reports::instance().waitFor([](const Report& r) { return r.code != 0; }));
        waitUntilIdle();
        const auto reports = Reports::instance().all();
        // A print that did not start is already reported under the printing condition, with the
        // cause in the code.
        EXPECT_EQ(reports.back().status.condition, 0xA0);
        EXPECT_EQ(reports.back().code, c.code);
        EXPECT_EQ(TA_GetLastError(printer), c.detailed);
        EXPECT_EQ(commandsSent().back(), Print) << "no watching after it";
    }

    std::vector<uint8_t> busy = replyTo(0x02, 0x0B);
    // Sense 0x80 in the reply to PRINT counts as not ready, the same code as for a job whose first
    // question finds the printer not ready.
    busy[8] = 0x80;
    sealReply(busy);
    scriptReply(busy);
    EXPECT_EQ(TA_StartPrint(printer), 0x21010300u);
    EXPECT_EQ(TA_GetLastError(printer), 0x01018000u);
}

// The caller may change or free the block's header while the job runs; the
// job goes by the header it was started with.
TEST_F(PrintJob, TheJobReadsOnlyTheHeaderItStartedWith)
{
    HGLOBAL page = image(64, 64);
    fake->replyDelay = 300ms; // the job's first question takes a while
    ASSERT_EQ(TA_SendImage(printer, page, Reports::callback), 0u);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(page));
    // A job that read the header again would see a size far beyond the block of 64 x 64 pixels.
    header->biWidth = 30000;
    header->biHeight = 30000;
    GlobalUnlock(page);
    ASSERT_TRUE(waitForJobEnd(0xF1));
    EXPECT_EQ(writtenBlocks().size(), 1u);
    // 64 pixels take 128 bytes, so the 64 rows make 8192 bytes and fit one block.
    EXPECT_EQ(writtenBlocks().at(0).size(), size_t(PrinterRowBytes(64)) * 64);
}

// The callback's thread cannot wait for itself.
TEST_F(PrintJob, TheCallbackCannotCloseThePrinterOrEndTheLibrary)
{
    std::promise<std::pair<uint32_t, uint32_t>> results;
    Reports::instance().onReport = [&, asked = false](const Report&) mutable {
        // A promise takes only one value, and a second set_value would throw.
        if (!asked) {
            asked = true;
            // The braces fix the order: TA_Finish runs first, so the last error read below is the
            // one from TA_ClosePrinter.
            results.set_value({TA_Finish(), TA_ClosePrinter(printer)});
        }
    };
    ASSERT_EQ(TA_SendImage(printer, image(10, 10), Reports::callback), 0u);
    auto answer = results.get_future();
    // The wait is limited so that calls which block inside the callback make the test fail before
    // it asks for the answer.
    ASSERT_EQ(answer.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(answer.get(), std::make_pair(0x24012900u, 0x24012900u));
    EXPECT_EQ(TA_GetLastError(printer), 0x04010305u);
    // The refused calls must leave the job unharmed, so it still sends its data to the end.
    ASSERT_TRUE(waitForJobEnd(0xF1));
}

// Once the job has ended its thread is joined, without waiting for the next
// job or the close.
TEST_F(PrintJob, AnEndedJobsThreadIsJoinedAtOnce)
{
    ASSERT_EQ(TA_SendImage(printer, image(10, 10), Reports::callback), 0u);
    ASSERT_TRUE(waitForJobEnd(0xF1));
    const JobSlot& job = TheLibrary().printers.find(printer)->job;
    // The thread is still running when it sends its last report, so the join can only follow a
    // little later.
    for (int i = 0; i < 2000 && job.worker->joinable(); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(job.worker->joinable());
}

} // namespace
} // namespace mv820::test
