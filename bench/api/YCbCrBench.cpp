// The YCbCr conversion of a printer page into data blocks, beside memcpy of
// the same DIB and libjpeg-turbo's own RGB-to-YCbCr step (4:4:4).

#include "BenchPage.h"
#include "PrinterEntry.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t Width = bench::PageWidth;
constexpr uint32_t Height = bench::PageHeight;

const std::vector<uint8_t>& page()
{
    // Built on first use and then kept, so the three benchmarks read the same bytes.
    static const std::vector<uint8_t> dib = bench::pageDib();
    return dib;
}

// items_per_second is pixels per second.
void setPixels(benchmark::State& state)
{
    // Must be called after the loop, when iterations() holds the number of passes made.
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().size()));
}

void BM_PageToPrinterBlocks(benchmark::State& state)
{
    const mv820::DibRows rows(reinterpret_cast<const BITMAPINFOHEADER*>(page().data()));
    const mv820::BlockLayout layout(Width, Height, mv820::TransferBufferBytes);
    // One buffer serves all blocks, each overwriting the one before, so no allocation falls into
    // the measured loop.
    std::vector<uint8_t> buffer(mv820::TransferBufferBytes);
    for (auto _ : state) {
        // DoNotOptimize keeps the result and ClobberMemory the written bytes, so the compiler
        // cannot drop the conversion as unused.
        for (uint32_t block = 1; block <= layout.blockCount; ++block)
            benchmark::DoNotOptimize(mv820::ConvertBlock(rows, layout, block, buffer.data()));
        benchmark::ClobberMemory();
    }
    setPixels(state);
}

void BM_MemcpyOfThePage(benchmark::State& state)
{
    // The vector zeroes its memory here, so the first touch of fresh pages is not timed as part of
    // the copy.
    std::vector<uint8_t> copy(page().size());
    for (auto _ : state) {
        std::memcpy(copy.data(), page().data(), page().size());
        benchmark::ClobberMemory();
    }
    setPixels(state);
}

void BM_TurboJpegEncodeYuv444(benchmark::State& state)
{
    tjhandle encoder = tjInitCompress();
    // The padding of 4 and the subsampling must match those in the encode call below, or the
    // planes would not fit this buffer.
    std::vector<uint8_t> planes(tjBufSizeYUV2(Width, 4, Height, TJSAMP_444));
    const uint8_t* pixels = page().data() + sizeof(BITMAPINFOHEADER);
    // A DIB row is padded to a multiple of 4 bytes: 1842 x 3 = 5526 bytes are stored as 5528.
    const int stride = int(mv820::StoredRowBytes(Width));
    for (auto _ : state) {
        // TJPF_BGR and TJFLAG_BOTTOMUP describe the DIB as it lies in memory, blue first and the
        // lowest row first, so no reordering is needed beforehand.
        if (tjEncodeYUV3(encoder, pixels, Width, stride, Height, TJPF_BGR, planes.data(), 4,
                         TJSAMP_444, TJFLAG_BOTTOMUP) != 0)
            state.SkipWithError(tjGetErrorStr2(encoder));
        benchmark::ClobberMemory();
    }
    tjDestroy(encoder);
    setPixels(state);
}

} // namespace

BENCHMARK(BM_PageToPrinterBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOfThePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegEncodeYuv444)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
