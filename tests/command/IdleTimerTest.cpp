// The idle timer closes an unused session, but never one in use.
#include "FakeTransport.h"

#include <gtest/gtest.h>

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

} // namespace
