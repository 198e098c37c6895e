#include "QuarterTurns.h"

#include "Bitmap24.h"

#include <algorithm>
#include <cstring>

namespace {

// Square tiles keep the rows read and the rows written in the cache together.
constexpr int Tile = 64;

// Fills the target so that its pixel (x, y) is the source pixel at
// origin + x * stepX + y * stepY (byte offsets).
void copyTurned(const uchar* origin, qptrdiff stepX, qptrdiff stepY, QImage& target)
{
    const int width = target.width();
    const int height = target.height();
    uchar* const rows = target.bits();
    const qptrdiff targetStride = target.bytesPerLine();
    for (int top = 0; top < height; top += Tile) {
        const int bottom = std::min(top + Tile, height);
        for (int left = 0; left < width; left += Tile) {
            const int right = std::min(left + Tile, width);
            for (int y = top; y < bottom; ++y) {
                uchar* out = rows + y * targetStride + 3 * left;
                const uchar* in = origin + left * stepX + y * stepY;
                for (int x = left; x < right; ++x, out += 3, in += stepX)
                    std::memcpy(out, in, 3);
            }
        }
    }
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
        copyTurned(source.constScanLine(source.height() - 1), -stride, 3, target);
    else
        copyTurned(source.constScanLine(0) + 3 * (source.width() - 1), stride, -3, target);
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
