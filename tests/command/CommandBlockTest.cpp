// The bytes each command puts on the wire, and how replies are judged.
#include "CancelSignal.h"
#include "FakeTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

class CommandBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = openFirstDevice();
        ASSERT_NE(device, 0u);
        fake.clearCalls();
        record.timeoutMs = 1000;
    }

    Bytes sentBlock(size_t index = 0) const { return fake.callsTo("HXL_WriteCmd").at(index).bytes; }

    FakeTransport& fake = FakeTransport::install();
    uint32_t device = 0;
    CommandRecord record{};
};

Bytes withCheckByte(Bytes bytes)
{
    const uint8_t sum = std::accumulate(bytes.begin(), bytes.end(), uint8_t{0});
    bytes.push_back(static_cast<uint8_t>(-sum));
    return bytes;
}

struct PlainCommandCase {
    const char* name;
    uint32_t (*function)(uint32_t, CommandRecord*);
    Bytes block;
    uint32_t readCount;
};

TEST_F(CommandBlock, PlainCommandsSendTheirEightBytesAndReadTheirReplyLength)
{
    const PlainCommandCase cases[] = {
        {"TEST UNIT READY", TASCSI_TestUnitReadyCmd, {0x01, 0, 0, 0, 0, 0x02, 0x00, 0xFD}, 21},
        {"INITIAL DEVICE", TASCSI_InitialDeviceCmd, {0x01, 0, 0, 0, 0, 0x02, 0x01, 0xFC}, 17},
        {"PRINT", TASCSI_PrintCmd, {0x01, 0, 0, 0, 0, 0x02, 0x0B, 0xF2}, 17},
        {"INQUIRY", TASCSI_InquiryCmd, {0x01, 0, 0, 0, 0, 0x03, 0x12, 0xEA}, 70},
        {"MODE SENSE", TASCSI_ModeSenseCmd, {0x01, 0, 0, 0, 0, 0x03, 0x1A, 0xE2}, 57},
    };
    for (const auto& command : cases) {
        SCOPED_TRACE(command.name);
        fake.clearCalls();
        record.data = &record; // must be cleared, not sent
        record.dataLength = 5;
        ASSERT_EQ(command.function(device, &record), TASCSI_SUCCESS);
        EXPECT_EQ(sentBlock(), command.block);
        EXPECT_EQ(record.sendLength, 8);
        EXPECT_EQ(fake.callsTo("HXL_ReadCmd").at(0).argument, command.readCount);
        EXPECT_EQ(record.replyDataLength, command.readCount - 8);
        EXPECT_EQ(record.data, nullptr);
        EXPECT_EQ(record.dataLength, 0u);
        EXPECT_TRUE(fake.callsTo("HXL_WriteData").empty());
        EXPECT_EQ(fake.callsTo("HXL_WriteCmd").at(0).timeoutMs, 1000u);
    }
}

TEST_F(CommandBlock, PrintCancelWaitsBeforeItsExchange)
{
    const auto start = Clock::now();
    ASSERT_EQ(TASCSI_PrintCancelCmd(device, &record), TASCSI_SUCCESS);
    EXPECT_GE(fake.callsTo("HXL_WriteCmd").at(0).at - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(sentBlock(), (Bytes{0x01, 0, 0, 0, 0, 0x03, 0x1B, 0xE1}));
}

TEST_F(CommandBlock, ModeSelectCarriesItsPageInTheBlock)
{
    Bytes page(76);
    std::iota(page.begin(), page.end(), uint8_t{1});
    record.data = page.data();
    record.dataLength = 76;
    ASSERT_EQ(TASCSI_ModeSelectCmd(device, &record), TASCSI_SUCCESS);

    Bytes expected{0x01, 0, 0, 0, 76, 0x03, 0x15};
    expected.insert(expected.end(), page.begin(), page.end());
    EXPECT_EQ(sentBlock(), withCheckByte(expected));
    EXPECT_EQ(record.sendLength, 84);
    EXPECT_EQ(fake.callsTo("HXL_ReadCmd").at(0).argument, 19u);

    record.dataLength = 75;
    EXPECT_EQ(TASCSI_ModeSelectCmd(device, &record), TASCSI_ERROR_INVALID_ARGUMENT);
}

TEST_F(CommandBlock, WriteSendsBlockNumberThenDataWithCheckByte)
{
    Bytes data(1000);
    std::iota(data.begin(), data.end(), uint8_t{7});
    record.data = data.data();
    record.dataLength = 1000;
    ASSERT_EQ(TASCSI_WriteCmd(device, &record, 3), TASCSI_SUCCESS);

    const Bytes block{0x01, 0x00, 0x00, 0x03, 0xEC, 0x02, 0x0A, 0x00, 0x00, 0x00, 0x03};
    EXPECT_EQ(sentBlock(), block);
    Bytes blockAndData = block;
    blockAndData.insert(blockAndData.end(), data.begin(), data.end());
    Bytes phase = withCheckByte(blockAndData);
    phase.erase(phase.begin(), phase.begin() + 11);
    EXPECT_EQ(fake.callsTo("HXL_WriteData").at(0).bytes, phase);
    EXPECT_EQ(fake.callsTo("HXL_ReadCmd").at(0).argument, 22u);
}

TEST_F(CommandBlock, WriteReplyMustEchoTheBlockNumberWithoutRetry)
{
    Bytes data(16, 0x55);
    record.data = data.data();
    record.dataLength = 16;
    uint8_t block2[11] = {0x01, 0, 0, 0, 20, 0x02, 0x0A, 0, 0, 0, 2};
    fake.scriptReply(fake.replyTo(block2));
    EXPECT_EQ(TASCSI_WriteCmd(device, &record, 3), TASCSI_ERROR_REPLY_MISMATCH);

    uint8_t block3[11] = {0x01, 0, 0, 0, 20, 0x02, 0x0A, 0, 0, 0, 3};
    Bytes reply = fake.replyTo(block3);
    reply[12] = 1; // the echo is not checksummed, so byte 12 is all that is wrong
    fake.scriptReply(reply);
    EXPECT_EQ(TASCSI_WriteCmd(device, &record, 3), TASCSI_ERROR_REPLY_MISMATCH);
    EXPECT_EQ(fake.callsTo("HXL_WriteCmd").size(), 2u);
}

TEST_F(CommandBlock, SenseBytesBecomeConditionOrError)
{
    struct Case {
        uint8_t key, subCode;
        uint32_t result;
    };
    const Case cases[] = {
        {0x00, 0x00, TASCSI_SUCCESS},
        {0x80, 0x10, TASCSI_ERROR_SENSE_CONDITION},
        {0x90, 0x00, TASCSI_ERROR_SENSE_CONDITION},
        {0xA0, 0x00, TASCSI_ERROR_SENSE_CONDITION},
        {0xB0, 0x10, TASCSI_ERROR_SENSE_ERROR},
        {0x00, 0x05, TASCSI_ERROR_SENSE_ERROR},
        {0x42, 0x00, TASCSI_ERROR_SENSE_ERROR},
    };
    Bytes page(76);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sense " << int(c.key) << "/" << int(c.subCode));
        fake.sense = {c.key, c.subCode, 0x12, 0x34};
        EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), c.result);
        EXPECT_EQ(record.reply[8], c.key);
        EXPECT_EQ(record.reply[11], 0x34);
        record.data = page.data();
        record.dataLength = 76;
        EXPECT_EQ(TASCSI_ModeSelectCmd(device, &record), c.result);
    }
}

TEST_F(CommandBlock, InquiryAcceptsAWrongCheckByte)
{
    Bytes reply = fake.replyTo(Bytes{0x01, 0, 0, 0, 0, 0x03, 0x12, 0xEA}.data());
    reply.back() ^= 0xFF;
    fake.scriptReply(reply);
    EXPECT_EQ(TASCSI_InquiryCmd(device, &record), TASCSI_SUCCESS);
    EXPECT_EQ(fake.callsTo("HXL_ReadCmd").size(), 1u);
}

TEST_F(CommandBlock, ReadOf128BytesFailsAndIsReadAgain)
{
    const Bytes good = fake.replyTo(Bytes{0x01, 0, 0, 0, 0, 0x02, 0x00, 0xFD}.data());
    Bytes long128 = good;
    long128.resize(128);
    fake.scriptReply(long128);
    const auto start = Clock::now();
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), TASCSI_SUCCESS);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(fake.callsTo("HXL_ReadCmd").size(), 2u);
    EXPECT_EQ(fake.callsTo("HXL_WriteCmd").size(), 1u); // read again, not sent again
}

TEST_F(CommandBlock, RejectedStatusRepeatsTheWholeExchange)
{
    Bytes rejected = fake.replyTo(Bytes{0x01, 0, 0, 0, 0, 0x02, 0x00, 0xFD}.data());
    rejected[7] = 1;
    rejected.back() = static_cast<uint8_t>(rejected.back() - 1); // check byte still right
    for (int i = 0; i < 4; ++i)
        fake.scriptReply(rejected);
    const auto start = Clock::now();
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), TASCSI_ERROR_REPLY_MISMATCH);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(fake.callsTo("HXL_WriteCmd").size(), 4u);
    EXPECT_EQ(record.reply[7], 1); // the last reply stays in the record
}

TEST_F(CommandBlock, WrongCheckByteIsReadFourTimesPerExchangeFourExchanges)
{
    Bytes bad = fake.replyTo(Bytes{0x01, 0, 0, 0, 0, 0x02, 0x00, 0xFD}.data());
    bad.back() ^= 0x01;
    for (int i = 0; i < 16; ++i)
        fake.scriptReply(bad);
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), TASCSI_ERROR_REPLY_MISMATCH);
    EXPECT_EQ(fake.callsTo("HXL_WriteCmd").size(), 4u);
    EXPECT_EQ(fake.callsTo("HXL_ReadCmd").size(), 16u);
}

// A cancelled job's thread tries nothing again, and a pause under way ends.
TEST_F(CommandBlock, ACancelledJobsExchangeEndsAtItsFirstFailure)
{
    CancelSignal cancelled;
    const CancelScope scope(cancelled);
    fake.fail("HXL_ReadCmd", 4, 16); // no answer
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancelled.raise();
    });
    const auto start = Clock::now();
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), TASCSI_ERROR_NO_ANSWER);
    const auto took = Clock::now() - start;
    canceller.join();
    EXPECT_GE(took, std::chrono::milliseconds(150));
    EXPECT_LT(took, std::chrono::milliseconds(450)) << "the first pause ended with the cancel";
    EXPECT_EQ(fake.callsTo("HXL_ReadCmd").size(), 1u);

    fake.clearCalls();
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), TASCSI_ERROR_NO_ANSWER);
    EXPECT_EQ(fake.callsTo("HXL_ReadCmd").size(), 1u) << "no retry once cancelled";
    EXPECT_EQ(fake.callsTo("HXL_WriteCmd").size(), 1u);
}

TEST_F(CommandBlock, ShortReplyWithoutStatusByteIsAMismatch)
{
    // Seven bytes whose check byte happens to equal the echoed code 0x00.
    const Bytes reply{0x01, 0, 0, 0, 0xFD, 0x02, 0x00};
    for (int i = 0; i < 4; ++i)
        fake.scriptReply(reply);
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), TASCSI_ERROR_REPLY_MISMATCH);
}

TEST_F(CommandBlock, FailedSendEndsTheExchangeAfterItsOwnRetries)
{
    fake.fail("HXL_WriteCmd", 6, 1); // kind 6 is not retried: one sleep, then the end
    EXPECT_EQ(TASCSI_PrintCmd(device, &record), TASCSI_ERROR_TRANSPORT_KIND6);
    EXPECT_EQ(fake.callsTo("HXL_WriteCmd").size(), 1u);
    EXPECT_TRUE(fake.callsTo("HXL_ReadCmd").empty());
}

TEST_F(CommandBlock, ControlCommandProbesThenCopiesAllButTheLastReplyByte)
{
    const Bytes payload{0xAA, 0xBB, 0xCC};
    fake.controlReplyData = {1, 2, 3, 4, 5};
    uint8_t out[8] = {};
    record.data = payload.data();
    record.dataLength = 3;
    record.out = out;
    record.outLength = sizeof out;
    ASSERT_EQ(TASCSI_PrinterControlCmd(device, &record), TASCSI_SUCCESS);

    const Bytes probe{0x01, 0, 0, 0, 0, 0x02, 0x00, 0xFD};
    const Bytes block{0x01, 0, 0, 0, 3, 0x10, 0xED};
    EXPECT_EQ(sentBlock(0), probe);
    EXPECT_EQ(fake.callsTo("HXL_WriteCmd").at(0).timeoutMs, 1000u);
    EXPECT_EQ(sentBlock(1), block);
    Bytes phase = withCheckByte({0x01, 0, 0, 0, 3, 0x10, 0xED, 0xAA, 0xBB, 0xCC});
    phase.erase(phase.begin(), phase.begin() + 7);
    EXPECT_EQ(fake.callsTo("HXL_WriteData").at(0).bytes, phase);
    EXPECT_EQ(fake.callsTo("HXL_ReadCmd").at(1).argument, 8u);
    EXPECT_EQ(fake.callsTo("HXL_ReadData").at(0).argument, 5u);
    EXPECT_EQ(record.outLength, 4u);
    EXPECT_EQ(Bytes(out, out + 5), (Bytes{1, 2, 3, 4, 0}));

    record.outLength = 2;
    ASSERT_EQ(TASCSI_PrinterControlCmd(device, &record), TASCSI_SUCCESS);
    EXPECT_EQ(record.outLength, 2u);

    fake.controlReplyData.clear();
    record.outLength = sizeof out;
    ASSERT_EQ(TASCSI_PrinterControlCmd(device, &record), TASCSI_SUCCESS);
    EXPECT_EQ(record.outLength, 0u);
}

TEST_F(CommandBlock, ControlCommandReturnsTheProbesSense)
{
    fake.sense = {0xA0, 0, 0, 0};
    record.outLength = 0;
    EXPECT_EQ(TASCSI_PrinterControlCmd(device, &record), TASCSI_ERROR_SENSE_CONDITION);
    EXPECT_EQ(fake.callsTo("HXL_WriteCmd").size(), 1u);
}

// The device claims the reply length; only the caller's room or a sane
// ceiling makes a long claim believable.
TEST_F(CommandBlock, ControlReplyLongerThanRoomAndCeilingIsAMismatch)
{
    struct Case {
        uint32_t claimed;
        uint32_t room;
        uint32_t result;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 8, TASCSI_ERROR_REPLY_MISMATCH},
        {(1u << 20) + 1, 8, TASCSI_ERROR_REPLY_MISMATCH},
        {5, 2, TASCSI_SUCCESS}, // more than the room, but small: the copy is cut
    };
    uint8_t out[8] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimed);
        Bytes header = fake.replyTo(Bytes{0x01, 0, 0, 0, 0, 0x10, 0xED}.data());
        header[1] = uint8_t(c.claimed >> 24);
        header[2] = uint8_t(c.claimed >> 16);
        header[3] = uint8_t(c.claimed >> 8);
        header[4] = uint8_t(c.claimed);
        fake.controlReplyData.assign(std::min<uint32_t>(c.claimed, 16), 7);
        fake.replies.clear();
        fake.scriptReply(fake.replyTo(Bytes{0x01, 0, 0, 0, 0, 0x02, 0x00, 0xFD}.data()));
        fake.scriptReply(header);
        fake.clearCalls();
        record.out = out;
        record.outLength = c.room;
        EXPECT_EQ(TASCSI_PrinterControlCmd(device, &record), c.result);
        if (c.result != TASCSI_SUCCESS) {
            EXPECT_TRUE(fake.callsTo("HXL_ReadData").empty());
        }
    }
}

// PRINT's reply tells whether the printer took it: printing, or ready after
// a short print, means yes; a busy or error sense refuses it.
TEST_F(CommandBlock, PrintReplySenseTellsWhetherThePrintStarted)
{
    struct Case {
        uint8_t key, subCode;
        uint32_t result;
    };
    const Case cases[] = {
        {0x00, 0x00, TASCSI_SUCCESS},
        {0xA0, 0x00, TASCSI_SUCCESS},
        {0x80, 0x00, TASCSI_ERROR_SENSE_CONDITION},
        {0xB0, 0x31, TASCSI_ERROR_SENSE_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sense " << int(c.key) << "/" << int(c.subCode));
        Bytes reply = fake.replyTo(Bytes{0x01, 0, 0, 0, 0, 0x02, 0x0B, 0xF2}.data());
        reply[8] = c.key;
        reply[9] = c.subCode;
        reply.back() = withCheckByte(Bytes(reply.begin(), reply.end() - 1)).back();
        fake.scriptReply(reply);
        EXPECT_EQ(TASCSI_PrintCmd(device, &record), c.result);
    }
}

// A PRINT whose reply is lost may have started the print: the printer is
// asked first, and one that prints is not sent the page again.
TEST_F(CommandBlock, PrintWhoseReplyIsLostIsSentAgainOnlyToAPrinterNotPrinting)
{
    for (const bool printing : {true, false}) {
        SCOPED_TRACE(printing ? "printing" : "ready");
        fake.clearCalls();
        fake.sense = {uint8_t(printing ? 0xA0 : 0x00), 0, 0, 0};
        fake.fail("HXL_ReadCmd", 4); // no reply: the printer is asked at once, not read again
        EXPECT_EQ(TASCSI_PrintCmd(device, &record), TASCSI_SUCCESS);
        std::vector<uint8_t> commands;
        for (const TransportCall& call : fake.callsTo("HXL_WriteCmd"))
            commands.push_back(call.bytes.at(6));
        EXPECT_EQ(commands, printing ? Bytes({0x0B, 0x00}) : Bytes({0x0B, 0x00, 0x0B}));
    }
}

TEST_F(CommandBlock, CommandsNeedAKnownOpenDevice)
{
    EXPECT_EQ(TASCSI_PrintCmd(9999, &record), TASCSI_ERROR_UNKNOWN_DEVICE);
    EXPECT_EQ(TASCSI_PrintCmd(device, nullptr), TASCSI_ERROR_INVALID_ARGUMENT);
    ASSERT_EQ(TASCSI_ClosePrinter(device), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_PrintCmd(device, &record), TASCSI_ERROR_NOT_OPEN);
    EXPECT_EQ(TASCSI_PrinterControlCmd(device, &record), TASCSI_ERROR_NOT_OPEN);
    EXPECT_TRUE(fake.callsTo("HXL_WriteCmd").empty());
}

} // namespace
