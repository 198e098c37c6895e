// The mv820-emulator program: start, stop, command line, a print over its socket.
#include "EmulatorProcess.h"
#include "PrinterBlocks.h"
#include "hxlink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <thread>

using framewise::test::EmulatorProcess;
using framewise::test::TempFolder;
using namespace emulator_test;

namespace {

struct ProgramRun {
    // The exit code, or -1 when the program did not end by exiting itself.
    int status;
    std::string output;
};

// Runs the program through the shell, so the arguments are split at spaces and 2>&1 puts error
// text into the same output. The pipe is read to its end before pclose(), which waits for the
// program and gives its status; closing sooner could cut the program off while it is writing.
ProgramRun runProgram(const std::string& arguments)
{
    const std::string command = EmulatorProcess::program().string() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (const size_t got = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(EmulatorProgramTest, StopsCleanlyOnTermAndInt)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        EmulatorProcess emulator;
        // Without this check the one after stop() would also pass for an emulator that never made
        // a socket.
        ASSERT_TRUE(std::filesystem::exists(emulator.socketPath()));
        EXPECT_EQ(emulator.stop(signal), 0) << "signal " << signal;
        EXPECT_FALSE(std::filesystem::exists(emulator.socketPath())) << "signal " << signal;
    }
}

TEST(EmulatorProgramTest, HelpDocumentsEveryOption)
{
    const ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--socket-dir", "--name", "--vendor-name", "--product-name", "--description", "--serial",
          "--vendor-id", "--product-id", "--selectors", "--media", "--print-time", "--output",
          "--sense", "--sense-at", "--bad-check", "--no-reply", "--disconnect-at", "--slow",
          "--verbose"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;

    // Mode 9 is refused, so the program must end with status 2 and name the option at fault.
    const ProgramRun mistake = runProgram("--media 5:9");
    EXPECT_EQ(mistake.status, 2);
    EXPECT_NE(mistake.output.find("--media"), std::string::npos);
}

TEST(EmulatorProgramTest, RunningEmulatorKeepsItsSocketAndAStaleOneIsReplaced)
{
    TempFolder folder;
    auto first = std::make_unique<EmulatorProcess>(folder.path(), "printer", std::vector<std::string>{});
    // The constructor throws because the first emulator still holds the name. kill() then leaves
    // the socket file behind, and that leftover must not block a new start.
    EXPECT_THROW(EmulatorProcess(folder.path(), "printer", {}), std::runtime_error);
    first->kill();
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "printer"));
    EXPECT_NO_THROW(EmulatorProcess(folder.path(), "printer", {}));
}

// A whole page over hxlink: settings, blocks, PRINT, then the files.
TEST(EmulatorProgramTest, PrintsAPageSentOverTheSocket)
{
    EmulatorProcess emulator({"--print-time", "100", "--verbose"});
    emulator.useAsDeviceFolder();
    ASSERT_EQ(HXL_Init(0), 0);
    uint32_t device = 0;
    ASSERT_EQ(HXL_EnumDevice(nullptr, 0, &device, 1, 1000), 1);
    const uint32_t session = HXL_OpenSession(device, nullptr, 1000);
    ASSERT_NE(session, 0u);
    // Sends one command block and its data, if it has some, then reads the answer. The checks are
    // EXPECT because ASSERT needs a function that returns void. The 127-byte buffer is cut to the
    // length received, and a negative result becomes an empty reply.
    const auto exchange = [&](const Bytes& block, const Bytes& data = {}) {
        EXPECT_EQ(HXL_WriteCmd(session, block.data(), uint32_t(block.size()), 1000), 0);
        if (!data.empty()) {
            EXPECT_EQ(HXL_WriteData(session, data.data(), uint32_t(data.size()), 1000), 0);
        }
        Bytes reply(127);
        reply.resize(std::max(HXL_ReadCmd(session, reply.data(), 127, 1000), 0));
        return reply;
    };

    const std::vector<Rgb> pixels(6 * 4, Rgb{200, 100, 50});
    const Bytes data = encodePicture(pixels, 6, 4);
    EXPECT_EQ(exchange(modeSelectBlock({.width = 6, .height = 4}))[8], 0);
    // The block announces the size of the encoded picture, so the picture has to be encoded first.
    const Bytes write = writeBlock(1, data.size());
    EXPECT_EQ(exchange(write, dataPhase(write, data))[7], 0);
    EXPECT_EQ(exchange(kPrint)[8], 0xA0);

    const auto page = emulator.outputFolder() / "page-0001.bmp";
    // The PRINT reply comes before the page is written, so this polls for up to about 100 * 20 ms
    // = 2 s, against a print time of 100 ms.
    for (int i = 0; i < 100 && !std::filesystem::exists(page); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(std::filesystem::exists(page)) << "written when the print time is over";
    EXPECT_TRUE(std::filesystem::exists(emulator.outputFolder() / "page-0001.json"));
    HXL_CloseSession(session);
    HXL_Exit();

    // Commands are numbered from 1 in the order sent; the data after WRITE gets no number of its
    // own, so PRINT is #3.
    const std::string log = emulator.log();
    for (const char* line : {"#1 MODE SELECT", "#2 WRITE: block 1", "#3 PRINT: printing"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

}  // namespace
