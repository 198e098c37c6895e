// The idle timer closes an unused session, but never one in use.
#include "FakeTransport.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(IdleTimer, ClosesOnlyAfterTheIdleTimeWithoutUse)
{
    FakeTransport& fake = FakeTransport::install();
    const uint32_t device = openFirstDevice(1);
    ASSERT_NE(device, 0u);
    CommandRecord record{};
    record.timeoutMs = 3000;

    std::this_thread::sleep_for(600ms);
    fake.replyDelay = 1500ms; // the idle second runs out during this exchange
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), TASCSI_SUCCESS);
    fake.replyDelay = 0ms;
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), TASCSI_SUCCESS);
    EXPECT_TRUE(fake.callsTo("HXL_CloseSession").empty());

    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(fake.callsTo("HXL_CloseSession").size(), 1u);
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(device, &record), TASCSI_ERROR_IDLE_CLOSED);
    EXPECT_EQ(TASCSI_Ping(device, 1), TASCSI_ERROR_IDLE_CLOSED);
    EXPECT_EQ(TASCSI_OpenPrinter(device, 0), TASCSI_ERROR_ALREADY_OPEN);
    EXPECT_EQ(TASCSI_ClosePrinter(device), TASCSI_SUCCESS);
    EXPECT_EQ(fake.callsTo("HXL_CloseSession").size(), 1u);
    EXPECT_EQ(TASCSI_OpenPrinter(device, 0), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_ClosePrinter(device), TASCSI_SUCCESS);
}

// The reset holds the device while its idle second runs out; the expiry
// must not hold the device table meanwhile.
TEST(IdleTimer, AnExpiryWaitingForABusyDeviceDoesNotHoldUpEnumeration)
{
    using Clock = std::chrono::steady_clock;
    FakeTransport& fake = FakeTransport::install();
    const uint32_t device = openFirstDevice(1);
    ASSERT_NE(device, 0u);
    fake.resetDelay = 2500ms;
    auto reset = std::async(std::launch::async, [&] { return TASCSI_ResetPrinter(device, 1); });
    std::this_thread::sleep_for(1500ms);

    uint32_t handles[2];
    uint32_t count = 2;
    const auto start = Clock::now();
    EXPECT_EQ(TASCSI_EnumPrinter(0, 0, 0, 0, 0, &count, handles), TASCSI_ERROR_DEVICE_NOT_CLOSED);
    EXPECT_LT(Clock::now() - start, 500ms);
    EXPECT_EQ(reset.get(), TASCSI_SUCCESS);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(fake.callsTo("HXL_CloseSession").empty()) << "the reset ended the session";
    EXPECT_EQ(TASCSI_OpenPrinter(device, 0), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_ClosePrinter(device), TASCSI_SUCCESS);
}

// Ending the layer closes what is open before the transport goes, so no
// idle timer calls into an unloaded transport.
TEST(IdleTimer, FinishClosesOpenDevicesBeforeTheTransportEnds)
{
    FakeTransport& fake = FakeTransport::install();
    ASSERT_NE(openFirstDevice(1), 0u);
    EXPECT_EQ(TASCSI_Finish(), TASCSI_SUCCESS);
    std::this_thread::sleep_for(1500ms);
    const auto closes = fake.callsTo("HXL_CloseSession");
    const auto exits = fake.callsTo("HXL_Exit");
    ASSERT_EQ(closes.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_LE(closes[0].at, exits[0].at);
}

} // namespace
