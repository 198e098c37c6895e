#include "FaceQuality.h"

#include <opencv2/imgproc.hpp>

#include <QLineF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The face is looked at with the eyes at most this far apart, so sharpness
// means the same on a phone's photo and a scan.
constexpr double SharpnessEyeDistance = 64;
constexpr double CheekRadius = 0.18; // of the eye distance
constexpr int Block = 8;             // JPEG's block side
// Block steps are small: larger differences are the face's own edges, which
// must not outweigh them where the face is smooth.
constexpr int StepClip = 6;
constexpr int SampledLines = 400;

double Distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

cv::Point Cv(QPointF p)
{
    return {int(std::lround(p.x())), int(std::lround(p.y()))};
}

// The eye aspect ratio of the six points of one eye, corner to corner round the lids.
double EyeAspect(const QList<QPointF>& p, int first)
{
    const double across = Distance(p[first], p[first + 3]);
    if (across <= 0)
        return 0;
    return (Distance(p[first + 1], p[first + 5]) + Distance(p[first + 2], p[first + 4])) / (2 * across);
}

double MouthGap(const QList<QPointF>& p)
{
    return (Distance(p[61], p[67]) + Distance(p[62], p[66]) + Distance(p[63], p[65])) / 3;
}

// The face from jaw to brows: the outline's points, and the outline filled
// as a mask of `area` (photo pixels).
std::vector<cv::Point> FaceOutline(const QList<QPointF>& p)
{
    std::vector<cv::Point> points;
    for (int i = 0; i <= 26; ++i)
        points.push_back(Cv(p[i]));
    std::vector<cv::Point> hull;
    cv::convexHull(points, hull);
    return hull;
}

cv::Mat FaceMask(std::vector<cv::Point> outline, cv::Rect area)
{
    for (cv::Point& point : outline)
        point -= area.tl();
    cv::Mat mask = cv::Mat::zeros(area.size(), CV_8U);
    cv::fillConvexPoly(mask, outline, 255);
    return mask;
}

double Sharpness(const cv::Mat& grey, const cv::Mat& mask, double eyeDistance)
{
    const double scale = std::min(1.0, SharpnessEyeDistance / eyeDistance);
    cv::Mat face, faceMask;
    cv::resize(grey, face, {}, scale, scale, cv::INTER_AREA);
    cv::resize(mask, faceMask, face.size(), 0, 0, cv::INTER_NEAREST);
    cv::Mat gx, gy, magnitude, laplace;
    cv::Sobel(face, gx, CV_32F, 1, 0);
    cv::Sobel(face, gy, CV_32F, 0, 1);
    cv::magnitude(gx, gy, magnitude);
    cv::Laplacian(face, laplace, CV_32F);
    const double edges = cv::mean(magnitude, faceMask)[0];
    return edges > 0 ? 100 * cv::mean(cv::abs(laplace), faceMask)[0] / edges : 0;
}

double CheekBrightness(const cv::Mat& grey, cv::Point origin, QPointF centre, double radius)
{
    cv::Mat disc = cv::Mat::zeros(grey.size(), CV_8U);
    cv::circle(disc, Cv(centre) - origin, std::max(1, int(radius)), 255, cv::FILLED);
    return cv::mean(grey, disc)[0];
}

double Lighting(const cv::Mat& grey, cv::Point origin, const QList<QPointF>& p, double eyeDistance)
{
    // Halfway from the jaw to the nose's wing, on each side.
    const double radius = CheekRadius * eyeDistance;
    const double left = CheekBrightness(grey, origin, (p[2] + p[31]) / 2, radius);
    const double right = CheekBrightness(grey, origin, (p[14] + p[35]) / 2, radius);
    const double brighter = std::max(left, right);
    return brighter > 0 ? std::min(left, right) / brighter : 0;
}

using Phases = std::array<double, Block>;

// The mean neighbour difference at each of the eight places on the block grid,
// along one direction, in the columns (across) or rows [from, to) of `grey`.
// The grid counts from the photo's corner, `origin` in the grey copy.
Phases PhaseMeans(const cv::Mat& grey, cv::Point origin, bool across, int from, int to)
{
    Phases sum{}, count{};
    // Lines along the grid are sampled: a few hundred show it as well as all.
    const int ystep = across ? std::max(1, grey.rows / SampledLines) : 1;
    const int xstep = across ? 1 : std::max(1, grey.cols / SampledLines);
    for (int y = across ? 0 : from; y < (across ? grey.rows : std::min(to, grey.rows - 1)); y += ystep)
        for (int x = across ? from : 0; x < (across ? std::min(to, grey.cols - 1) : grey.cols); x += xstep) {
            const int next = across ? grey.at<uchar>(y, x + 1) : grey.at<uchar>(y + 1, x);
            const int phase = ((across ? x + origin.x : y + origin.y) + 1) % Block;
            sum[phase] += std::min(std::abs(next - grey.at<uchar>(y, x)), StepClip);
            ++count[phase];
        }
    Phases mean{};
    for (int k = 0; k < Block; ++k)
        mean[k] = (count[k] ? sum[k] / count[k] : 0) + 0.5; // a little for flat faces
    return mean;
}

double Contrast(const Phases& mean, int phase)
{
    double rest = 0;
    for (int k = 0; k < Block; ++k)
        if (k != phase)
            rest += mean[k];
    return mean[phase] / (rest / (Block - 1));
}

// How much the block grid's steps stand out of one direction's neighbour
// differences: the strongest of the eight phases against the rest, in each
// half of the face, the weaker half counting. A resampled photo's own ripple
// drifts across the face; JPEG's grid stays put.
double GridContrast(const cv::Mat& grey, cv::Point origin, bool across)
{
    const int length = across ? grey.cols : grey.rows;
    const Phases whole = PhaseMeans(grey, origin, across, 0, length);
    const int phase = int(std::max_element(whole.begin(), whole.end()) - whole.begin());
    return std::min(Contrast(PhaseMeans(grey, origin, across, 0, length / 2), phase),
                    Contrast(PhaseMeans(grey, origin, across, length / 2, length), phase));
}

} // namespace

std::optional<FaceQuality> MeasureFaceQuality(const QImage& photo, const FaceFeatures& face)
{
    const QList<QPointF>& p = face.landmarks;
    if (p.size() != 68 || photo.isNull())
        return std::nullopt;
    const std::vector<cv::Point> outline = FaceOutline(p);
    const cv::Rect area = cv::boundingRect(outline) & cv::Rect(0, 0, photo.width(), photo.height());
    const double eyeDistance = Distance(face.leftEye, face.rightEye);
    if (area.width < 2 || area.height < 2 || eyeDistance <= 0)
        return std::nullopt;
    // Only the face's pixels are looked at, so a huge photo costs no more.
    const QImage greyImage = photo.copy(area.x, area.y, area.width, area.height)
                                 .convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat grey(greyImage.height(), greyImage.width(), CV_8U, const_cast<uchar*>(greyImage.constBits()),
                       std::size_t(greyImage.bytesPerLine()));
    const cv::Mat mask = FaceMask(outline, area);

    FaceQuality q;
    q.eyeDistance = eyeDistance;
    q.eyesOpen = std::min(EyeAspect(p, 36), EyeAspect(p, 42));
    q.mouthOpen = MouthGap(p) / eyeDistance;
    q.sharpness = Sharpness(grey, mask, eyeDistance);
    q.lighting = Lighting(grey, area.tl(), p, eyeDistance);
    q.exposure = 100 * cv::mean(grey, mask)[0] / 255;
    q.compression = (GridContrast(grey, area.tl(), true) + GridContrast(grey, area.tl(), false)) / 2;
    return q;
}
