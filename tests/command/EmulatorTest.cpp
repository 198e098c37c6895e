// The exported command layer of libMV820API.so against real emulator
// processes, through the real libhxlink.so.
#include "EmulatorProcess.h"
#include "PageTransfer.h"
#include "TASCSI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves this declaration to the program; no standard header is bound to provide it.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using framewise::test::EmulatorProcess;
using framewise::test::TempFolder;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t pageWidth = 1842;
constexpr uint32_t pageHeight = 1268;
// Twice pageWidth (2 × 1842), so a full page is 3684 × 1268 = 4,671,312 bytes.
constexpr uint32_t rowBytes = 3684;

std::u16string deviceString(const PrinterInfo& info, int index)
{
    return reinterpret_cast<const char16_t*>(info.deviceString[index]);
}

// Starts the layer on the emulators of `folder` and returns their handles.
std::vector<uint32_t> enumerate(const std::filesystem::path& folder)
{
    setenv("HXLINK_DEVICE_DIR", folder.c_str(), 1);
    EXPECT_EQ(TASCSI_Init(), TASCSI_SUCCESS);
    uint32_t handles[8];
    uint32_t count = 8;
    // `count` goes in as the room in `handles` and comes back as the number of devices found.
    EXPECT_EQ(TASCSI_EnumPrinter(MV820_USB_VENDOR_ID, MV820_USB_PRODUCT_ID, 0, 0, 0, &count, handles),
              TASCSI_SUCCESS);
    return {handles, handles + count};
}

// The device name of this test process's emulators: the lock that keeps a
// device to one process goes by that name, and tests run side by side.
std::string ownDeviceName() { return "e2e-" + std::to_string(getpid()); }

std::vector<std::string> withOwnDeviceName(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--serial", ownDeviceName()});
    return arguments;
}

// Holds one emulator with the layer started on it; the test opens the device itself. The
// destructor closes the device whether or not the test already did, then ends the layer. The
// `emulator` member goes last, since members are destroyed after the destructor body.
class OneEmulator {
public:
    explicit OneEmulator(std::vector<std::string> arguments = {})
        : emulator(withOwnDeviceName(std::move(arguments)))
    {
        const auto handles = enumerate(emulator.socketFolder());
        device = handles.empty() ? 0 : handles[0];
    }
    ~OneEmulator()
    {
        TASCSI_ClosePrinter(device);
        TASCSI_Finish();
    }

    EmulatorProcess emulator;
    uint32_t device = 0;
};

// Fields other than the timeout are zero, so the record carries no data until a test sets it.
CommandRecord recordWithTimeout(uint32_t timeoutMs)
{
    CommandRecord record{};
    record.timeoutMs = timeoutMs;
    return record;
}

// Runs the OpenDeviceProcess helper; its exit status.
// `setting` ("NAME=value"), when given, is added to the other process's environment.
int openInAnotherProcess(const std::string& deviceName, const std::string& setting = {})
{
    // `argv` points into this string, so it must outlive the spawn. The const_casts are needed
    // because posix_spawn takes pointers to non-const char.
    const std::string program = OPEN_DEVICE_PROCESS;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(deviceName.c_str()), nullptr};
    std::vector<char*> environment;
    // The setting goes first because glibc's getenv returns the first match, so it wins over an
    // inherited variable of the same name.
    if (!setting.empty())
        environment.push_back(const_cast<char*>(setting.c_str()));
    for (char** variable = environ; *variable; ++variable)
        environment.push_back(*variable);
    environment.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environment.data()) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Emulator, TwoDevicesAreFoundWithTheirStrings)
{
    // Declared before the emulators, so it is destroyed after them.
    TempFolder folder;
    EmulatorProcess left(folder.path(), "left", {});
    // Without "--serial" the first emulator reports its own name, "left", as device string 3; this
    // one reports "R2".
    EmulatorProcess right(folder.path(), "right", {"--serial", "R2"});
    // Only enumerated and read here, never opened: their names may be shared.
    const auto handles = enumerate(folder.path());
    ASSERT_EQ(handles.size(), 2u);

    std::vector<std::u16string> names;
    for (uint32_t handle : handles) {
        PrinterInfo info{};
        ASSERT_EQ(TASCSI_GetPrinterInfo(handle, &info), TASCSI_SUCCESS);
        EXPECT_EQ(deviceString(info, 0), u"Framewise");
        EXPECT_EQ(deviceString(info, 1), u"MV-820 emulator");
        EXPECT_EQ(info.version, 0x00020001u);
        names.push_back(deviceString(info, 3));
    }
    // Sorted so that the order of enumeration does not matter; "R2" comes first because capitals
    // sort before small letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"R2", u"left"}));

    QueryRecord query{};
    EXPECT_EQ(TASCSI_Query(&query), TASCSI_SUCCESS);
    EXPECT_EQ(query.version, 1u);
    uint32_t count = 8;
    uint32_t none[8];
    // A filter that matches nothing is a success with a count of 0, not an error.
    EXPECT_EQ(TASCSI_EnumPrinter(0x1234, 0, 0, 0, 0, &count, none), TASCSI_SUCCESS);
    EXPECT_EQ(count, 0u);
    TASCSI_Finish();
}

TEST(Emulator, ASecondProcessCannotOpenAnOpenDevice)
{
    OneEmulator printer;
    const std::string name = ownDeviceName();
    ASSERT_EQ(TASCSI_OpenPrinter(printer.device, 0), TASCSI_SUCCESS);
    // The helper exits with 3 while the device is held here and with 0 once it can open it.
    EXPECT_EQ(openInAnotherProcess(name), 3);
    EXPECT_EQ(openInAnotherProcess(name, "XDG_RUNTIME_DIR=/tmp/framewise-elsewhere"), 3)
        << "another environment finds the same lock";
    ASSERT_EQ(TASCSI_ClosePrinter(printer.device), TASCSI_SUCCESS);
    EXPECT_EQ(openInAnotherProcess(name), 0);
    EXPECT_EQ(TASCSI_OpenPrinter(printer.device, 0), TASCSI_SUCCESS);
}

TEST(Emulator, IdleTimerSparesASlowExchangeAndClosesAnIdleDevice)
{
    OneEmulator printer({"--slow", "100000"});
    ASSERT_EQ(TASCSI_OpenPrinter(printer.device, 1), TASCSI_SUCCESS);
    ASSERT_EQ(page_transfer::sendSettings(printer.device, pageWidth, pageHeight), TASCSI_SUCCESS);
    const Bytes block(size_t{rowBytes} * page_transfer::rowsPerBlock, 0x80); // 1.3 s over this link
    // Ten seconds leave room for the slow write, while the idle time of 1 second runs out during
    // it.
    CommandRecord record = recordWithTimeout(10000);
    record.data = block.data();
    record.dataLength = static_cast<uint32_t>(block.size());
    EXPECT_EQ(TASCSI_WriteCmd(printer.device, &record, 1), TASCSI_SUCCESS);
    // A fresh record drops the data pointer and length of the write. Success below shows that the
    // session outlived the exchange, and this command is the last use before the idle wait.
    record = recordWithTimeout(1000);
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(printer.device, &record), TASCSI_SUCCESS);

    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(printer.device, &record), TASCSI_ERROR_IDLE_CLOSED);
    // An idle close leaves the handle taken: opening again without this call gives
    // TASCSI_ERROR_ALREADY_OPEN, as IdleTimerTest checks.
    EXPECT_EQ(TASCSI_ClosePrinter(printer.device), TASCSI_SUCCESS);
    ASSERT_EQ(TASCSI_OpenPrinter(printer.device, 0), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(printer.device, &record), TASCSI_SUCCESS);
}

TEST(Emulator, ResetClosesTheDevice)
{
    OneEmulator printer;
    ASSERT_EQ(TASCSI_OpenPrinter(printer.device, 0), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_Ping(printer.device, 1), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_ResetPrinter(printer.device, 1), TASCSI_SUCCESS);
    CommandRecord record = recordWithTimeout(1000);
    // Unlike an idle close, a reset leaves the device plainly not open, so it can be opened again
    // without TASCSI_ClosePrinter first.
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(printer.device, &record), TASCSI_ERROR_NOT_OPEN);
    ASSERT_EQ(TASCSI_OpenPrinter(printer.device, 0), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(printer.device, &record), TASCSI_SUCCESS);
}

TEST(Emulator, SettingsBlocksAndPrintMakeAPage)
{
    OneEmulator printer({"--print-time", "300"});
    ASSERT_EQ(TASCSI_OpenPrinter(printer.device, 0), TASCSI_SUCCESS);
    CommandRecord record = recordWithTimeout(1000);
    ASSERT_EQ(TASCSI_InitialDeviceCmd(printer.device, &record), TASCSI_SUCCESS);
    ASSERT_EQ(TASCSI_InquiryCmd(printer.device, &record), TASCSI_SUCCESS);
    ASSERT_EQ(TASCSI_ModeSenseCmd(printer.device, &record), TASCSI_SUCCESS);
    ASSERT_EQ(page_transfer::sendSettings(printer.device, pageWidth, pageHeight), TASCSI_SUCCESS);
    ASSERT_EQ(page_transfer::sendBlocks(printer.device, Bytes(size_t{rowBytes} * pageHeight, 0x80), rowBytes), TASCSI_SUCCESS);
    ASSERT_EQ(TASCSI_PrintCmd(printer.device, &record), TASCSI_SUCCESS);

    // This must follow the print at once: until the print time of 300 has passed, the device
    // reports 0xA0 in reply[8], the first sense byte. The 500 ms sleep then outlasts it.
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(printer.device, &record), TASCSI_ERROR_SENSE_CONDITION);
    EXPECT_EQ(record.reply[8], 0xA0);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(printer.device, &record), TASCSI_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(printer.emulator.outputFolder() / "page-0001.bmp"));
    EXPECT_TRUE(std::filesystem::exists(printer.emulator.outputFolder() / "page-0001.json"));
}

struct FaultCase {
    const char* name;
    std::vector<std::string> arguments;
    uint32_t result; // of the first TEST UNIT READY after opening
};

// Names the case in test listings, which must not change from run to run.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class EmulatorFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(EmulatorFault, GivesItsResultCode)
{
    OneEmulator printer(GetParam().arguments);
    ASSERT_EQ(TASCSI_OpenPrinter(printer.device, 0), TASCSI_SUCCESS);
    // A lost reply costs the whole timeout, so 200 ms keeps those cases short.
    CommandRecord record = recordWithTimeout(200);
    EXPECT_EQ(TASCSI_TestUnitReadyCmd(printer.device, &record), GetParam().result);
}

// "1" spoils only the first reply, and the command still succeeds because the layer tries again;
// "1-" spoils the replies from the first on, so the fault reaches the caller. Sense 0x80 and 0x90
// count as conditions, 0xB0 as an error. The names given by the lambda become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, EmulatorFault,
    ::testing::Values(FaultCase{"Busy", {"--sense", "0x80:0x10"}, TASCSI_ERROR_SENSE_CONDITION},
                      FaultCase{"Condition90", {"--sense", "0x90:0"}, TASCSI_ERROR_SENSE_CONDITION},
                      FaultCase{"Error", {"--sense", "0xB0:0x30"}, TASCSI_ERROR_SENSE_ERROR},
                      FaultCase{"OneBadCheckByte", {"--bad-check", "1"}, TASCSI_SUCCESS},
                      FaultCase{"BadCheckBytes", {"--bad-check", "1-"}, TASCSI_ERROR_REPLY_MISMATCH},
                      FaultCase{"OneLostReply", {"--no-reply", "1"}, TASCSI_SUCCESS},
                      FaultCase{"NoReplies", {"--no-reply", "1-"}, TASCSI_ERROR_NO_ANSWER},
                      FaultCase{"Disconnect", {"--disconnect-at", "1"}, TASCSI_ERROR_TRANSPORT}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
