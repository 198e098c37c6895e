#include "Resize.h"

#include "Bitmap24.h"
#include "CvView.h"
#include "ResamplingChoice.h"
#include "Rounding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

// The source index under the centre of target index i: (i + 1/2) * from / to.
int sampleIndex(int i, int from, int to)
{
    return int((2 * qint64(i) + 1) * from / (2 * qint64(to)));
}

void stretchNearest(const QImage& source, QImage& target)
{
    const int width = target.width();
    std::vector<int> columnOffsets(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columnOffsets[std::size_t(x)] = 3 * sampleIndex(x, source.width(), width);

    int previousRow = -1;
    for (int y = 0; y < target.height(); ++y) {
        uchar* out = target.scanLine(y);
        const int row = sampleIndex(y, source.height(), target.height());
        if (row == previousRow) {
            std::memcpy(out, target.constScanLine(y - 1), std::size_t(width) * 3);
            continue;
        }
        previousRow = row;
        const uchar* in = source.constScanLine(row);
        for (const int offset : columnOffsets) {
            std::memcpy(out, in + offset, 3);
            out += 3;
        }
    }
}

// Area averaging when nothing grows, so every source pixel counts once; a
// cubic filter otherwise, where averaging would only blur.
// A large reduction first averages whole k x k blocks (OpenCV's fast path for
// integer factors), leaving at least a halving for the exact area step.
void stretchFiltered(const QImage& source, QImage& target)
{
    const bool reduces = target.width() <= source.width() && target.height() <= source.height();
    cv::Mat out = CvView(target);
    if (!reduces) {
        cv::resize(CvView(source), out, out.size(), 0, 0, cv::INTER_CUBIC);
        return;
    }
    const double factor = std::min(double(source.width()) / target.width(),
                                   double(source.height()) / target.height());
    const int blocks = int(factor / 2);
    if (blocks < 2) {
        cv::resize(CvView(source), out, out.size(), 0, 0, cv::INTER_AREA);
        return;
    }
    cv::Mat averaged;
    cv::resize(CvView(source), averaged, cv::Size(), 1.0 / blocks, 1.0 / blocks, cv::INTER_AREA);
    cv::resize(averaged, out, out.size(), 0, 0, cv::INTER_AREA);
}

} // namespace

void ResizeBitmap(QImage& bitmap, int width, int height)
{
    if (bitmap.width() == width && bitmap.height() == height)
        return;
    if (bitmap.isNull()) {
        bitmap = NewBitmap24(width, height, Qt::white);
        return;
    }
    QImage target = NewBitmap24(width, height);
    if (target.isNull()) {
        bitmap = std::move(target);
        return;
    }
    if (CurrentResampling() == Resampling::Quality)
        stretchFiltered(Bitmap24Copy(bitmap), target);
    else
        stretchNearest(Bitmap24Copy(bitmap), target);
    bitmap = std::move(target);
}

void ScaleBitmap(QImage& bitmap, double factor)
{
    if (bitmap.isNull())
        return;
    ResizeBitmap(bitmap, std::max(1, roundHalfEven(factor * bitmap.width())),
                 std::max(1, roundHalfEven(bitmap.height() * factor)));
}
