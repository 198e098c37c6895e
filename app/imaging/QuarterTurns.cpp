#include "QuarterTurns.h"

#include "Bitmap24.h"

#include <QRect>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FRAMEWISE_TURNS_X86 1
#endif

namespace {

// Square tiles keep the rows read and the rows written in the cache together.
constexpr int TileSize = 64;

// Target pixel (x, y) is the source pixel at origin + x * stepX + y * stepY
// (byte offsets). StepY is 3 or -3: pixels down a target column lie side by
// side in a source row, which lets a 4 x 4 block move in twelve-byte rows.
struct TurnMap {
    const uchar* origin;
    qptrdiff stepX;
    const uchar* at(int x, int y, int stepY) const { return origin + x * stepX + y * stepY; }
};

struct FourPixels {
    quint32 pixel[4]; // each in the low three bytes
};

FourPixels loadFour(const uchar* in)
{
    const auto low = qFromLittleEndian<quint64>(in);
    const auto high = qFromLittleEndian<quint32>(in + 8);
    return {{quint32(low) & 0xFFFFFF, quint32(low >> 24) & 0xFFFFFF,
             (quint32(low >> 48) | high << 16) & 0xFFFFFF, high >> 8}};
}

void storeFour(uchar* out, quint32 first, quint32 second, quint32 third, quint32 fourth)
{
    qToLittleEndian<quint64>(quint64(first) | quint64(second) << 24 | quint64(third) << 48, out);
    qToLittleEndian<quint32>(third >> 16 | fourth << 8, out + 8);
}

template <int StepY>
void turnBlock(const TurnMap& map, int x, int y, uchar* out, qptrdiff outStride)
{
    FourPixels columns[4];
    for (int i = 0; i < 4; ++i)
        columns[i] = loadFour(map.at(x + i, StepY > 0 ? y : y + 3, StepY));
    for (int k = 0; k < 4; ++k) {
        const int j = StepY > 0 ? k : 3 - k;
        storeFour(out + k * outStride, columns[0].pixel[j], columns[1].pixel[j], columns[2].pixel[j],
                  columns[3].pixel[j]);
    }
}

#ifdef FRAMEWISE_TURNS_X86

constexpr char Z = char(0x80);

// The same block as turnBlock: pixels widened to 32-bit lanes, the 4 x 4
// lanes transposed, narrowed back to three bytes. Each row moves in sixteen
// bytes, four past its pixels; see copyTurned.
template <int StepY>
__attribute__((target("ssse3"))) inline void turnBlockSsse3(const TurnMap& map, int x, int y, uchar* out,
                                                            qptrdiff outStride)
{
    const __m128i widen = StepY > 0 ? _mm_setr_epi8(0, 1, 2, Z, 3, 4, 5, Z, 6, 7, 8, Z, 9, 10, 11, Z)
                                    : _mm_setr_epi8(9, 10, 11, Z, 6, 7, 8, Z, 3, 4, 5, Z, 0, 1, 2, Z);
    const __m128i narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, Z, Z, Z, Z);
    __m128i c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(map.at(x + i, StepY > 0 ? y : y + 3, StepY))), widen);
    const __m128i low01 = _mm_unpacklo_epi32(c[0], c[1]);
    const __m128i low23 = _mm_unpacklo_epi32(c[2], c[3]);
    const __m128i high01 = _mm_unpackhi_epi32(c[0], c[1]);
    const __m128i high23 = _mm_unpackhi_epi32(c[2], c[3]);
    const __m128i rows[4] = {_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
                             _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)};
    for (int k = 0; k < 4; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k * outStride), _mm_shuffle_epi8(rows[k], narrow));
}

bool haveSsse3()
{
    static const bool supported = __builtin_cpu_supports("ssse3");
    return supported;
}

#endif

// Along source rows, which lie down the target's columns.
template <int StepY>
void copyPixels(const TurnMap& map, const QRect& area, uchar* rows, qptrdiff stride)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(rows + y * stride + 3 * x, map.at(x, y, StepY), 3);
}

// Prefetches must be inlined: GCC takes a function of nothing but prefetches
// for one without effect and drops the calls.
[[gnu::always_inline]] inline void prefetchSpan(const uchar* start, int bytes)
{
    for (int offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(start + offset);
    __builtin_prefetch(start + bytes - 1);
}

struct Tile {
    int left, top, right, bottom; // target pixels, the ends excluded
};

Tile tileAfter(const Tile& tile, int width, int height)
{
    if (tile.right < width)
        return {tile.right, tile.top, std::min(tile.right + TileSize, width), tile.bottom};
    return {0, tile.bottom, std::min(TileSize, width), std::min(tile.bottom + TileSize, height)};
}

// While a tile turns, the next tile's source and target rows are asked for,
// four of each at a step: a row apart, they are too far apart for the
// processor to guess, and all at once they would hold up the current reads.
template <int StepY>
[[gnu::always_inline]] inline void prefetchRows(const TurnMap& map, const uchar* rows, qptrdiff stride, const Tile& next,
                                                int first)
{
    if (next.top >= next.bottom)
        return;
    for (int i = first; i < first + 4; ++i) {
        if (next.left + i < next.right)
            prefetchSpan(map.at(next.left + i, StepY > 0 ? next.top : next.bottom - 1, StepY),
                         3 * (next.bottom - next.top));
        if (next.top + i < next.bottom)
            prefetchSpan(rows + (next.top + i) * stride + 3 * next.left, 3 * (next.right - next.left));
    }
}

// Tiles a band of target rows at a time; within a tile four source rows at a
// time, each read along its length.
template <int StepY, typename Block>
inline void turnTiles(const TurnMap& map, uchar* rows, qptrdiff stride, int width, int height, Block block)
{
    for (Tile tile{0, 0, std::min(TileSize, width), std::min(TileSize, height)}; tile.top < tile.bottom;
         tile = tileAfter(tile, width, height)) {
        const Tile next = tileAfter(tile, width, height);
        for (int x = tile.left; x < tile.right; x += 4) {
            prefetchRows<StepY>(map, rows, stride, next, x - tile.left);
            for (int y = tile.top; y < tile.bottom; y += 4)
                block(map, x, y, rows + y * stride + 3 * x, stride);
        }
    }
}

#ifdef FRAMEWISE_TURNS_X86
template <int StepY>
__attribute__((target("ssse3"), flatten)) void turnTilesSsse3(const TurnMap& map, uchar* rows, qptrdiff stride,
                                                              int width, int height)
{
    turnTiles<StepY>(map, rows, stride, width, height, turnBlockSsse3<StepY>);
}
#endif

template <int StepY>
void copyTurned(const TurnMap& map, QImage& target)
{
    const int width = target.width();
    const int height = target.height();
    // Blocks read and write four bytes past their pixels. Two pixels of margin
    // keep that inside the pictures, and what they spill onto is written later.
    const int blocksWidth = std::max(0, width - 2) & ~3;
    const int blocksHeight = std::max(0, height - 2) & ~3;
    uchar* const rows = target.bits();
    const qptrdiff stride = target.bytesPerLine();
#ifdef FRAMEWISE_TURNS_X86
    if (haveSsse3())
        turnTilesSsse3<StepY>(map, rows, stride, blocksWidth, blocksHeight);
    else
#endif
        turnTiles<StepY>(map, rows, stride, blocksWidth, blocksHeight, turnBlock<StepY>);
    copyPixels<StepY>(map, QRect(blocksWidth, 0, width - blocksWidth, height), rows, stride);
    copyPixels<StepY>(map, QRect(0, blocksHeight, blocksWidth, height - blocksHeight), rows, stride);
}

enum class Turn { Clockwise, CounterClockwise };

void rotateQuarter(QImage& bitmap, Turn turn)
{
    if (bitmap.isNull())
        return;
    const QImage source = Bitmap24Copy(bitmap);
    QImage target = NewBitmap24(source.height(), source.width());
    const qptrdiff stride = source.bytesPerLine();
    if (turn == Turn::Clockwise)
        copyTurned<3>({source.constScanLine(source.height() - 1), -stride}, target);
    else
        copyTurned<-3>({source.constScanLine(0) + 3 * (source.width() - 1), stride}, target);
    bitmap = std::move(target);
}

} // namespace

void RotateQuarterClockwise(QImage& bitmap)
{
    rotateQuarter(bitmap, Turn::Clockwise);
}

void RotateQuarterCounterClockwise(QImage& bitmap)
{
    rotateQuarter(bitmap, Turn::CounterClockwise);
}
