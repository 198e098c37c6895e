#include "PairChroma.h"

#include <algorithm>

namespace {

struct Ycc {
    double y, cb, cr;
};

Ycc ToYcc(const cv::Vec3b& rgb)
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    return {y, (b - y) / 1.772, (r - y) / 1.402};
}

// Rounds half up as lround does for every value that is not clamped to 0; a
// cast instead of the library call, as it runs for every pixel of a page.
uchar Byte(double value)
{
    return uchar(std::clamp(int(value + 0.5), 0, 255));
}

} // namespace

void AverageChromaOfPairs(cv::Mat& rgb)
{
    for (int row = 0; row < rgb.rows; ++row) {
        auto* p = rgb.ptr<cv::Vec3b>(row);
        for (int x = 0; x + 1 < rgb.cols; x += 2) {
            if (p[x] == p[x + 1])
                continue;
            const Ycc even = ToYcc(p[x]), odd = ToYcc(p[x + 1]);
            const double cb = (even.cb + odd.cb) / 2, cr = (even.cr + odd.cr) / 2;
            p[x] = {Byte(even.y + 1.402 * cr), Byte(even.y - 0.344136 * cb - 0.714136 * cr),
                    Byte(even.y + 1.772 * cb)};
        }
    }
}
