#include "PixelPasses.h"

#include "Bitmap24.h"
#include "Messages.h"
#include "RowBands.h"
#include "Rounding.h"

#include <algorithm>
#include <array>

namespace {

using Table = std::array<uchar, 256>;

uchar clampedByte(qint64 value)
{
    return uchar(std::clamp<qint64>(value, 0, 255));
}

// Whether the pass can read the bitmap's pixels; says so when it cannot.
bool readable(const QImage& bitmap)
{
    if (!bitmap.isNull())
        return true;
    ShowMessage(QStringLiteral("GetDIB is not successful!"));
    return false;
}

// Looks up every `stride`-th byte of each row, from byte `first`, in the table.
void mapBytes(QImage& bitmap, const Table& table, int first, int stride)
{
    MakeBitmap24(bitmap);
    const qsizetype rowBytes = 3 * qsizetype(bitmap.width());
    uchar* const bits = bitmap.bits();
    const qsizetype rowStride = bitmap.bytesPerLine();
    ForRowBands(bitmap, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            uchar* row = bits + y * rowStride;
            for (qsizetype i = first; i < rowBytes; i += stride)
                row[i] = table[row[i]];
        }
    });
}

} // namespace

void AdjustContrast(QImage& bitmap, int amount)
{
    if (amount == 0 || !readable(bitmap))
        return;
    const double factor = amount / 20.0 + 1;
    Table table;
    for (int c = 0; c < 256; ++c)
        table[std::size_t(c)] = uchar(roundHalfEven(std::clamp(c * factor, 0.0, 255.0)));
    mapBytes(bitmap, table, 0, 1);
}

void AdjustBrightness(QImage& bitmap, int amount)
{
    if (amount == 0 || !readable(bitmap))
        return;
    Table table;
    for (int c = 0; c < 256; ++c)
        table[std::size_t(c)] = clampedByte(qint64(c) + amount);
    mapBytes(bitmap, table, 0, 1);
}

void AdjustChannel(QImage& bitmap, int channel, int amount)
{
    if (channel > RedChannel) {
        ShowMessage(QStringLiteral("Wrong agument: ColorToAdjust should not >=3 !"));
        return;
    }
    if (amount == 0 || channel < BlueChannel || !readable(bitmap))
        return;
    Table table;
    for (int c = 0; c < 256; ++c)
        table[std::size_t(c)] = clampedByte(qint64(c) + amount);
    mapBytes(bitmap, table, channel, 3);
}
