#include "ResampleInto.h"

#include "Bitmap24.h"
#include "CvView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

constexpr double Lobes = 3.0;

double Lanczos(double x)
{
    x = std::abs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= Lobes)
        return 0.0;
    const double px = std::numbers::pi * x;
    return Lobes * std::sin(px) * std::sin(px / Lobes) / (px * px);
}

// The filter taps of one output pixel along one axis.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// Output pixels `from` to `to` (exclusive) whose centres map to source
// positions (i + 0.5 - origin) * scale - 0.5 - offset, on a source of
// `extent` pixels; taps past the source's edge fall on its edge pixel.
std::vector<Taps> AxisTaps(int from, int to, double origin, double scale, int offset, int extent)
{
    const double stretch = std::max(1.0, scale);
    const double reach = Lobes * stretch;
    std::vector<Taps> axis;
    axis.reserve(std::size_t(std::max(0, to - from)));
    for (int i = from; i < to; ++i) {
        const double centre = (i + 0.5 - origin) * scale - 0.5 - offset;
        const int first = int(std::ceil(centre - reach));
        const int last = int(std::floor(centre + reach));
        Taps taps{std::clamp(first, 0, extent - 1), {}};
        const int lastClamped = std::clamp(last, 0, extent - 1);
        taps.weights.assign(std::size_t(lastClamped - taps.first + 1), 0.0f);
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            const double w = Lanczos((j - centre) / stretch);
            taps.weights[std::size_t(std::clamp(j, 0, extent - 1) - taps.first)] += float(w);
            sum += w;
        }
        for (float& w : taps.weights)
            w = float(w / sum);
        axis.push_back(std::move(taps));
    }
    return axis;
}

// One axis of the resampling. A large reduction first averages whole blocks,
// which OpenCV does fast, so the filter itself never reduces by much more
// than its own reach; and only the blocks the output reaches are averaged
// (a photo the frame cuts is mostly not), counted from the source's edge.
struct Axis {
    int block = 1;
    int start = 0;  // the first source pixel averaged
    int blocks = 0; // averaged pixels
    std::vector<Taps> taps;
};

Axis AxisFor(int from, int to, double origin, double scale, int extent)
{
    Axis axis;
    axis.block = std::clamp(int(scale / 3), 1, extent);
    const int block = axis.block;
    const int whole = extent / block;
    const double reach = Lobes * std::max(scale, double(block)) + 2 * block;
    const int first = std::clamp(int(std::floor(((from - origin) * scale - reach) / block)), 0, whole - 1);
    const int last = std::clamp(int(std::ceil(((to - origin) * scale + reach) / block)), first + 1, whole);
    axis.start = first * block;
    axis.blocks = last - first;
    // In the averaged source a block of k pixels is one pixel, edges where they were.
    axis.taps = AxisTaps(from, to, origin, scale / block, first, axis.blocks);
    return axis;
}

} // namespace

void ResampleInto(const QImage& source, QImage& target, const QRectF& place, const QRect& clip)
{
    if (source.isNull() || target.isNull() || place.isEmpty())
        return;
    const auto centred = [](double edge) { return int(std::ceil(edge - 0.5)); };
    const QRect area = QRect(QPoint(centred(place.left()), centred(place.top())),
                             QPoint(centred(place.right()) - 1, centred(place.bottom()) - 1))
                           .intersected(clip)
                           .intersected(target.rect());
    if (area.isEmpty())
        return;
    const Axis horizontal = AxisFor(area.left(), area.right() + 1, place.left(),
                                    source.width() / place.width(), source.width());
    const Axis vertical = AxisFor(area.top(), area.bottom() + 1, place.top(),
                                  source.height() / place.height(), source.height());
    const QImage source24 = Bitmap24Copy(source);
    cv::Mat reduced = CvView(source24)(cv::Rect(horizontal.start, vertical.start,
                                                horizontal.blocks * horizontal.block,
                                                vertical.blocks * vertical.block));
    if (horizontal.block > 1 || vertical.block > 1) {
        cv::Mat averaged;
        cv::resize(reduced, averaged, cv::Size(horizontal.blocks, vertical.blocks), 0, 0, cv::INTER_AREA);
        reduced = averaged;
    }
    const std::vector<Taps>& columns = horizontal.taps;
    const std::vector<Taps>& rows = vertical.taps;

    const int firstRow = rows.front().first;
    const int lastRow = rows.back().first + int(rows.back().weights.size()) - 1;
    const int width = area.width();
    // Across first, on the source rows the output needs.
    std::vector<float> across(std::size_t(lastRow - firstRow + 1) * std::size_t(width) * 3);
    for (int r = firstRow; r <= lastRow; ++r) {
        const uchar* in = reduced.ptr<uchar>(r);
        float* out = &across[std::size_t(r - firstRow) * std::size_t(width) * 3];
        for (const Taps& taps : columns) {
            float b = 0, g = 0, red = 0;
            const uchar* p = in + 3 * taps.first;
            for (const float w : taps.weights) {
                b += w * p[0];
                g += w * p[1];
                red += w * p[2];
                p += 3;
            }
            *out++ = b;
            *out++ = g;
            *out++ = red;
        }
    }
    std::vector<float> sum(std::size_t(width) * 3);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Taps& taps = rows[std::size_t(y - area.top())];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (std::size_t k = 0; k < taps.weights.size(); ++k) {
            const float w = taps.weights[k];
            const float* in = &across[std::size_t(taps.first - firstRow + int(k)) * std::size_t(width) * 3];
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += w * in[i];
        }
        uchar* out = target.scanLine(y) + 3 * area.left();
        for (const float v : sum)
            *out++ = uchar(std::clamp(std::lround(v), 0L, 255L));
    }
}
