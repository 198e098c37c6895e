#include "FreeRotation.h"

#include "Bitmap24.h"
#include "CvView.h"
#include "ResamplingChoice.h"
#include "Rounding.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

struct Turn {
    double cos;
    double sin;
    bool cosNegative;
    bool sinNegative;
};

// Brings the angle into [0, 360).
double normalizedDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        throw std::invalid_argument("RotateBitmap: the angle is not a finite number");
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    return degrees < 360.0 ? degrees : 0.0;
}

// The exact quarter turns have exact factors, and their sign tests are fixed:
// cos 90 and sin 180 count as negative, cos 270 does not.
Turn turnFor(double degrees)
{
    if (degrees == 90.0)
        return {0.0, 1.0, true, false};
    if (degrees == 180.0)
        return {-1.0, 0.0, true, true};
    if (degrees == 270.0)
        return {0.0, -1.0, false, true};
    const double theta = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return {c, s, c < 0, s < 0};
}

// The same turn about the pictures' true centres, each target pixel
// interpolated from the source.
void rotateFiltered(const QImage& source, QImage& target, const Turn& turn, const QColor& background)
{
    const double targetX = (target.width() - 1) / 2.0;
    const double targetY = (target.height() - 1) / 2.0;
    const double sourceX = (source.width() - 1) / 2.0;
    const double sourceY = (source.height() - 1) / 2.0;
    const cv::Matx23d targetToSource(turn.cos, -turn.sin, sourceX - turn.cos * targetX + turn.sin * targetY,
                                     turn.sin, turn.cos, sourceY - turn.sin * targetX - turn.cos * targetY);
    cv::Mat out = CvView(target);
    cv::warpAffine(CvView(source), out, targetToSource, out.size(), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, cv::Scalar(background.blue(), background.green(), background.red()));
}

} // namespace

QImage RotateBitmap(QImage& source, const QColor& background, double degrees)
{
    const Turn turn = turnFor(normalizedDegrees(degrees));
    MakeBitmap24(source);
    const int width = source.width();
    const int height = source.height();
    const int newWidth = roundHalfEven(width * std::abs(turn.cos) + height * std::abs(turn.sin));
    const int newHeight = roundHalfEven(width * std::abs(turn.sin) + height * std::abs(turn.cos));
    QImage target = NewBitmap24(newWidth, newHeight);
    if (target.isNull())
        return target;
    if (CurrentResampling() == Resampling::Quality) {
        rotateFiltered(source, target, turn, background);
        return target;
    }

    const int targetCentreX = newWidth / 2;
    const int targetCentreY = newHeight / 2;
    const int sourceCentreX = width / 2 - (turn.cosNegative ? 1 : 0);
    const int sourceCentreY = height / 2 - (turn.sinNegative ? 1 : 0);

    // dx * cos and dx * sin per column, dy * sin and dy * cos per row: each sum
    // below is then the very same double as the direct formula gives.
    const auto columns = static_cast<std::size_t>(newWidth);
    std::vector<double> columnCos(columns);
    std::vector<double> columnSin(columns);
    for (int x = 0; x < newWidth; ++x) {
        const int dx = x - targetCentreX;
        columnCos[std::size_t(x)] = dx * turn.cos;
        columnSin[std::size_t(x)] = dx * turn.sin;
    }

    const uchar backgroundPixel[3] = {uchar(background.blue()), uchar(background.green()),
                                      uchar(background.red())};
    const uchar* const sourceBits = source.constBits();
    const qptrdiff sourceStride = source.bytesPerLine();
    for (int y = 0; y < newHeight; ++y) {
        const int dy = y - targetCentreY;
        const double rowSin = dy * turn.sin;
        const double rowCos = dy * turn.cos;
        uchar* out = target.scanLine(y);
        for (int x = 0; x < newWidth; ++x, out += 3) {
            const int sx = roundHalfEven(columnCos[std::size_t(x)] - rowSin) + sourceCentreX;
            const int sy = roundHalfEven(columnSin[std::size_t(x)] + rowCos) + sourceCentreY;
            if (unsigned(sx) < unsigned(width) && unsigned(sy) < unsigned(height))
                std::memcpy(out, sourceBits + sy * sourceStride + 3 * sx, 3);
            else
                std::memcpy(out, backgroundPixel, 3);
        }
    }
    return target;
}
