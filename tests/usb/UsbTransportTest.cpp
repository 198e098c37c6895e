// hxlink's USB backend through libusb, against mocked devices whose printer
// side is an emulator process. Runs under umockdev-wrapper.
#include "EmulatorProcess.h"
#include "UsbTestBed.h"
#include "hxlink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace std::chrono_literals;
using framewise::test::EmulatorProcess;
using framewise::test::UrbBridge;
using framewise::test::UsbFaults;
using framewise::test::UsbTestBed;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kTimeoutMs = 1000;
// The command code sits in bytes 5 and 6, after a four-byte length of 0. The last byte is a
// checksum that brings the sum to 0 modulo 256: 0x01 + 0x02 + 0xFD = 0x100.
const Bytes kTestUnitReady = {0x01, 0, 0, 0, 0, 0x02, 0x00, 0xFD};
constexpr size_t kTestUnitReadyReply = 21;

// Keeps the low byte of each 16-bit unit, which is enough for ASCII text. The loop ends at a zero
// unit, so the record must hold one at or after offset.
std::string stringAt(const Bytes& record, size_t offset)
{
    std::string text;
    for (auto* unit = reinterpret_cast<const uint16_t*>(record.data() + offset); *unit; ++unit)
        text.push_back(static_cast<char>(*unit));
    return text;
}

// A WRITE block of block number 1 for count data bytes; its data phase follows.
Bytes writeBlock(uint32_t count)
{
    // The length covers the four block-number bytes and the data, not the checksum byte. For
    // 131072 data bytes it is 131076, or 0x00020004, sent high byte first as 00 02 00 04.
    const uint32_t length = count + 4;
    return {0x01, uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
            uint8_t(length), 0x02, 0x0A, 0, 0, 0, 1};
}

class UsbTransport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(HXL_Init(0), 0); }
    // Runs before the fixture's members are destroyed, so the library shuts down while the bridge
    // can still answer its requests.
    void TearDown() override { HXL_Exit(); }

    // An emulator with arguments behind a printer on the mocked bus.
    void plugPrinter(std::vector<std::string> arguments = {}, UsbFaults faults = {})
    {
        emulator = std::make_unique<EmulatorProcess>(std::move(arguments));
        bridge = std::make_unique<UrbBridge>(emulator->socketPath(), faults);
        sysfsPath = bed.plug(*bridge);
    }

    // The filter is passed as 12 bytes, three 32-bit words, or as null with size 0. A negative
    // count fails the test and gives an empty list; at most 8 handles fit.
    std::vector<uint32_t> enumerate(const uint32_t* filter)
    {
        std::vector<uint32_t> handles(8);
        const int32_t count = HXL_EnumDevice(filter, filter ? 12 : 0, handles.data(), 8, kTimeoutMs);
        EXPECT_GE(count, 0);
        handles.resize(std::max(count, 0));
        return handles;
    }

    uint32_t openPrinter()
    {
        const std::vector<uint32_t> devices = enumerate(printerFilter);
        EXPECT_EQ(devices.size(), 1u);
        uint32_t word = 0;
        // 0 means no session, so callers check for it before they go on.
        return devices.empty() ? 0 : HXL_OpenSession(devices[0], &word, kTimeoutMs);
    }

    // Command and reply; the reply's bytes, or none on failure.
    Bytes exchange(uint32_t session, uint32_t timeoutMs = kTimeoutMs)
    {
        if (HXL_WriteCmd(session, kTestUnitReady.data(), 8, timeoutMs) != 0)
            return {};
        Bytes reply(128);
        const int32_t got = HXL_ReadCmd(session, reply.data(), 128, timeoutMs);
        // A failed read returns a negative count. Clamping it to 0 makes it look like a failed
        // write, an empty vector, and the cause has to come from HXL_GetLastError.
        reply.resize(std::max(got, 0));
        return reply;
    }

    // Members are destroyed from last to first, so the bridge goes before the emulator it is
    // connected to, and the bed goes after both.
    UsbTestBed bed;
    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<UrbBridge> bridge;
    std::string sysfsPath;
    const uint32_t printerFilter[3] = {HXL_FILTER_VENDOR | HXL_FILTER_PRODUCT,
                                       MV820_USB_VENDOR_ID, MV820_USB_PRODUCT_ID};
};

TEST_F(UsbTransport, ListsThePrinterByItsIdentifiersWithItsStrings)
{
    plugPrinter({"--serial", "USB-0001"});
    EmulatorProcess other({"--vendor-id", "0x1234"});
    UrbBridge otherBridge(other.socketPath());
    bed.plug(otherBridge);

    EXPECT_EQ(enumerate(nullptr).size(), 2u) << "both have a bulk pair";
    const std::vector<uint32_t> devices = enumerate(printerFilter);
    ASSERT_EQ(devices.size(), 1u) << "the other vendor's device is left out";

    Bytes record(4096);
    ASSERT_EQ(HXL_GetDeviceInfo(devices[0], record.data(), kTimeoutMs), 0);
    // The record starts with both identifiers, low byte first. The strings follow from byte 8 in
    // fields 256 bytes apart: 8, 264, 520 and 776.
    EXPECT_EQ(record[0] | record[1] << 8, MV820_USB_VENDOR_ID);
    EXPECT_EQ(record[2] | record[3] << 8, MV820_USB_PRODUCT_ID);
    EXPECT_EQ(stringAt(record, 8), "Framewise");
    EXPECT_EQ(stringAt(record, 264), "MV-820 emulator");
    EXPECT_EQ(stringAt(record, 520), "USB photo printer (emulated)");
    EXPECT_EQ(stringAt(record, 776), "USB-0001");
    EXPECT_EQ(enumerate(printerFilter), devices) << "the same handle next time";
}

TEST_F(UsbTransport, HxlinkBackendsChoosesWhoIsAsked)
{
    plugPrinter();
    emulator->useAsDeviceFolder();  // the same emulator on its socket too
    const struct {
        const char* setting;
        size_t devices;
    } cases[] = {{"usb", 1}, {"socket", 1}, {"usb,socket", 2}, {"", 2}, {"serial", 0}};
    for (const auto& c : cases) {
        // The library is shut down and started again for each case, so the new setting is in place
        // before HXL_Init runs. With both backends on, the one emulator is listed twice.
        HXL_Exit();
        setenv("HXLINK_BACKENDS", c.setting, 1);
        ASSERT_EQ(HXL_Init(0), 0);
        EXPECT_EQ(enumerate(printerFilter).size(), c.devices) << '"' << c.setting << '"';
    }
    // The environment outlives this test. Left at the last case, "serial", it would make later
    // tests in the same process find no device.
    setenv("HXLINK_BACKENDS", "usb", 1);
}

TEST_F(UsbTransport, ASessionClaimsTheInterfaceAndGivesTheDriverBack)
{
    plugPrinter({}, {.kernelDriver = true});
    const uint32_t session = openPrinter();
    ASSERT_NE(session, 0u);
    EXPECT_FALSE(bridge->driverBound()) << "the kernel's printer driver is detached";
    EXPECT_EQ(exchange(session).size(), kTestUnitReadyReply);
    EXPECT_EQ(HXL_Ping(session, 1), 0);
    HXL_CloseSession(session);
    EXPECT_TRUE(bridge->driverBound()) << "and bound again at close";
    // The bridge counts a detach only when it comes with the claim in one request. The check
    // stands before the second open, which has to take the interface from the driver again.
    EXPECT_EQ(bridge->driverDetaches(), 1u);

    const uint32_t again = openPrinter();
    ASSERT_NE(again, 0u) << "a closed device opens again";
    EXPECT_EQ(exchange(again).size(), kTestUnitReadyReply);
}

TEST_F(UsbTransport, ReplyDataOfTheControlCommandComesInBulk)
{
    plugPrinter();
    const uint32_t session = openPrinter();
    ASSERT_NE(session, 0u);
    const Bytes request = {0x55, 0x01, 0x02};
    const Bytes block = {0x01, 0, 0, 0, 3, 0x10, 0xED};
    Bytes data = request;
    // The checksum covers the block and the request together. The block sums to 0x101 and the
    // request to 0x58, in all 0x159, so the byte appended is 0xA7.
    data.push_back(static_cast<uint8_t>(
        -std::accumulate(block.begin(), block.end(),
                         std::accumulate(request.begin(), request.end(), 0u))));
    ASSERT_EQ(HXL_WriteCmd(session, block.data(), 7, kTimeoutMs), 0);
    ASSERT_EQ(HXL_WriteData(session, data.data(), uint32_t(data.size()), kTimeoutMs), 0);
    Bytes header(8);
    ASSERT_EQ(HXL_ReadCmd(session, header.data(), 8, kTimeoutMs), 8);
    const uint32_t length = header[1] << 24 | header[2] << 16 | header[3] << 8 | header[4];
    Bytes reply(length);
    // This must follow the read of the reply: the bridge asks the emulator for reply data only
    // once the control command's reply has been given.
    EXPECT_EQ(HXL_ReadData(session, reply.data(), length, kTimeoutMs), 0);
    EXPECT_EQ(exchange(session).size(), kTestUnitReadyReply) << "commands go on";
}

TEST_F(UsbTransport, ResetIsAPortReset)
{
    plugPrinter();
    const uint32_t session = openPrinter();
    ASSERT_NE(session, 0u);
    // The reset takes a device handle, not a session, so the device is looked up again while the
    // session is still open.
    const uint32_t device = enumerate(printerFilter).at(0);
    EXPECT_EQ(HXL_ResetDevice(device, 0, 0), 0);
    EXPECT_EQ(bridge->resets(), 1u);
    EXPECT_EQ(HXL_WriteCmd(session, kTestUnitReady.data(), 8, kTimeoutMs), -1)
        << "the reset ended the session";
    const uint32_t fresh = openPrinter();
    ASSERT_NE(fresh, 0u);
    EXPECT_EQ(exchange(fresh).size(), kTestUnitReadyReply);
}

// Bulk transfers count from 1: TEST UNIT READY's block (1) and reply (2), then
// a WRITE block (3) and its data phase (4).
struct FaultCase {
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> arguments;
    UsbFaults faults;
    bool inDataPhase;    // the fault hits the data phase, else the reply
    int32_t kind;
    bool recovers;       // the next exchange succeeds
};

// Without this, GoogleTest would print the struct as raw bytes in its messages.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class UsbFault : public UsbTransport, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UsbFault, GivesItsKindInBoundedTime)
{
    const FaultCase& fault = GetParam();
    plugPrinter(fault.arguments, fault.faults);
    const uint32_t session = openPrinter();
    ASSERT_NE(session, 0u);
    const auto start = Clock::now();
    if (fault.inDataPhase) {
        // This exchange uses up bulk transfers 1 and 2, so that the WRITE block is number 3 and
        // its data phase number 4.
        ASSERT_EQ(exchange(session).size(), kTestUnitReadyReply);
        // The 131072 data bytes plus one byte in the checksum's place. Its value does not matter,
        // as the bridge fails the transfer before it forwards anything.
        const Bytes data(131073, 0x5A);
        const Bytes block = writeBlock(131072);
        ASSERT_EQ(HXL_WriteCmd(session, block.data(), 11, kTimeoutMs), 0);
        EXPECT_EQ(HXL_WriteData(session, data.data(), uint32_t(data.size()), kTimeoutMs), -1);
    } else {
        // The short timeout keeps the silent printer inside the 1 s limit below; waiting for the
        // full kTimeoutMs would use up that limit alone.
        EXPECT_TRUE(exchange(session, 300).empty());
    }
    EXPECT_EQ(HXL_GetLastError(session), fault.kind);
    EXPECT_LT(Clock::now() - start, 1s);

    if (fault.recovers) {
        // After a stalled data phase this also shows that the printer takes the next block as a
        // command and not as the missing data.
        EXPECT_EQ(exchange(session).size(), kTestUnitReadyReply);
    } else {
        EXPECT_TRUE(exchange(session).empty()) << "later calls fail cleanly";
        EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_TRANSPORT);
        EXPECT_EQ(HXL_Ping(session, 1), -1);
    }
    HXL_CloseSession(session);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UsbFault,
    ::testing::Values(
        FaultCase{"StalledReply", {}, {.stallAt = 2}, false, HXL_ERROR_TRANSPORT, true},
        FaultCase{"StalledDataPhase", {}, {.stallAt = 4}, true, HXL_ERROR_TRANSPORT, true},
        FaultCase{"SilentPrinter", {"--no-reply", "1"}, {}, false, HXL_ERROR_NO_ANSWER, true},
        FaultCase{"UnpluggedInDataPhase", {}, {.unplugAt = 4}, true, HXL_ERROR_TRANSPORT, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbTransport, StallIsClearedOnce)
{
    plugPrinter({}, {.stallAt = 2});
    const uint32_t session = openPrinter();
    ASSERT_NE(session, 0u);
    EXPECT_TRUE(exchange(session).empty());
    // The halt is already cleared when the failed exchange returns. The bridge counts each clear
    // request, needed or not, so the unchanged count below shows that a good exchange sends none.
    EXPECT_EQ(bridge->haltsCleared(), 1u);
    EXPECT_EQ(exchange(session).size(), kTestUnitReadyReply);
    EXPECT_EQ(bridge->haltsCleared(), 1u);
}

TEST_F(UsbTransport, AnUnpluggedPrinterIsNoLongerListed)
{
    plugPrinter();
    const uint32_t session = openPrinter();
    ASSERT_NE(session, 0u);
    // Taken before the unplug, so that HXL_GetDeviceInfo is later tried with a handle whose device
    // has gone.
    const uint32_t device = enumerate(printerFilter).at(0);
    bed.unplug(sysfsPath, *bridge);
    EXPECT_TRUE(exchange(session).empty());
    EXPECT_EQ(HXL_GetLastError(session), HXL_ERROR_TRANSPORT);
    Bytes record(4096);
    EXPECT_EQ(HXL_GetDeviceInfo(device, record.data(), kTimeoutMs), -1);
    EXPECT_TRUE(enumerate(printerFilter).empty());
    HXL_CloseSession(session);
}

}  // namespace
