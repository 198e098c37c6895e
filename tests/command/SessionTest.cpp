// Starting the layer, enumeration, device information, sessions, ping, reset,
// the failure translation and the retry rule.
#include "FakeTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Each test puts a scripted transport table behind the exported TASCSI functions and checks two
// sides: the code the caller gets and the HXL_ calls the fake recorded. An enumeration comes
// first, because opening, information, ping and reset work on the handles it fills in. In the
// recorded calls a session opened on a handle appears as that handle + 1000, which tells device
// and session arguments apart. The helper here takes count as the capacity of the array and gives
// back the number of handles stored.
uint32_t enumerate(uint32_t* handles, uint32_t& count, uint32_t selector = 0)
{
    return TASCSI_EnumPrinter(0, 0, selector, 0, 0, &count, handles);
}

// Reads up to the first zero unit, so the field must be terminated.
std::u16string wide(const uint16_t* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }

TEST(CommandLayerStart, UnusableStatesAreReportedUntilAStartSucceeds)
{
    uint32_t handles[4];
    uint32_t count = 4;
    FakeTransport::install();
    // install() leaves the layer started, as the tests without a TASCSI_Init of their own rely on,
    // so it has to be finished before the not-started answer can be seen.
    TASCSI_Finish();
    EXPECT_EQ(enumerate(handles, count), TASCSI_ERROR_NOT_STARTED);

    Transport broken = fakeTransportTable();
    // One absent function is enough to refuse the whole table. The failed start is remembered:
    // later calls report it with a code of their own instead of the plain not-started one.
    broken.readData = nullptr;
    installTransport(broken);
    EXPECT_EQ(TASCSI_Init(), TASCSI_ERROR_LOAD);
    EXPECT_EQ(enumerate(handles, count), TASCSI_ERROR_LOAD_FAILED_EARLIER);
    QueryRecord query{};
    EXPECT_EQ(TASCSI_Query(&query), TASCSI_ERROR_LOAD_FAILED_EARLIER);

    FakeTransport& fake = FakeTransport::install();
    TASCSI_Finish();
    // Drops the calls recorded so far, so that the count at the end covers just the three starts
    // below.
    fake.clearCalls();
    fake.initResult = 1;
    EXPECT_EQ(TASCSI_Init(), TASCSI_ERROR_LOAD);
    EXPECT_EQ(enumerate(handles, count), TASCSI_ERROR_START_FAILED_EARLIER);
    fake.initResult = 0;
    EXPECT_EQ(TASCSI_Init(), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_Init(), TASCSI_SUCCESS);
    // Three starts, two transport calls: the one that failed and the one that succeeded. The last
    // start finds the layer running and succeeds without calling HXL_Init again.
    EXPECT_EQ(fake.callsTo("HXL_Init").size(), 2u);
}

TEST(CommandLayerStart, QueryCopiesTheRecordAndRefusesOtherVersions)
{
    FakeTransport& fake = FakeTransport::install();
    QueryRecord query{};
    ASSERT_EQ(TASCSI_Query(&query), TASCSI_SUCCESS);
    EXPECT_EQ(query.word, 7u);
    EXPECT_EQ(query.version, 1u);
    EXPECT_EQ(wide(query.text), u"fake hxlink");
    // Versions 1 and 3 are accepted and 2 is refused, so the check cannot be replaced by a minimum
    // version.
    fake.queryVersion = 3;
    EXPECT_EQ(TASCSI_Query(&query), TASCSI_SUCCESS);
    fake.queryVersion = 2;
    EXPECT_EQ(TASCSI_Query(&query), TASCSI_ERROR_VERSION);
}

TEST(Enumeration, BuildsTheFilterAndKeepsNoMoreThanTheCapacity)
{
    FakeTransport& fake = FakeTransport::install();
    fake.deviceCount = 5;
    uint32_t handles[2] = {};
    uint32_t count = 2;
    // Bit 8 of selector 0x103 is dropped: 3 reaches the low bits of the first filter word and
    // comes back in the device information. The first two arguments follow as the other filter
    // words.
    ASSERT_EQ(TASCSI_EnumPrinter(0x4D56, 0x0820, 0x103, 0, 0, &count, handles), TASCSI_SUCCESS);
    EXPECT_EQ(count, 2u);
    const auto call = fake.callsTo("HXL_EnumDevice").at(0);
    uint32_t filter[3];
    ASSERT_EQ(call.bytes.size(), sizeof filter);
    // The size is asserted first so that the copy cannot read past the recorded bytes.
    std::memcpy(filter, call.bytes.data(), sizeof filter);
    EXPECT_EQ(filter[0], 0xC0000003u);
    EXPECT_EQ(filter[1], 0x4D56u);
    EXPECT_EQ(filter[2], 0x0820u);
    // The transport is told the caller's capacity, 2, and not the five devices it has.
    EXPECT_EQ(call.argument, 2u);
    EXPECT_EQ(call.timeoutMs, 1000u);

    PrinterInfo info{};
    ASSERT_EQ(TASCSI_GetPrinterInfo(handles[1], &info), TASCSI_SUCCESS);
    EXPECT_EQ(info.selector, 3u);
    EXPECT_EQ(TASCSI_EnumPrinter(0, 0, 7, 0, 0, &count, handles), TASCSI_ERROR_INVALID_ARGUMENT);
}

TEST(Enumeration, IsRefusedWhileADeviceIsOpenAndKeepsTheTable)
{
    FakeTransport& fake = FakeTransport::install();
    fake.deviceCount = 3;
    uint32_t handles[3] = {};
    uint32_t count = 3;
    ASSERT_EQ(enumerate(handles, count), TASCSI_SUCCESS);
    ASSERT_EQ(TASCSI_OpenPrinter(handles[2], 0), TASCSI_SUCCESS);
    // count is both input and output, so the capacity is set again before the second call.
    count = 3;
    EXPECT_EQ(enumerate(handles, count), TASCSI_ERROR_DEVICE_NOT_CLOSED);
    EXPECT_EQ(TASCSI_ClosePrinter(handles[2]), TASCSI_SUCCESS);
    // The refusal comes before the transport is asked, and the close above shows that the old
    // handle still works.
    EXPECT_EQ(fake.callsTo("HXL_EnumDevice").size(), 1u);
}

TEST(Enumeration, RetriesTransportFailuresFourTimesButOtherKindsOnce)
{
    FakeTransport& fake = FakeTransport::install();
    uint32_t handles[2];
    uint32_t count = 2;
    // Failure kind 3 is scripted for four calls, which uses up the first try and its three
    // repeats.
    fake.fail("HXL_EnumDevice", 3, 4);
    auto start = Clock::now();
    EXPECT_EQ(enumerate(handles, count), TASCSI_ERROR_TRANSPORT);
    // Four tries have three gaps between them; at 500 ms each that makes 1500 ms.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(fake.callsTo("HXL_EnumDevice").size(), 4u);
    // No session exists during an enumeration, so the last error is asked for with 0.
    EXPECT_EQ(fake.callsTo("HXL_GetLastError").at(0).argument, 0u);

    fake.clearCalls();
    fake.fail("HXL_EnumDevice", 2, 1);
    start = Clock::now();
    EXPECT_EQ(enumerate(handles, count), TASCSI_ERROR_INVALID_ARGUMENT);
    // Even a failure that is not repeated takes at least 500 ms, so the delay does not come from
    // the gaps between tries alone.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(fake.callsTo("HXL_EnumDevice").size(), 1u);
    EXPECT_EQ(TASCSI_OpenPrinter(101, 0), TASCSI_ERROR_UNKNOWN_DEVICE); // the table is empty

    // Kind 4 is repeated too: three failures, then the fourth and last try succeeds.
    fake.fail("HXL_EnumDevice", 4, 3);
    EXPECT_EQ(enumerate(handles, count), TASCSI_SUCCESS);
    EXPECT_EQ(count, 2u);
}

TEST(DeviceInfo, CopiesTheFourStrings)
{
    FakeTransport& fake = FakeTransport::install();
    fake.deviceNames = {"first", std::string(200, 'x')};
    uint32_t handles[2];
    uint32_t count = 2;
    ASSERT_EQ(enumerate(handles, count, 5), TASCSI_SUCCESS);
    PrinterInfo info;
    // The fill pattern shows which bytes the call leaves alone; reserved[0] must still hold it
    // afterwards.
    std::memset(&info, 0xEE, sizeof info);
    ASSERT_EQ(TASCSI_GetPrinterInfo(handles[0], &info), TASCSI_SUCCESS);
    EXPECT_EQ(wide(info.deviceString[0]), u"Sunvale");
    EXPECT_EQ(wide(info.deviceString[1]), u"MV-820");
    EXPECT_EQ(wide(info.deviceString[3]), u"first");
    EXPECT_EQ(info.version, 0x00020001u);
    EXPECT_EQ(info.selector, 5u);
    EXPECT_EQ(info.reserved[0], 0xEE);

    ASSERT_EQ(TASCSI_GetPrinterInfo(handles[1], &info), TASCSI_SUCCESS);
    EXPECT_EQ(wide(info.deviceString[3]).size(), 127u); // cut to stay terminated

    // Kind 6 becomes the general device information code here, whereas ping gives it a code of its
    // own.
    fake.fail("HXL_GetDeviceInfo", 6, 1);
    EXPECT_EQ(TASCSI_GetPrinterInfo(handles[0], &info), TASCSI_ERROR_DEVICE_INFO);
    EXPECT_EQ(TASCSI_GetPrinterInfo(999, &info), TASCSI_ERROR_UNKNOWN_DEVICE);
}

TEST(Session, OpenCloseAndTheirRefusals)
{
    FakeTransport& fake = FakeTransport::install();
    uint32_t handles[2];
    uint32_t count = 2;
    ASSERT_EQ(enumerate(handles, count), TASCSI_SUCCESS);
    const uint32_t device = handles[0];
    EXPECT_EQ(TASCSI_OpenPrinter(999, 0), TASCSI_ERROR_UNKNOWN_DEVICE);
    // The second argument may be at most 65535: this value is one too large, and the open below
    // takes the limit itself.
    EXPECT_EQ(TASCSI_OpenPrinter(device, 65536), TASCSI_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(TASCSI_ClosePrinter(device), TASCSI_ERROR_NOT_OPEN);
    ASSERT_EQ(TASCSI_OpenPrinter(device, 65535), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_OpenPrinter(device, 0), TASCSI_ERROR_ALREADY_OPEN);
    // The second open is refused by the layer itself, so the transport sees one session request.
    EXPECT_EQ(fake.callsTo("HXL_OpenSession").size(), 1u);

    ASSERT_EQ(TASCSI_ClosePrinter(device), TASCSI_SUCCESS);
    ASSERT_EQ(fake.callsTo("HXL_CloseSession").size(), 1u);
    EXPECT_EQ(fake.callsTo("HXL_CloseSession")[0].argument, device + 1000);
    EXPECT_EQ(TASCSI_ClosePrinter(device), TASCSI_ERROR_NOT_OPEN);
}

TEST(Session, FailedOpenLeavesTheDeviceClosedAndUnlocked)
{
    FakeTransport& fake = FakeTransport::install();
    uint32_t handles[2];
    uint32_t count = 2;
    ASSERT_EQ(enumerate(handles, count), TASCSI_SUCCESS);

    // Opening reads the device information before it asks for a session. A failure there is
    // translated by its kind, while a session that cannot be had gives the no-session code after
    // four tries.
    fake.fail("HXL_GetDeviceInfo", 5, 1);
    EXPECT_EQ(TASCSI_OpenPrinter(handles[0], 0), TASCSI_ERROR_TRANSPORT_KIND5);
    fake.fail("HXL_OpenSession", 3, 4);
    EXPECT_EQ(TASCSI_OpenPrinter(handles[0], 0), TASCSI_ERROR_NO_SESSION);
    EXPECT_EQ(fake.callsTo("HXL_OpenSession").size(), 4u);
    EXPECT_EQ(TASCSI_OpenPrinter(handles[0], 0), TASCSI_SUCCESS); // nothing was left locked
    EXPECT_EQ(TASCSI_ClosePrinter(handles[0]), TASCSI_SUCCESS);
}

TEST(Session, PingTranslatesEveryFailureKindWithTheSession)
{
    FakeTransport& fake = FakeTransport::install();
    const uint32_t device = openFirstDevice();
    ASSERT_NE(device, 0u);
    // A zero value is refused before anything is sent.
    EXPECT_EQ(TASCSI_Ping(device, 0), TASCSI_ERROR_INVALID_ARGUMENT);
    EXPECT_TRUE(fake.callsTo("HXL_Ping").empty());
    EXPECT_EQ(TASCSI_Ping(device, 42), TASCSI_SUCCESS);
    EXPECT_EQ(fake.callsTo("HXL_Ping").at(0).argument, device + 1000);

    // Kinds outside 1 to 6, here 0 and 9, fall back to the general transport code.
    const std::pair<int32_t, uint32_t> kinds[] = {
        {1, TASCSI_ERROR_NO_RESOURCES},    {2, TASCSI_ERROR_INVALID_ARGUMENT},
        {3, TASCSI_ERROR_TRANSPORT},       {4, TASCSI_ERROR_NO_ANSWER},
        {5, TASCSI_ERROR_TRANSPORT_KIND5}, {6, TASCSI_ERROR_TRANSPORT_KIND6},
        {0, TASCSI_ERROR_TRANSPORT},       {9, TASCSI_ERROR_TRANSPORT},
    };
    for (const auto& [kind, code] : kinds) {
        SCOPED_TRACE(kind);
        fake.fail("HXL_Ping", kind);
        EXPECT_EQ(TASCSI_Ping(device, 1), code);
    }
    EXPECT_EQ(fake.callsTo("HXL_GetLastError").back().argument, device + 1000);
    // A ping that returns 1 without a scripted failure gives the same code as kind 4.
    fake.pingResult = 1;
    EXPECT_EQ(TASCSI_Ping(device, 1), TASCSI_ERROR_NO_ANSWER);
    TASCSI_ClosePrinter(device);
    EXPECT_EQ(TASCSI_Ping(device, 1), TASCSI_ERROR_NOT_OPEN);
}

TEST(Session, ResetClosesTheDeviceWithoutClosingTheSession)
{
    FakeTransport& fake = FakeTransport::install();
    uint32_t handles[2];
    uint32_t count = 2;
    ASSERT_EQ(enumerate(handles, count), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_ResetPrinter(handles[0], 5), TASCSI_SUCCESS); // closed: still reset
    ASSERT_EQ(fake.callsTo("HXL_ResetDevice").size(), 1u);

    ASSERT_EQ(TASCSI_OpenPrinter(handles[0], 0), TASCSI_SUCCESS);
    // A failed reset must leave the session usable; only a successful one marks the device closed.
    fake.resetResult = 1;
    EXPECT_EQ(TASCSI_ResetPrinter(handles[0], 5), TASCSI_ERROR_RESET_FAILED);
    EXPECT_EQ(TASCSI_Ping(handles[0], 1), TASCSI_SUCCESS); // still open
    fake.resetResult = 0;
    EXPECT_EQ(TASCSI_ResetPrinter(handles[0], 5), TASCSI_SUCCESS);
    // After a successful reset the layer forgets the session without HXL_CloseSession, so closing
    // is refused and the device can be opened again at once.
    EXPECT_TRUE(fake.callsTo("HXL_CloseSession").empty());
    EXPECT_EQ(TASCSI_ClosePrinter(handles[0]), TASCSI_ERROR_NOT_OPEN);
    EXPECT_EQ(TASCSI_OpenPrinter(handles[0], 0), TASCSI_SUCCESS);
    TASCSI_ClosePrinter(handles[0]);
}

} // namespace
