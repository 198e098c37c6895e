#include "PairChroma.h"

#include <algorithm>

namespace {

// BT.601 is linear, so keeping the even pixel's luma and the pair's mean Cb
// and Cr is, in RGB, the pair's mean plus half the even pixel's lead in luma:
// integers instead of a colour conversion per pixel. Scaled by 1000.
uchar EvenOfPair(int even, int odd, int lumaLead)
{
    return uchar(std::clamp(((even + odd) * 1000 + lumaLead + 1000) / 2000, 0, 255));
}

} // namespace

void AverageChromaOfPairs(cv::Mat& rgb)
{
    for (int row = 0; row < rgb.rows; ++row) {
        uchar* p = rgb.ptr(row);
        for (int x = 0; x + 1 < rgb.cols; x += 2, p += 6) {
            const int lead = 299 * (p[0] - p[3]) + 587 * (p[1] - p[4]) + 114 * (p[2] - p[5]);
            p[0] = EvenOfPair(p[0], p[3], lead);
            p[1] = EvenOfPair(p[1], p[4], lead);
            p[2] = EvenOfPair(p[2], p[5], lead);
        }
    }
}
