#include "WorkingPicture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kSmallestSide = 32;
constexpr double kWidestAspect = 6;
// Beyond this, the photo, its matte, its person and a composite no longer fit
// the memory a replacement may take.
constexpr double kLargestPixels = 50e6;
constexpr double kWorkingPixels = 300e3;

} // namespace

QString UnusablePhotoSize(QSize size)
{
    if (size.isEmpty())
        return QStringLiteral("照片是空的，无法换底色");
    if (std::min(size.width(), size.height()) < kSmallestSide)
        return QStringLiteral("照片太小（%1 × %2 像素），看不出背景，无法换底色").arg(size.width()).arg(size.height());
    const double aspect = double(std::max(size.width(), size.height())) / std::min(size.width(), size.height());
    if (aspect > kWidestAspect)
        return QStringLiteral("照片太窄或太扁（%1 × %2 像素），不是人像，无法换底色").arg(size.width()).arg(size.height());
    if (double(size.width()) * size.height() > kLargestPixels)
        return QStringLiteral("照片太大（%1 × %2 像素，超过 5000 万像素），无法换底色，请先缩小")
            .arg(size.width()).arg(size.height());
    return {};
}

QImage AsBgr(const QImage& photo)
{
    return photo.format() == QImage::Format_BGR888 ? photo : photo.convertToFormat(QImage::Format_BGR888);
}

cv::Mat PixelsOf(const QImage& bgr)
{
    return cv::Mat(bgr.height(), bgr.width(), CV_8UC3, const_cast<uchar*>(bgr.constBits()),
                   size_t(bgr.bytesPerLine()));
}

WorkingPicture Shrink(const cv::Mat& photo)
{
    WorkingPicture working;
    working.scale = std::max(1.0, std::sqrt(double(photo.total()) / kWorkingPixels));
    cv::Mat small;
    if (working.scale > 1) {
        const cv::Size size(std::max(1, int(std::lround(photo.cols / working.scale))),
                            std::max(1, int(std::lround(photo.rows / working.scale))));
        cv::resize(photo, small, size, 0, 0, cv::INTER_AREA);
        working.scale = double(photo.cols) / size.width;
    } else {
        small = photo;
    }
    small.convertTo(working.pixels, CV_32FC3);
    return working;
}

cv::Mat BlockDetail(const cv::Mat& photo, const cv::Mat& working)
{
    cv::Mat detail(working.size(), CV_32F, cv::Scalar(0));
    const double sx = double(photo.cols) / working.cols, sy = double(photo.rows) / working.rows;
    std::vector<int> column(photo.cols);
    for (int x = 0; x < photo.cols; ++x)
        column[x] = std::min(int(x / sx), working.cols - 1);
    cv::parallel_for_(cv::Range(0, working.rows), [&](const cv::Range& rows) {
        for (int wy = rows.start; wy < rows.end; ++wy) {
            const int top = int(std::ceil(wy * sy));
            const int bottom = wy + 1 == working.rows ? photo.rows : std::min(photo.rows, int(std::ceil((wy + 1) * sy)));
            const cv::Vec3f* mean = working.ptr<cv::Vec3f>(wy);
            float* d = detail.ptr<float>(wy);
            for (int y = top; y < bottom; ++y) {
                const cv::Vec3b* p = photo.ptr<cv::Vec3b>(y);
                for (int x = 0; x < photo.cols; ++x) {
                    const int c = column[x];
                    const cv::Vec3f difference = cv::Vec3f(p[x]) - mean[c];
                    d[c] = std::max(d[c], difference.dot(difference));
                }
            }
        }
    });
    cv::sqrt(detail, detail);
    return detail;
}

namespace {

// Far enough outside the picture to be a face cut by its edge, no farther.
bool Near(QPointF p, cv::Size size)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() > -size.width && p.x() < 2 * size.width
        && p.y() > -size.height && p.y() < 2 * size.height;
}

} // namespace

std::optional<FacePoints> ScaledFace(const std::optional<FacePoints>& face, double scale, cv::Size working)
{
    if (!face)
        return std::nullopt;
    FacePoints scaled;
    scaled.leftEye = face->leftEye / scale;
    scaled.rightEye = face->rightEye / scale;
    scaled.chin = face->chin / scale;
    for (const QPointF& p : face->jaw)
        if (Near(p / scale, working))
            scaled.jaw.append(p / scale);
    // Points no face could have are left out rather than drawn.
    const QPointF eyes = (scaled.leftEye + scaled.rightEye) / 2;
    const double gap = std::hypot(scaled.rightEye.x() - scaled.leftEye.x(), scaled.rightEye.y() - scaled.leftEye.y());
    if (!Near(scaled.leftEye, working) || !Near(scaled.rightEye, working) || !Near(scaled.chin, working)
        || gap > std::max(working.width, working.height) || scaled.chin.y() <= eyes.y())
        return std::nullopt;
    return scaled;
}
