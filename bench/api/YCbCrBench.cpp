// The YCbCr conversion of a printer page into data blocks, beside memcpy of
// the same DIB and libjpeg-turbo's own RGB-to-YCbCr step (4:4:4).

#include "ImageBlocks.h"
#include "PrinterEntry.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint32_t Width = 1842;
constexpr uint32_t Height = 1268;

// A bottom-up page DIB of smooth gradients with some noise.
std::vector<uint8_t> pageDib()
{
    const size_t stride = mv820::StoredRowBytes(Width);
    std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * Height);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = Width;
    header.biHeight = Height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(dib.data(), &header, sizeof header);
    std::mt19937 random(1);
    for (uint32_t y = 0; y < Height; ++y) {
        uint8_t* row = dib.data() + sizeof header + y * stride;
        for (uint32_t x = 0; x < Width; ++x) {
            row[3 * x] = uint8_t(x / 8 + random() % 8);
            row[3 * x + 1] = uint8_t(y / 5 + random() % 8);
            row[3 * x + 2] = uint8_t((x + y) / 12);
        }
    }
    return dib;
}

const std::vector<uint8_t>& page()
{
    static const std::vector<uint8_t> dib = pageDib();
    return dib;
}

// items_per_second is pixels per second.
void setPixels(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().size()));
}

void BM_PageToPrinterBlocks(benchmark::State& state)
{
    const mv820::DibRows rows(reinterpret_cast<const BITMAPINFOHEADER*>(page().data()));
    const mv820::BlockLayout layout(Width, Height, mv820::TransferBufferBytes);
    std::vector<uint8_t> buffer(mv820::TransferBufferBytes);
    for (auto _ : state) {
        for (uint32_t block = 1; block <= layout.blockCount; ++block)
            benchmark::DoNotOptimize(mv820::ConvertBlock(rows, layout, block, buffer.data()));
        benchmark::ClobberMemory();
    }
    setPixels(state);
}

void BM_MemcpyOfThePage(benchmark::State& state)
{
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
    std::vector<uint8_t> planes(tjBufSizeYUV2(Width, 4, Height, TJSAMP_444));
    const uint8_t* pixels = page().data() + sizeof(BITMAPINFOHEADER);
    const int stride = int(mv820::StoredRowBytes(Width));
    for (auto _ : state) {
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
