// The printer's answers to command blocks, byte for byte, without a socket.
#include "Printer.h"
#include "PrinterBlocks.h"

#include "EmulatorProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace emulator_test;
using mv820emu::Printer;
using mv820emu::Sense;
using namespace std::chrono_literals;

namespace {

// Hands command blocks straight to Printer::execute and checks the reply bytes and the page files
// that result. A print follows a fixed path: MODE SELECT sets the size, numbered WRITE blocks
// bring the data, PRINT starts it, and a TEST UNIT READY at or after the print time finds it
// finished and the page saved. Time is an argument, so nothing waits. Two results must be kept
// apart: byte 7 tells whether the block was well formed, while the sense tells how the printer
// fared. A reply is sealed when all its bytes, check byte included, add up to 0 modulo 256.
bool sealed(const Bytes& reply)
{
    return mv820emu::sum(reply) == 0;
}

// Does not suit WRITE replies, where bytes 8 to 11 echo the block number; those tests look at byte
// 7. The checked access makes a short reply throw.
Sense senseOf(const Bytes& reply)
{
    return {reply.at(8), reply.at(9)};
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as empty, so check the size before indexing into the
    // result.
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

std::string readText(const std::filesystem::path& path)
{
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

uint32_t little32(const Bytes& bytes, size_t offset)
{
    // The last byte is widened before its shift because 0x80 or more, shifted by 24 as an int,
    // would run into the sign bit.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | uint32_t(bytes[offset + 3]) << 24;
}

class PrinterTest : public ::testing::Test {
protected:
    Printer makePrinter(mv820emu::Media media = {})
    {
        mv820emu::PrinterSetup setup;
        setup.media = media;
        setup.printTime = 1000ms;
        setup.outputFolder = output();
        return Printer(setup);
    }

    // The time counts from start_, not from the previous call, so a call without one is back at 0
    // ms.
    Bytes run(const Bytes& block, const Bytes& data = {}, std::chrono::milliseconds at = 0ms)
    {
        return printer_.execute(block, data, start_ + at).reply;
    }

    // MODE SELECT for the picture's size, then its data in WRITE blocks of at
    // most blockBytes.
    void sendPicture(const PageFields& fields, const Bytes& data, size_t blockBytes)
    {
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_EQ(senseOf(run(modeSelectBlock(fields))), Sense{});
        uint32_t number = 1;
        // Block numbers start at 1 and the last block may be short: 33 bytes in blocks of 16 go
        // out as 16, 16 and 1.
        for (size_t offset = 0; offset < data.size(); offset += blockBytes, ++number) {
            const Bytes part(data.begin() + offset,
                             data.begin() + std::min(data.size(), offset + blockBytes));
            const Bytes block = writeBlock(number, part.size());
            ASSERT_EQ(run(block, dataPhase(block, part))[7], 0) << "block " << number;
        }
    }

    std::filesystem::path output() const { return folder_.path() / "pages"; }
    bool printedNothing() const { return !std::filesystem::exists(output() / "page-0001.bmp"); }

    // Must stay declared before printer_: members are initialised in this order, and makePrinter()
    // already asks folder_ for the output path.
    framewise::test::TempFolder folder_;
    Printer printer_ = makePrinter();
    Printer::Clock::time_point start_ = Printer::Clock::now();
};

TEST_F(PrinterTest, TestUnitReadyOnAnIdlePrinter)
{
    // The length 0x0D counts 12 data bytes and the check byte, whereas a command's length leaves
    // its check byte out. The bytes before the last add up to 0x10, hence 0xF0.
    const Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x0D, 0x02, 0x00, 0x00, 0, 0, 0,
                            0,    0,    0,    0,    0,    0,    0,    0,    0, 0xF0};
    EXPECT_EQ(kTestUnitReady, (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0xFD}));
    EXPECT_EQ(run(kTestUnitReady), expected);
}

TEST_F(PrinterTest, EveryReplyHasItsLengthEchoStatusAndCheckByte)
{
    const Bytes write = writeBlock(1, 3);
    const struct {
        Bytes block;
        Bytes data;
        size_t replyData;
    } cases[] = {
        {kTestUnitReady, {}, 13}, {kInitialDevice, {}, 9},
        {write, dataPhase(write, {1, 2, 3}), 14},
        {kPrint, {}, 9},          {kInquiry, {}, 62},
        {modeSelectBlock({}), {}, 11},
        {kModeSense, {}, 49},     {kPrintCancel, {}, 9},
    };
    for (const auto& c : cases) {
        const Bytes reply = run(c.block, c.data);
        SCOPED_TRACE(testing::Message() << "command " << int(c.block[5]) << "/" << int(c.block[6]));
        // The 8 bytes ahead of the data are the marker, four of length, two echoed command bytes
        // and the status.
        ASSERT_EQ(reply.size(), c.replyData + 8);
        EXPECT_EQ(mv820emu::readBig32(reply, 1), c.replyData);
        EXPECT_EQ(reply[5], c.block[5]);
        EXPECT_EQ(reply[6], c.block[6]);
        EXPECT_EQ(reply[7], 0);
        EXPECT_TRUE(sealed(reply));
    }
}

TEST_F(PrinterTest, MalformedBlocksAreAnsweredWithStatusOne)
{
    Bytes badCheck = kTestUnitReady;
    badCheck.back() ^= 1;
    Bytes shortPage = modeSelectBlock({});
    // Index 10 is page byte 3, which is zero. Removing it keeps the check byte right, so the
    // length alone is wrong: the block still announces 76 bytes.
    shortPage.erase(shortPage.begin() + 10);
    const Bytes write = writeBlock(1, 3);
    Bytes badDataCheck = dataPhase(write, {1, 2, 3});
    badDataCheck.back() ^= 1;

    const struct {
        const char* fault;
        Bytes block;
        Bytes data;
    } cases[] = {
        {"wrong check byte", badCheck, {}},
        {"parameters where none belong", commandBlock(0x02, 0x00, {0x00}), {}},
        {"unknown command", commandBlock(0x02, 0x05), {}},
        {"no block marker", {0x02, 0, 0, 0, 0, 0x02, 0x00, 0xFC}, {}},
        {"too short", {0x01, 0, 0}, {}},
        {"MODE SELECT page of 75 bytes", shortPage, {}},
        {"WRITE data with a wrong check byte", write, badDataCheck},
        {"WRITE data shorter than its length", write, dataPhase(write, {1, 2})},
    };
    for (const auto& c : cases) {
        const Bytes reply = run(c.block, c.data);
        // Even a block too short to name a command gets a full head and a check byte.
        ASSERT_GE(reply.size(), 9u) << c.fault;
        EXPECT_EQ(reply[7], 1) << c.fault;
        EXPECT_TRUE(sealed(reply)) << c.fault;
    }
}

TEST_F(PrinterTest, ModeSenseReportsTheLoadedMedia)
{
    const struct {
        mv820emu::Media media;
        Bytes bytes15to17;
    } cases[] = {
        {{1220, 0}, {0x04, 0xC4, 0x00}},
        {{1220, 3}, {0x04, 0xC4, 0x60}},
        {{1086, 0}, {0x04, 0x3E, 0x00}},
        {{0, 0}, {0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        Printer printer = makePrinter(c.media);
        const Bytes reply = printer.execute(kModeSense, {}, start_).reply;
        EXPECT_EQ(Bytes(reply.begin() + 15, reply.begin() + 18), c.bytes15to17) << c.media.code;
    }
}

TEST_F(PrinterTest, WriteBlocksCountFromOneAndEchoTheirNumber)
{
    const struct {
        uint32_t number;
        uint8_t status;
    } steps[] = {{1, 0}, {2, 0}, {2, 0} /* sent again */, {3, 0}, {5, 1}, {3, 0}, {0, 1}, {1, 0}};
    for (const auto& step : steps) {
        const Bytes block = writeBlock(step.number, 2);
        const Bytes reply = run(block, dataPhase(block, {0xAB, 0xCD}));
        EXPECT_EQ(reply[7], step.status) << "block " << step.number;
        // Refused blocks echo their number too, which pushes the sense back to byte 12.
        EXPECT_EQ(mv820emu::readBig32(reply, 8), step.number);
        EXPECT_EQ(reply[12], 0);
    }
}

TEST_F(PrinterTest, BlockSentAgainReplacesItsFirstCopy)
{
    const PageFields fields{.width = 2, .height = 2};  // 8 bytes of data
    ASSERT_EQ(senseOf(run(modeSelectBlock(fields))), Sense{});
    // Twelve bytes are sent for a page of 8; the second block 2 has to overwrite the first instead
    // of being added after it.
    for (const uint32_t number : {1u, 2u, 2u}) {
        const Bytes block = writeBlock(number, 4);
        ASSERT_EQ(run(block, dataPhase(block, {1, 2, 3, 4}))[7], 0);
    }
    EXPECT_EQ(senseOf(run(kPrint)), mv820emu::kPrinting);
}

// Data phases received straight into the page: a block sent again, or one
// that fails its check, must not spoil the blocks already taken.
TEST_F(PrinterTest, DataPhasesReceivedInPlaceMakeTheSamePage)
{
    const PageFields fields{.width = 4, .height = 4};
    Bytes data(32);
    // 37 is odd, so the 32 values all differ and a block in the wrong place shows in the saved
    // page.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 37);
    sendPicture(fields, data, 8);
    ASSERT_EQ(senseOf(run(kPrint)), mv820emu::kPrinting);
    // Ends the first print, which saves page 1 as the reference; its blocks came from buffers
    // outside the printer.
    ASSERT_EQ(senseOf(run(kTestUnitReady, {}, 1000ms)), Sense{});

    const auto at = start_ + 1000ms;
    const auto send = [&](uint32_t number, Bytes phase) {
        const Bytes block = writeBlock(number, 8);
        std::span<const uint8_t> received = phase;
        // With room offered, the phase is copied there and execute gets a view of the printer's
        // own memory, as if received in place. With null it gets the separate buffer.
        if (uint8_t* room = printer_.roomAfterLastBlock(block, phase.size())) {
            std::copy(phase.begin(), phase.end(), room);
            received = {room, phase.size()};
        }
        return printer_.execute(block, received, at).reply[7];
    };
    const auto part = [&](uint32_t number) {
        const auto first = data.begin() + 8 * (number - 1);
        return dataPhase(writeBlock(number, 8), Bytes(first, first + 8));
    };
    ASSERT_EQ(senseOf(printer_.execute(modeSelectBlock(fields), {}, at).reply), Sense{});
    Bytes spoiled = part(2);
    spoiled.front() ^= 1;  // its check byte no longer fits
    EXPECT_EQ(send(1, part(1)), 0);
    // The refused block must not advance the count, or the correct block 2 that follows would be
    // taken for a repeat.
    EXPECT_EQ(send(2, spoiled), 1);
    EXPECT_EQ(send(2, part(2)), 0);
    // Block 2 was already accepted, so this bad repeat must leave its bytes alone; otherwise page
    // 2 would differ from page 1.
    EXPECT_EQ(send(2, spoiled), 1) << "sent again, spoiled";
    EXPECT_EQ(send(3, part(3)), 0);
    EXPECT_EQ(send(3, part(3)), 0) << "sent again";
    EXPECT_EQ(send(4, part(4)), 0);
    ASSERT_EQ(senseOf(printer_.execute(kPrint, {}, at).reply), mv820emu::kPrinting);
    ASSERT_EQ(senseOf(printer_.execute(kTestUnitReady, {}, at + 1000ms).reply), Sense{});

    EXPECT_EQ(readFile(output() / "page-0002.bmp"), readFile(output() / "page-0001.bmp"));
}

TEST_F(PrinterTest, PrintSavesThePictureAndItsSettings)
{
    // Pairs of equal pixels survive the shared chroma; the odd last column too.
    const std::vector<Rgb> pixels = {
        {255, 255, 255}, {255, 255, 255}, {255, 0, 0},   {255, 0, 0},   {10, 200, 30},
        {0, 0, 255},     {0, 0, 255},     {0, 255, 0},   {0, 255, 0},   {128, 64, 32},
        {0, 0, 0},       {0, 0, 0},       {90, 90, 90},  {90, 90, 90},  {250, 250, 5},
    };
    PageFields fields{.width = 5, .height = 3, .copies = 2, .flags = 0x70};
    fields.steps = {0xB3, 0x20, 0x0A, 0x91, 0x00};
    fields.flash = 255;
    // A row takes 11 bytes, two pairs of 4 and 3 for the odd pixel, so blocks of 16 cut across
    // rows.
    sendPicture(fields, encodePicture(pixels, 5, 3), 16);

    EXPECT_EQ(senseOf(run(kPrint)), mv820emu::kPrinting);
    // 500 ms of the 1000 ms print time gives the 50 percent below.
    const Bytes halfway = run(kTestUnitReady, {}, 500ms);
    EXPECT_EQ(senseOf(halfway), mv820emu::kPrinting);
    EXPECT_EQ(halfway[10], 2) << "copies";
    EXPECT_EQ(halfway[11], 50) << "percent done";
    EXPECT_TRUE(printedNothing()) << "not before the print time is over";

    EXPECT_EQ(senseOf(run(kTestUnitReady, {}, 1000ms)), Sense{});
    const Bytes bmp = readFile(output() / "page-0001.bmp");
    // Five pixels take 15 bytes and rows are padded to a multiple of 4, so a row has 16; the two
    // headers before them take 54.
    ASSERT_EQ(bmp.size(), 54u + 16 * 3);
    EXPECT_EQ(little32(bmp, 18), 5u);
    EXPECT_EQ(little32(bmp, 22), 3u) << "bottom-up rows";
    EXPECT_EQ(bmp[28], 24);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            // Picture row 0 is stored last, at 54 + 2 * 16 = 86, with blue first in each pixel.
            const uint8_t* bgr = &bmp[54 + (2 - y) * 16 + 3 * x];
            const Rgb& want = pixels[y * 5 + x];
            // Rounding on the way to YCbCr and back may shift a channel slightly.
            EXPECT_NEAR(bgr[2], want.r, 2) << x << "," << y;
            EXPECT_NEAR(bgr[1], want.g, 2) << x << "," << y;
            EXPECT_NEAR(bgr[0], want.b, 2) << x << "," << y;
        }
    }

    const std::string json = readText(output() / "page-0001.json");
    for (const char* field : {"\"copies\": 2", "\"colourSteps\": [1, -1, 0, 2, -3, 3, -2]",
                              "\"paperMode\": 2", "\"margin\": 1", "\"autoSetupMode\": 1",
                              "\"flash\": 255", "\"width\": 5", "\"code\": 1220",
                              "\"picture\": \"page-0001.bmp\""}) {
        EXPECT_NE(json.find(field), std::string::npos) << field << " in\n" << json;
    }
}

TEST_F(PrinterTest, IncompleteOrImpossiblePrintIsRefusedAndWritesNothing)
{
    const PageFields fields{.width = 4, .height = 4};  // 32 bytes of data
    const Bytes half(16, 0x80);
    const struct {
        const char* situation;
        mv820emu::Media media;
        bool settings;
        Bytes data;
        Sense sense;
    } cases[] = {
        {"half the data", {}, true, half, mv820emu::kRefused},
        {"no settings", {}, false, half, mv820emu::kRefused},
        {"no media", {0, 0}, true, Bytes(32, 0x80), mv820emu::kNoMedia},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // A new printer for each case keeps settings, data and pending sense from leaking into the
        // next; run() uses printer_, so it is replaced in place.
        printer_ = makePrinter(c.media);
        if (c.settings) {
            ASSERT_EQ(senseOf(run(modeSelectBlock(fields))), Sense{});
        }
        const Bytes block = writeBlock(1, c.data.size());
        ASSERT_EQ(run(block, dataPhase(block, c.data))[7], 0);

        EXPECT_EQ(senseOf(run(kPrint)), c.sense);
        // The refusal is given by PRINT and by one poll after it, and that poll clears it.
        EXPECT_EQ(senseOf(run(kTestUnitReady)), c.sense) << "reported once more";
        EXPECT_EQ(senseOf(run(kTestUnitReady)), Sense{}) << "and then cleared";
        // Far beyond the print time, so a print started by mistake would have been saved by now.
        run(kTestUnitReady, {}, 5000ms);
        EXPECT_TRUE(printedNothing());
    }
}

TEST_F(PrinterTest, PrintCancelStopsThePrint)
{
    sendPicture({}, Bytes(16, 0x80), 8);  // 4 x 2 pixels
    ASSERT_EQ(senseOf(run(kPrint)), mv820emu::kPrinting);
    EXPECT_EQ(senseOf(run(kPrintCancel, {}, 200ms)), Sense{});
    // Polled at twice the print time, when an uncancelled print would have been saved.
    EXPECT_EQ(senseOf(run(kTestUnitReady, {}, 2000ms)), Sense{});
    EXPECT_TRUE(printedNothing());
}

TEST_F(PrinterTest, ModeSelectIsRefusedWhilePrintingOrWithABadPage)
{
    Bytes wrongSize = modeSelectBlock({});
    // The page starts after 7 header bytes, and its byte 14 is the low byte of the data size: 16
    // becomes 17.
    wrongSize[7 + 14] ^= 1;  // image data size no longer fits 4 x 2
    // With the check byte renewed the block is well formed, so the refusal has to come from the
    // page itself.
    wrongSize.back() = mv820emu::checkByte(Bytes(wrongSize.begin(), wrongSize.end() - 1));
    EXPECT_EQ(senseOf(run(wrongSize)), mv820emu::kRefused);

    sendPicture({}, Bytes(16, 0x80), 8);  // 4 x 2 pixels
    ASSERT_EQ(senseOf(run(kPrint)), mv820emu::kPrinting);
    EXPECT_EQ(senseOf(run(modeSelectBlock({.width = 2, .height = 2}))), mv820emu::kPrinting);
}

TEST_F(PrinterTest, InjectedSenseIsReportedAndStopsPrinting)
{
    sendPicture({}, Bytes(16, 0x80), 8);  // 4 x 2 pixels
    printer_.injectSense(Sense{0xB0, 0x30});
    EXPECT_EQ(senseOf(run(kTestUnitReady)), (Sense{0xB0, 0x30}));
    // Unlike a refusal, an injected sense is not cleared by being reported; it lasts until it is
    // withdrawn, and PRINT does not start meanwhile.
    EXPECT_EQ(senseOf(run(kPrint)), (Sense{0xB0, 0x30}));
    printer_.injectSense(std::nullopt);
    EXPECT_EQ(senseOf(run(kTestUnitReady)), Sense{});
    EXPECT_EQ(senseOf(run(kPrint)), mv820emu::kPrinting) << "the data is still there";
}

TEST_F(PrinterTest, ControlCommandEchoesItsData)
{
    const Bytes block = controlBlock(3);
    const Printer::Answer answer = printer_.execute(block, dataPhase(block, {7, 8, 9}), start_);
    // The length 4 covers the three echoed bytes and their check byte, which travel in replyData;
    // the head therefore ends without a check byte.
    EXPECT_EQ(answer.reply, (Bytes{0x01, 0, 0, 0, 4, 0x10, 0xED, 0}));
    ASSERT_EQ(answer.replyData.size(), 4u);
    EXPECT_EQ(Bytes(answer.replyData.begin(), answer.replyData.begin() + 3), (Bytes{7, 8, 9}));
}

TEST_F(PrinterTest, InquiryNamesThePrinter)
{
    const Bytes reply = run(kInquiry);
    EXPECT_EQ(std::string(reply.begin() + 8, reply.begin() + 16), "Framewis");
    EXPECT_EQ(std::string(reply.begin() + 16, reply.begin() + 31), "MV-820 emulator");
}

}  // namespace
