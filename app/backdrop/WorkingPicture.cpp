#include "WorkingPicture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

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

std::optional<FacePoints> ScaledFace(const std::optional<FacePoints>& face, double scale)
{
    if (!face)
        return std::nullopt;
    FacePoints scaled;
    scaled.leftEye = face->leftEye / scale;
    scaled.rightEye = face->rightEye / scale;
    scaled.chin = face->chin / scale;
    for (const QPointF& p : face->jaw)
        scaled.jaw.append(p / scale);
    return scaled;
}
