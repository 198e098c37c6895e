#include "PairChroma.h"

#include <algorithm>
#include <cmath>

namespace {

struct Ycc {
    double y, cb, cr;
};

Ycc ToYcc(const uchar* bgr)
{
    const double b = bgr[0], g = bgr[1], r = bgr[2];
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    return {y, (b - y) / 1.772, (r - y) / 1.402};
}

uchar Byte(double value)
{
    return uchar(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

void AverageChromaOfPairs(QImage& bitmap)
{
    for (int row = 0; row < bitmap.height(); ++row) {
        uchar* p = bitmap.scanLine(row);
        for (int x = 0; x + 1 < bitmap.width(); x += 2, p += 6) {
            if (std::equal(p, p + 3, p + 3))
                continue;
            const Ycc even = ToYcc(p), odd = ToYcc(p + 3);
            const double cb = (even.cb + odd.cb) / 2, cr = (even.cr + odd.cr) / 2;
            p[0] = Byte(even.y + 1.772 * cb);
            p[1] = Byte(even.y - 0.344136 * cb - 0.714136 * cr);
            p[2] = Byte(even.y + 1.402 * cr);
        }
    }
}
