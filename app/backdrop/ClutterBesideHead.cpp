#include "ClutterBesideHead.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the width hair may reach from between the eyes, in eye gaps.
constexpr double kHairReach = 2.5;
// Share of the area beside the head that may be something other than backdrop
// (a shoulder rising into it, a strand of hair, a soft shadow's far side).
constexpr double kMostClutter = 0.25;

} // namespace

QString ClutterBesideHead(const cv::Mat& reachable, const FacePoints& face)
{
    const QPointF eyes = (face.leftEye + face.rightEye) / 2;
    const double eyeGap = std::hypot(face.rightEye.x() - face.leftEye.x(), face.rightEye.y() - face.leftEye.y());
    const int bottom = std::clamp(int(face.chin.y()), 0, reachable.rows);
    const int left = std::clamp(int(eyes.x() - kHairReach * eyeGap), 0, reachable.cols);
    const int right = std::clamp(int(eyes.x() + kHairReach * eyeGap), left, reachable.cols);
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
