#include "ClutterBesideHead.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the width hair may reach from between the eyes, in eye gaps.
constexpr double kHairReach = 2.5;
// Share of the area beside the head that may be something other than backdrop
// (a strand of hair, a fold the light makes sharp).
constexpr double kMostClutter = 0.12;

// Without a face: the middle share of the width, down to this share of the
// height, is left to the head.
constexpr double kMiddle = 0.7;
constexpr double kHeadBottom = 0.35;

struct HeadBand {
    int left = 0, right = 0, bottom = 0;
};

HeadBand BandOf(const cv::Mat& reachable, const std::optional<FacePoints>& face)
{
    if (!face) {
        const int margin = int((1 - kMiddle) / 2 * reachable.cols);
        return {margin, reachable.cols - margin, int(kHeadBottom * reachable.rows)};
    }
    const QPointF eyes = (face->leftEye + face->rightEye) / 2;
    const double eyeGap = std::hypot(face->rightEye.x() - face->leftEye.x(), face->rightEye.y() - face->leftEye.y());
    HeadBand band;
    band.bottom = std::clamp(int(face->chin.y()), 0, reachable.rows);
    band.left = std::clamp(int(eyes.x() - kHairReach * eyeGap), 0, reachable.cols);
    band.right = std::clamp(int(eyes.x() + kHairReach * eyeGap), band.left, reachable.cols);
    return band;
}

} // namespace

QString ClutterBesideHead(const cv::Mat& reachable, const std::optional<FacePoints>& face)
{
    const auto [left, right, bottom] = BandOf(reachable, face);
    const cv::Rect sides[] = {{0, 0, left, bottom}, {right, 0, reachable.cols - right, bottom}};
    double area = 0, backdrop = 0;
    for (const cv::Rect& side : sides) {
        area += side.area();
        if (!side.empty())
            backdrop += cv::countNonZero(reachable(side));
    }
    if (area < 0.03 * reachable.total())
        return {};
    if (1 - backdrop / area > kMostClutter)
        return QStringLiteral("人物旁边有家具、门框或其他杂物，不是纯色幕布，无法换底色");
    return {};
}
