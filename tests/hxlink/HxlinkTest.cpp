// hxlink against real emulator processes.
#include "EmulatorProcess.h"
#include "hxlink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

using framewise::test::EmulatorProcess;
using framewise::test::TempFolder;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint32_t kTimeoutMs = 1000;

uint8_t checkByte(const Bytes& bytes)
{
    return static_cast<uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0u));
}

Bytes commandBlock(uint8_t commandClass, uint8_t code, const Bytes& parameters = {})
{
    const auto length = static_cast<uint32_t>(parameters.size());
    Bytes block = {0x01, uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                   uint8_t(length), commandClass, code};
    block.insert(block.end(), parameters.begin(), parameters.end());
    block.push_back(checkByte(block));
    return block;
}

const Bytes kTestUnitReady = commandBlock(0x02, 0x00);

std::string stringAt(const uint8_t* record, size_t offset)
{
    std::string text;
    for (const auto* unit = reinterpret_cast<const uint16_t*>(record + offset); *unit; ++unit)
        text.push_back(*unit < 0x80 ? static_cast<char>(*unit) : '?');
    return text;
}

std::vector<uint32_t> enumerate(const uint32_t* filter = nullptr, uint32_t capacity = 8)
{
    std::vector<uint32_t> handles(capacity);
    const int32_t count = HXL_EnumDevice(filter, filter ? 12 : 0, handles.data(), capacity, kTimeoutMs);
    EXPECT_GE(count, 0);
    handles.resize(std::max(count, 0));
    return handles;
}

std::string serialOf(uint32_t device)
{
    Bytes record(4096);
    EXPECT_EQ(HXL_GetDeviceInfo(device, record.data(), kTimeoutMs), 0);
    return stringAt(record.data(), 776);
}

class HxlinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(HXL_Init(0), 0); }
    void TearDown() override { HXL_Exit(); }

    // Opens a session on the only device of the emulator's folder.
    uint32_t openOnly(const EmulatorProcess& emulator)
    {
        emulator.useAsDeviceFolder();
        const std::vector<uint32_t> devices = enumerate();
        EXPECT_EQ(devices.size(), 1u);
        if (devices.empty())
            return 0;
        uint32_t word = 0;
        const uint32_t session = HXL_OpenSession(devices[0], &word, kTimeoutMs);
        EXPECT_NE(session, 0u);
        EXPECT_EQ(word, 1u);
        return session;
    }

    // Sends a command block and reads its reply.
    static Bytes exchange(uint32_t session, const Bytes& block, uint32_t timeoutMs = kTimeoutMs)
    {
        EXPECT_EQ(HXL_WriteCmd(session, block.data(), uint32_t(block.size()), timeoutMs), 0);
        Bytes reply(127);
        const int32_t count = HXL_ReadCmd(session, reply.data(), uint32_t(reply.size()), timeoutMs);
        reply.resize(std::max(count, 0));
        return reply;
    }
};

TEST_F(HxlinkTest, QueryAnswersVersionOne)
{
    HXL_QueryRecord record{};
    ASSERT_EQ(HXL_Query(&record), 0);
    EXPECT_EQ(record.version, 1u);
    EXPECT_EQ(record.word, 0x4B4C5848u);
    EXPECT_NE(record.text[0], 0);
}

TEST_F(HxlinkTest, EnumerationHonoursTheFilter)
{
    TempFolder folder;
    EmulatorProcess left(folder.path(), "left",
                         {"--vendor-id", "0x1111", "--product-id", "0x0001", "--selectors", "2"});
    EmulatorProcess right(folder.path(), "right",
                          {"--vendor-id", "0x1111", "--product-id", "0x0002", "--selectors", "3,4"});
    left.useAsDeviceFolder();

    struct Case {
        uint32_t flags, vendor, product;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, 0, 0, {"left", "right"}},
        {0x80000000, 0x1111, 0, {"left", "right"}},
        {0x80000000, 0x2222, 0, {}},
        {0xC0000000, 0x1111, 0x0002, {"right"}},
        {0x40000000, 0, 0x0001, {"left"}},
        {0x00000002, 0, 0, {"left"}},
        {0x00000004, 0, 0, {"right"}},
        {0x00000006, 0, 0, {}},
        {0x40000003, 0, 0x0001, {}},
    };
    for (const Case& c : cases) {
        const uint32_t filter[3] = {c.flags, c.vendor, c.product};
        std::vector<std::string> found;
        for (const uint32_t device : enumerate(filter))
            found.push_back(serialOf(device));
        EXPECT_EQ(found, c.expected) << std::hex << "flags " << c.flags;
    }

    const std::vector<uint32_t> first = enumerate();
    EXPECT_EQ(enumerate(), first) << "handles stay the same for the same devices";
    EXPECT_EQ(enumerate(nullptr, 1).size(), 1u) << "at most capacity handles";
}

TEST_F(HxlinkTest, DeviceRecordHoldsIdentifiersAndFourStrings)
{
    const std::string longSerial(200, 'S');
    EmulatorProcess emulator({"--vendor-id", "0x4D56", "--product-id", "0x0820", "--vendor-name",
                              "Maker", "--product-name", "Printer", "--description", "打印机",
                              "--serial", longSerial});
    emulator.useAsDeviceFolder();
    const std::vector<uint32_t> devices = enumerate();
    ASSERT_EQ(devices.size(), 1u);

    Bytes record(4096, 0xEE);
    ASSERT_EQ(HXL_GetDeviceInfo(devices[0], record.data(), kTimeoutMs), 0);
    EXPECT_EQ(record[0] | record[1] << 8, 0x4D56);
    EXPECT_EQ(record[2] | record[3] << 8, 0x0820);
    EXPECT_EQ(stringAt(record.data(), 8), "Maker");
    EXPECT_EQ(stringAt(record.data(), 264), "Printer");
    const auto* description = reinterpret_cast<const uint16_t*>(record.data() + 520);
    EXPECT_EQ(description[0], 0x6253);  // 打, as UTF-16
    EXPECT_EQ(description[3], 0);
    EXPECT_EQ(stringAt(record.data(), 776), std::string(127, 'S')) << "127 units and the zero";
}

TEST_F(HxlinkTest, SessionCarriesCommandsDataAndReplies)
{
    EmulatorProcess emulator;
    const uint32_t session = openOnly(emulator);
    ASSERT_NE(session, 0u);

    const Bytes ready = exchange(session, kTestUnitReady);
    ASSERT_EQ(ready.size(), 21u);
    EXPECT_EQ(Bytes(ready.begin() + 5, ready.begin() + 12), (Bytes{0x02, 0x00, 0, 0, 0, 0, 0}));
    EXPECT_EQ(checkByte(Bytes(ready.begin(), ready.end() - 1)), ready.back());

    // WRITE of block 1 with 1000 bytes: 11-byte block, then data and check byte.
    const Bytes write = {0x01, 0x00, 0x00, 0x03, 0xEC, 0x02, 0x0A, 0x00, 0x00, 0x00, 0x01};
    Bytes data(1000, 0x5A);
    Bytes phase = write;
    phase.insert(phase.end(), data.begin(), data.end());
    data.push_back(checkByte(phase));
    ASSERT_EQ(HXL_WriteCmd(session, write.data(), 11, kTimeoutMs), 0);
    ASSERT_EQ(HXL_WriteData(session, data.data(), uint32_t(data.size()), kTimeoutMs), 0);
    Bytes reply(22);
    ASSERT_EQ(HXL_ReadCmd(session, reply.data(), 22, kTimeoutMs), 22);
    EXPECT_EQ(Bytes(reply.begin() + 5, reply.begin() + 13), (Bytes{0x02, 0x0A, 0, 0, 0, 0, 1, 0}));

    // The control command: header through ReadCmd, reply data through ReadData.
    const Bytes control = {0x01, 0x00, 0x00, 0x00, 0x03, 0x10, 0xED};
    Bytes controlData = {0xA1, 0xB2, 0xC3};
    Bytes controlPhase = control;
    controlPhase.insert(controlPhase.end(), controlData.begin(), controlData.end());
    controlData.push_back(checkByte(controlPhase));
    ASSERT_EQ(HXL_WriteCmd(session, control.data(), 7, kTimeoutMs), 0);
    ASSERT_EQ(HXL_WriteData(session, controlData.data(), 4, kTimeoutMs), 0);
    Bytes header(8);
    ASSERT_EQ(HXL_ReadCmd(session, header.data(), 8, kTimeoutMs), 8);
    EXPECT_EQ(header[4], 4);
    Bytes echoed(4);
    ASSERT_EQ(HXL_ReadData(session, echoed.data(), 4, kTimeoutMs), 0);
    EXPECT_EQ(Bytes(echoed.begin(), echoed.begin() + 3), (Bytes{0xA1, 0xB2, 0xC3}));

    EXPECT_EQ(HXL_Ping(session, 77), 0);
    HXL_CloseSession(session);
    EXPECT_EQ(HXL_WriteCmd(session, kTestUnitReady.data(), 8, kTimeoutMs), -1);
}

TEST_F(HxlinkTest, BadArgumentsAreParameterFailures)
{
    EmulatorProcess emulator;
    const uint32_t session = openOnly(emulator);
    ASSERT_NE(session, 0u);
    Bytes buffer(200);
    uint32_t handles[2];
    const uint32_t filter[3] = {};

    EXPECT_EQ(HXL_EnumDevice(filter, 8, handles, 2, kTimeoutMs), -1);
    EXPECT_EQ(HXL_GetLastError(0), HXL_ERROR_PARAMETER);
    EXPECT_EQ(HXL_EnumDevice(nullptr, 0, nullptr, 2, kTimeoutMs), -1);
    EXPECT_EQ(HXL_GetDeviceInfo(99, buffer.data(), kTimeoutMs), -1);
    EXPECT_EQ(HXL_OpenSession(99, nullptr, kTimeoutMs), 0u);
    EXPECT_EQ(HXL_ResetDevice(1, 1, 0), -1);
    EXPECT_EQ(HXL_GetLastError(0), HXL_ERROR_PARAMETER);
    EXPECT_EQ(HXL_GetLastError(12345), HXL_ERROR_PARAMETER);
    EXPECT_EQ(HXL_WriteCmd(12345, buffer.data(), 8, kTimeoutMs), -1);

    EXPECT_EQ(HXL_WriteCmd(session, buffer.data(), 129, kTimeoutMs), -1);
    EXPECT_EQ(HXL_WriteCmd(session, buffer.data(), 0, kTimeoutMs), -1);
    EXPECT_EQ(HXL_ReadCmd(session, nullptr, 8, kTimeoutMs), -1);
    EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_PARAMETER);

    // A reply longer than the caller's buffer.
    ASSERT_EQ(HXL_WriteCmd(session, kTestUnitReady.data(), 8, kTimeoutMs), 0);
    EXPECT_EQ(HXL_ReadCmd(session, buffer.data(), 20, kTimeoutMs), -1);
    EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_OVERFLOW);
}

TEST_F(HxlinkTest, ReplyIsKeptUntilTheNextCommand)
{
    EmulatorProcess emulator;
    const uint32_t session = openOnly(emulator);
    ASSERT_NE(session, 0u);
    ASSERT_EQ(HXL_WriteCmd(session, kTestUnitReady.data(), 8, kTimeoutMs), 0);
    // The reply may come while the ping waits for its own answer.
    EXPECT_EQ(HXL_Ping(session, 5), 0);
    Bytes first(21);
    ASSERT_EQ(HXL_ReadCmd(session, first.data(), 21, kTimeoutMs), 21);
    Bytes again(21);
    ASSERT_EQ(HXL_ReadCmd(session, again.data(), 21, kTimeoutMs), 21);
    EXPECT_EQ(again, first);
}

TEST_F(HxlinkTest, ReplyThatNeverComesIsNoAnswerAfterTheTimeOut)
{
    EmulatorProcess emulator({"--no-reply", "2"});
    const uint32_t session = openOnly(emulator);
    ASSERT_NE(session, 0u);
    EXPECT_EQ(exchange(session, kTestUnitReady).size(), 21u);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(exchange(session, kTestUnitReady, 300).empty());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_NO_ANSWER);
    Bytes reply(21);
    EXPECT_EQ(HXL_ReadCmd(session, reply.data(), 21, 100), -1) << "asked again, still silent";

    EXPECT_EQ(exchange(session, kTestUnitReady).size(), 21u) << "the next reply comes";
}

TEST_F(HxlinkTest, SlowLinkIsNoAnswer)
{
    EmulatorProcess emulator({"--slow", "20000"});
    const uint32_t session = openOnly(emulator);
    ASSERT_NE(session, 0u);
    EXPECT_EQ(exchange(session, kTestUnitReady).size(), 21u) << "small exchanges still pass";

    const Bytes bulk(30000, 0);  // a second and a half of data at 20000 bytes per second
    ASSERT_EQ(HXL_WriteData(session, bulk.data(), uint32_t(bulk.size()), kTimeoutMs), 0);
    EXPECT_TRUE(exchange(session, kTestUnitReady, 300).empty());
    EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_NO_ANSWER);
}

TEST_F(HxlinkTest, ClosedConnectionIsTransportFailure)
{
    EmulatorProcess emulator({"--disconnect-at", "2"});
    const uint32_t session = openOnly(emulator);
    ASSERT_NE(session, 0u);
    EXPECT_EQ(exchange(session, kTestUnitReady).size(), 21u);
    EXPECT_TRUE(exchange(session, kTestUnitReady).empty());
    EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_TRANSPORT);
    EXPECT_EQ(HXL_WriteCmd(session, kTestUnitReady.data(), 8, kTimeoutMs), -1);
    EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_TRANSPORT);
}

TEST_F(HxlinkTest, VanishedDeviceIsTransportFailure)
{
    EmulatorProcess emulator;
    const uint32_t session = openOnly(emulator);
    ASSERT_NE(session, 0u);
    const uint32_t device = enumerate().at(0);
    emulator.kill();

    EXPECT_EQ(HXL_WriteCmd(session, kTestUnitReady.data(), 8, kTimeoutMs), -1);
    EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_TRANSPORT);
    Bytes record(4096);
    EXPECT_EQ(HXL_GetDeviceInfo(device, record.data(), kTimeoutMs), -1);
    EXPECT_EQ(HXL_GetLastError(0), HXL_ERROR_TRANSPORT);
    EXPECT_EQ(HXL_OpenSession(device, nullptr, kTimeoutMs), 0u);
    EXPECT_TRUE(enumerate().empty()) << "its socket file is left, but nobody answers";
}

TEST_F(HxlinkTest, ResetEndsTheDevicesSessions)
{
    EmulatorProcess emulator;
    const uint32_t session = openOnly(emulator);
    ASSERT_NE(session, 0u);
    const uint32_t device = enumerate().at(0);

    ASSERT_EQ(HXL_ResetDevice(device, 0, 1), 0);
    EXPECT_EQ(HXL_WriteCmd(session, kTestUnitReady.data(), 8, kTimeoutMs), -1);
    EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_PARAMETER) << "the session is gone";

    const uint32_t again = HXL_OpenSession(device, nullptr, kTimeoutMs);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(exchange(again, kTestUnitReady).size(), 21u);
}

TEST_F(HxlinkTest, ReplyFaultsHitTheChosenReplies)
{
    EmulatorProcess emulator({"--bad-check", "2", "--sense", "0x80:0x10", "--sense-at", "3-4"});
    const uint32_t session = openOnly(emulator);
    ASSERT_NE(session, 0u);

    struct Expected {
        bool checkRight;
        uint8_t senseKey, subCode;
    };
    const Expected expected[] = {{true, 0, 0}, {false, 0, 0}, {true, 0x80, 0x10},
                                 {true, 0x80, 0x10}, {true, 0, 0}};
    for (const Expected& e : expected) {
        const Bytes reply = exchange(session, kTestUnitReady);
        ASSERT_EQ(reply.size(), 21u);
        EXPECT_EQ(checkByte(Bytes(reply.begin(), reply.end() - 1)) == reply.back(), e.checkRight);
        EXPECT_EQ(reply[8], e.senseKey);
        EXPECT_EQ(reply[9], e.subCode);
    }
}

TEST_F(HxlinkTest, SessionsOfSeveralThreadsStayApart)
{
    TempFolder folder;
    std::vector<std::unique_ptr<EmulatorProcess>> emulators;
    for (int t = 0; t < 4; ++t)
        emulators.push_back(std::make_unique<EmulatorProcess>(folder.path(), "t" + std::to_string(t),
                                                              std::vector<std::string>{}));
    emulators.front()->useAsDeviceFolder();
    const std::vector<uint32_t> devices = enumerate();
    ASSERT_EQ(devices.size(), 4u);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (const uint32_t device : devices) {
        threads.emplace_back([&, device] {
            const uint32_t session = HXL_OpenSession(device, nullptr, kTimeoutMs);
            for (int i = 0; i < 50; ++i) {
                if (exchange(session, kTestUnitReady).size() != 21u)
                    ++failures;
            }
            HXL_CloseSession(session);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

// A device has one session at a time, as a USB interface has one claimant.
TEST_F(HxlinkTest, ASecondSessionIsRefusedUntilTheFirstCloses)
{
    EmulatorProcess emulator;
    const uint32_t first = openOnly(emulator);
    ASSERT_NE(first, 0u);
    const uint32_t device = enumerate().at(0);
    EXPECT_EQ(HXL_OpenSession(device, nullptr, kTimeoutMs), 0u);
    EXPECT_EQ(exchange(first, kTestUnitReady).size(), 21u) << "the first goes on";

    HXL_CloseSession(first);
    uint32_t second = 0;
    for (int attempt = 0; attempt < 20 && second == 0; ++attempt) {
        second = HXL_OpenSession(device, nullptr, kTimeoutMs);
        if (second == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(second, 0u);
    EXPECT_EQ(exchange(second, kTestUnitReady).size(), 21u);
}

// An open still waiting for its device when another thread exits: the exit
// waits for it and closes what it opened; calls made meanwhile are refused.
TEST_F(HxlinkTest, ExitWaitsForAnOpenInProgressAndLeavesNoSessionOpen)
{
    using namespace std::chrono_literals;
    EmulatorProcess emulator({"--slow", "40"});  // the 16-byte answer to an open takes 0.4 s
    emulator.useAsDeviceFolder();
    const std::vector<uint32_t> devices = enumerate();
    ASSERT_EQ(devices.size(), 1u);

    std::atomic<bool> opened{false};
    uint32_t session = 0;
    std::thread opener([&] {
        session = HXL_OpenSession(devices[0], nullptr, 3000);
        opened = true;
    });
    std::this_thread::sleep_for(100ms);
    std::atomic<bool> exited{false};
    std::thread exiter([&] {
        HXL_Exit();
        exited = true;
    });
    std::this_thread::sleep_for(100ms);
    std::vector<uint32_t> handles(4);
    EXPECT_EQ(HXL_EnumDevice(nullptr, 0, handles.data(), 4, kTimeoutMs), -1) << "refused during the exit";
    EXPECT_EQ(HXL_GetLastError(0), HXL_ERROR_PARAMETER);
    EXPECT_FALSE(exited) << "the exit did not wait for the open";
    EXPECT_FALSE(opened);
    exiter.join();
    opener.join();
    ASSERT_NE(session, 0u);

    ASSERT_EQ(HXL_Init(0), 0);
    EXPECT_EQ(HXL_Ping(session, 7), -1) << "the session outlived the exit";
    uint32_t again = 0;
    for (int attempt = 0; attempt < 20 && again == 0; ++attempt) {
        again = HXL_OpenSession(enumerate().at(0), nullptr, 3000);
        if (again == 0)
            std::this_thread::sleep_for(50ms);
    }
    EXPECT_NE(again, 0u) << "the device is still held by the first session";
}

// Exits and starts while other threads enumerate, open, exchange and close:
// nothing runs on a stopped backend (the sanitizer builds watch this one).
TEST_F(HxlinkTest, ExitAndInitRaceNoCallInProgress)
{
    using namespace std::chrono_literals;
    TempFolder folder;
    std::vector<std::unique_ptr<EmulatorProcess>> emulators;
    for (int t = 0; t < 3; ++t)
        emulators.push_back(std::make_unique<EmulatorProcess>(folder.path(), "race" + std::to_string(t),
                                                              std::vector<std::string>{}));
    emulators.front()->useAsDeviceFolder();
    const std::vector<uint32_t> devices = enumerate();
    ASSERT_EQ(devices.size(), 3u);

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (const uint32_t device : devices) {
        threads.emplace_back([&stop, device] {
            std::vector<uint32_t> handles(4);
            while (!stop) {
                HXL_EnumDevice(nullptr, 0, handles.data(), 4, kTimeoutMs);
                const uint32_t session = HXL_OpenSession(device, nullptr, kTimeoutMs);
                if (session != 0) {
                    HXL_WriteCmd(session, kTestUnitReady.data(), 8, kTimeoutMs);
                    HXL_CloseSession(session);
                }
            }
        });
    }
    for (int round = 0; round < 15; ++round) {
        std::this_thread::sleep_for(20ms);
        HXL_Exit();
        std::this_thread::sleep_for(5ms);
        ASSERT_EQ(HXL_Init(0), 0);
    }
    stop = true;
    for (std::thread& thread : threads)
        thread.join();

    HXL_Exit();
    ASSERT_EQ(HXL_Init(0), 0);
    int free = 0;
    for (const uint32_t device : devices) {
        uint32_t session = 0;
        for (int attempt = 0; attempt < 20 && session == 0; ++attempt) {
            session = HXL_OpenSession(device, nullptr, kTimeoutMs);
            if (session == 0)
                std::this_thread::sleep_for(50ms);
        }
        free += session != 0;
        HXL_CloseSession(session);
    }
    EXPECT_EQ(free, 3) << "a session stayed open past an exit";
}

}  // namespace
