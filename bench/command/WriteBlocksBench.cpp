// The 37 WRITE blocks of a 1842 x 1268 page through TASCSI_WriteCmd to an
// emulator, beside a plain write of the same bytes over a Unix socket.
#include "PageTransfer.h"
#include "TASCSI.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn, so the emulator runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t pageWidth = 1842;
constexpr uint32_t pageHeight = 1268;
// Two bytes for each pixel: 1842 x 2 = 3684. With 1268 rows the page is 4,671,312 bytes.
constexpr size_t rowBytes = 3684;
constexpr size_t blockBytes = rowBytes * page_transfer::rowsPerBlock;

const Bytes& pageData()
{
    static const Bytes data = [] {
        Bytes bytes(rowBytes * pageHeight);
        // The cast keeps the low 8 bits, so the bytes run 0, 7, 14 and so on, and byte 37 is 259 -
        // 256 = 3. All 256 values occur before the pattern repeats.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        return bytes;
    }();
    return data;
}

// An emulator on a folder of its own, for the length of the run.
class Emulator {
public:
    // Starts the emulator in a new temporary folder and points the library at that folder. Throws
    // runtime_error, which main() reports, when the folder or the process cannot be made.
    Emulator()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/bench-write-blocks-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("no temporary folder");
        folder_ = pattern;
        const std::string program = MV820_EMULATOR_PATH;
        // argv only points into these strings, so they must stay alive until posix_spawn has
        // returned.
        const std::string socketFolder = folder_.string();
        const std::string output = (folder_ / "pages").string();
        const std::string serial = "bench-" + std::to_string(getpid());
        std::vector<const char*> argv = {program.c_str(), "--socket-dir", socketFolder.c_str(), "--name",
                                         "bench", "--output", output.c_str(), "--serial", serial.c_str(),
                                         nullptr};
        // Its output goes nowhere, so that it never holds our caller's pipes open.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns 0 or an error number, so any other value than 0 is a failure.
        const int failed = posix_spawn(&pid_, program.c_str(), &quiet, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (failed)
            throw std::runtime_error("cannot start " + program);
        // Waits up to 500 x 10 ms = 5 s for the emulator's entry to appear. Running out of time is
        // not an error here; openEmulator() finds out whether it answers.
        for (int i = 0; i < 500 && !fs::exists(folder_ / "bench"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        setenv("HXLINK_DEVICE_DIR", socketFolder.c_str(), 1);
    }
    ~Emulator()
    {
        // The process is stopped and reaped before its folder goes, so it cannot write there
        // during the removal.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        fs::remove_all(folder_);
    }

private:
    fs::path folder_;
    pid_t pid_ = -1;
};

// Opens the emulator once it answers (a busy machine may take a while).
uint32_t openEmulator()
{
    if (TASCSI_Init())
        return 0;
    // Up to 20 tries 250 ms apart, about 5 s besides the time the calls take.
    for (int attempt = 0; attempt < 20; ++attempt) {
        uint32_t device = 0;
        uint32_t count = 1;
        // Only exactly one printer will do. One that is found but does not open ends the search
        // with 0 rather than another try.
        if (TASCSI_EnumPrinter(0, 0, 0, 0, 0, &count, &device) == TASCSI_SUCCESS && count == 1)
            return TASCSI_OpenPrinter(device, 0) == TASCSI_SUCCESS ? device : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return 0;
}

// Set by main() before the benchmarks run; 0 stands for no device.
uint32_t emulatorDevice = 0;

void BM_WriteCmdToEmulator(benchmark::State& state)
{
    const Bytes& data = pageData();
    for (auto _ : state) {
        // The settings are sent with the clock stopped, so only the blocks count towards the
        // throughput.
        state.PauseTiming();
        // Each page's blocks count from 1 again after its settings.
        const uint32_t settings = page_transfer::sendSettings(emulatorDevice, pageWidth, pageHeight);
        state.ResumeTiming();
        // The || stops at refused settings, so no blocks follow them.
        if (settings != TASCSI_SUCCESS || page_transfer::sendBlocks(emulatorDevice, data, rowBytes)) {
            state.SkipWithError("the emulator refused the page");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_PlainUnixSocket(benchmark::State& state)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    // The reader is a process of its own, as the emulator is. Its buffer is
    // made before the fork: another thread may hold malloc's lock.
    Bytes buffer(blockBytes);
    const pid_t reader = fork();
    if (reader == 0) {
        // The child must drop its copy of the writing end: while that is open, read() would not
        // report the end of the data and the child would never leave its loop.
        close(ends[0]);
        while (read(ends[1], buffer.data(), buffer.size()) > 0) {
        }
        // _exit() skips the exit handlers and the output buffers that the child copied from its
        // parent.
        _exit(0);
    }
    // Closed before the fork's result is checked, since the parent has no use for the reading end
    // either way.
    close(ends[1]);
    if (reader < 0) {
        close(ends[0]);
        state.SkipWithError("no reader process");
        return;
    }
    const Bytes& data = pageData();
    for (auto _ : state) {
        for (size_t offset = 0; offset < data.size(); offset += blockBytes) {
            // The last block carries only the bytes left over.
            const size_t length = std::min(blockBytes, data.size() - offset);
            for (size_t sent = 0; sent < length;) {
                // write() may take fewer bytes than offered, so the loop goes on from `sent` until
                // the block is out.
                const ssize_t n = write(ends[0], data.data() + offset + sent, length - sent);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    // Closing comes first: it gives the reader its end of file. Waiting before that would block
    // forever.
    close(ends[0]);
    waitpid(reader, nullptr, 0);
}

BENCHMARK(BM_WriteCmdToEmulator)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainUnixSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's throughput, to print the two side by side.
class ThroughputReporter : public benchmark::ConsoleReporter {
public:
    // Prints the runs as usual, then notes their rate in units of 1e6 bytes. A run without the
    // bytes_per_second counter, which SetBytesProcessed creates, is left out.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (auto rate = run.counters.find("bytes_per_second"); rate != run.counters.end())
                megabytesPerSecond[run.benchmark_name()] = rate->second.value / 1e6;
    }
    std::map<std::string, double> megabytesPerSecond;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The optional lets the emulator start inside the try block and still live until main()
    // returns.
    std::optional<Emulator> emulator;
    try {
        emulator.emplace();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "bench_write_blocks: %s\n", error.what());
        return 1;
    }
    emulatorDevice = openEmulator();
    if (emulatorDevice == 0) {
        std::fprintf(stderr, "bench_write_blocks: the emulator does not answer\n");
        return 1;
    }
    ThroughputReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The device is closed while the emulator still runs; its destructor stops the process only on
    // return.
    TASCSI_ClosePrinter(emulatorDevice);
    TASCSI_Finish();
    // UseRealTime() adds "/real_time" to the names, so these keys must change with the
    // registrations. A benchmark that did not run reads as 0, and the check on `plain` then
    // prevents a division by zero.
    const double command = reporter.megabytesPerSecond["BM_WriteCmdToEmulator/real_time"];
    const double plain = reporter.megabytesPerSecond["BM_PlainUnixSocket/real_time"];
    if (plain > 0)
        std::printf("\nWRITE blocks through TASCSI_WriteCmd: %.1f MB/s; plain Unix socket: %.1f MB/s; "
                    "%.0f %% (target >= 50 %%)\n",
                    command, plain, 100 * command / plain);
    return 0;
}
