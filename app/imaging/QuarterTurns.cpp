#include "QuarterTurns.h"

#include "Bitmap24.h"

#include <QRect>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Square tiles keep the rows read and the rows written in the cache together.
constexpr int Tile = 128;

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

template <int StepY>
void copyPixels(const TurnMap& map, const QRect& area, QImage& target)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            std::memcpy(target.scanLine(y) + 3 * x, map.at(x, y, StepY), 3);
}

template <int StepY>
void copyTurned(const TurnMap& map, QImage& target)
{
    const int width = target.width();
    const int height = target.height();
    const int blocksWidth = width & ~3;
    const int blocksHeight = height & ~3;
    uchar* const rows = target.bits();
    const qptrdiff stride = target.bytesPerLine();
    for (int top = 0; top < blocksHeight; top += Tile) {
        const int bottom = std::min(top + Tile, blocksHeight);
        for (int left = 0; left < blocksWidth; left += Tile) {
            const int right = std::min(left + Tile, blocksWidth);
            for (int y = top; y < bottom; y += 4)
                for (int x = left; x < right; x += 4)
                    turnBlock<StepY>(map, x, y, rows + y * stride + 3 * x, stride);
        }
    }
    copyPixels<StepY>(map, QRect(blocksWidth, 0, width - blocksWidth, height), target);
    copyPixels<StepY>(map, QRect(0, blocksHeight, blocksWidth, height - blocksHeight), target);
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
