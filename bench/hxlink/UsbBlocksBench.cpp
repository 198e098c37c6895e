// The 37 WRITE blocks of a 1842 x 1268 page through hxlink's USB backend, to an
// emulator behind a mocked device, beside the socket backend to the same
// emulator. Re-runs itself under umockdev-wrapper.
#include "EmulatorProcess.h"
#include "UsbTestBed.h"
#include "hxlink.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <numeric>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using framewise::test::EmulatorProcess;
using framewise::test::UrbBridge;
using framewise::test::UsbTestBed;

constexpr uint32_t kBlocks = 37;
constexpr uint32_t kBlockBytes = 3684 * 35;
constexpr uint32_t kTimeoutMs = 10000;

// One emulator, reachable both ways, for the whole run.
struct Printer {
    EmulatorProcess emulator;
    UrbBridge bridge{emulator.socketPath()};
    UsbTestBed bed;
    Printer() { bed.plug(bridge); }
};

Printer& printer()
{
    static Printer instance;
    return instance;
}

// The WRITE block of number and its data phase, check byte included.
std::pair<Bytes, Bytes> writeBlock(uint32_t number)
{
    const uint32_t length = kBlockBytes + 4;
    Bytes block = {0x01, uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                   uint8_t(length), 0x02, 0x0A, uint8_t(number >> 24), uint8_t(number >> 16),
                   uint8_t(number >> 8), uint8_t(number)};
    Bytes data(kBlockBytes + 1);
    for (size_t i = 0; i < kBlockBytes; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + number);
    const uint32_t sum = std::accumulate(block.begin(), block.end(),
                                         std::accumulate(data.begin(), data.end() - 1, 0u));
    data.back() = static_cast<uint8_t>(-sum);
    return {block, data};
}

void sendPage(benchmark::State& state, const char* backends)
{
    printer().emulator.useAsDeviceFolder();
    setenv("HXLINK_BACKENDS", backends, 1);
    HXL_Init(0);
    uint32_t device = 0;
    uint32_t session = 0;
    if (HXL_EnumDevice(nullptr, 0, &device, 1, kTimeoutMs) == 1)
        session = HXL_OpenSession(device, nullptr, kTimeoutMs);
    if (session == 0) {
        state.SkipWithError("no printer");
        HXL_Exit();
        return;
    }
    std::vector<std::pair<Bytes, Bytes>> blocks;
    for (uint32_t n = 1; n <= kBlocks; ++n)
        blocks.push_back(writeBlock(n));
    Bytes reply(128);
    for (auto _ : state) {
        for (const auto& [block, data] : blocks) {
            if (HXL_WriteCmd(session, block.data(), 11, kTimeoutMs) != 0 ||
                HXL_WriteData(session, data.data(), uint32_t(data.size()), kTimeoutMs) != 0 ||
                HXL_ReadCmd(session, reply.data(), 128, kTimeoutMs) != 22) {
                state.SkipWithError("exchange failed");
                break;
            }
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlocks * kBlockBytes);
    state.counters["us_per_block"] = benchmark::Counter(
        double(state.iterations()) * kBlocks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    HXL_CloseSession(session);
    HXL_Exit();
}

void BM_SocketBackend(benchmark::State& state) { sendPage(state, "socket"); }
void BM_UsbBackend(benchmark::State& state) { sendPage(state, "usb"); }

BENCHMARK(BM_SocketBackend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UsbBackend)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (!UsbTestBed::underWrapper()) {
        std::vector<char*> wrapped{const_cast<char*>(UMOCKDEV_WRAPPER)};
        wrapped.insert(wrapped.end(), argv, argv + argc);
        wrapped.push_back(nullptr);
        execv(UMOCKDEV_WRAPPER, wrapped.data());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
