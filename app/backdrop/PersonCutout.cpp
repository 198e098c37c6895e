#include "PersonCutout.h"

#include <algorithm>
#include <cmath>

// A first, plain colour-key cut: to be replaced by the backdrop model and the matte solve.

namespace {

struct Stats {
    double mean[3] = {};
    double deviation = 0;
};

Stats BorderStats(const QImage& rgb)
{
    const int band = std::max(1, std::min(rgb.width(), rgb.height()) / 20);
    double sum[3] = {}, squares = 0;
    long count = 0;
    const auto take = [&](int x, int y) {
        const uchar* p = rgb.constScanLine(y) + 3 * x;
        for (int k = 0; k < 3; ++k) {
            sum[k] += p[k];
            squares += double(p[k]) * p[k];
        }
        ++count;
    };
    for (int y = 0; y < rgb.height() / 2; ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (y < band || x < band || x >= rgb.width() - band)
                take(x, y);
    Stats s;
    if (count == 0)
        return s;
    double meanSquares = 0;
    for (int k = 0; k < 3; ++k) {
        s.mean[k] = sum[k] / count;
        meanSquares += s.mean[k] * s.mean[k];
    }
    s.deviation = std::sqrt(std::max(0.0, squares / count / 3 - meanSquares / 3));
    return s;
}

} // namespace

BackdropAssessment AssessBackdrop(const QImage& photo, const std::optional<FacePoints>&)
{
    BackdropAssessment a;
    if (photo.width() < 8 || photo.height() < 8) {
        a.reason = QStringLiteral("照片太小，看不出背景");
        return a;
    }
    const QImage rgb = photo.convertToFormat(QImage::Format_RGB888);
    const Stats s = BorderStats(rgb);
    a.colour = QColor(int(s.mean[0]), int(s.mean[1]), int(s.mean[2]));
    a.plain = s.deviation < 18;
    if (!a.plain)
        a.reason = QStringLiteral("背景不是单一的纯色幕布，无法换底色");
    return a;
}

CutoutResult CutOutPerson(const QImage& photo, const CutoutRequest& request)
{
    CutoutResult result;
    const BackdropAssessment assessed = AssessBackdrop(photo, request.face);
    if (!assessed.plain) {
        result.refusal = assessed.reason;
        return result;
    }
    const QImage rgb = photo.convertToFormat(QImage::Format_RGB888);
    Cutout cutout;
    cutout.backdrop = assessed.colour;
    cutout.matte = QImage(photo.size(), QImage::Format_Grayscale8);
    const int b[3] = {assessed.colour.red(), assessed.colour.green(), assessed.colour.blue()};
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* p = rgb.constScanLine(y);
        uchar* m = cutout.matte.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3) {
            const double d = std::hypot(p[0] - b[0], std::hypot(p[1] - b[1], p[2] - b[2]));
            m[x] = uchar(std::clamp((d - 30) * 255 / 40, 0.0, 255.0));
        }
    }
    cutout.foreground = photo.convertToFormat(QImage::Format_BGR888);
    result.cutout = std::move(cutout);
    return result;
}

QImage CompositeOnColour(const Cutout& cutout, QColor colour)
{
    QImage out(cutout.foreground.size(), QImage::Format_BGR888);
    const int c[3] = {colour.blue(), colour.green(), colour.red()};
    for (int y = 0; y < out.height(); ++y) {
        const uchar* f = cutout.foreground.constScanLine(y);
        const uchar* m = cutout.matte.constScanLine(y);
        uchar* o = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            for (int k = 0; k < 3; ++k)
                o[3 * x + k] = uchar((f[3 * x + k] * m[x] + c[k] * (255 - m[x]) + 127) / 255);
    }
    return out;
}
