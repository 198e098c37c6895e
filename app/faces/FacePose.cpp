#include "FacePose.h"

#include <opencv2/calib3d.hpp>

#include <QLineF>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// An average adult head in millimetres, looking down the camera's axis: x to
// the picture's right, y down, z away from the camera, the nose tip at the
// origin. Rough anthropometric figures; only their proportions matter.
struct ModelPoint {
    int landmark;
    cv::Point3d at;
};
const ModelPoint Head[] = {
    {30, {0, 0, 0}},        // nose tip
    {33, {0, 10, 16}},      // below the nose
    {27, {0, -41, 22}},     // top of the nose between the eyes
    {8, {0, 77, 18}},       // chin
    {36, {-45, -38, 38}},   // outer eye corners
    {45, {45, -38, 38}},
    {39, {-15, -38, 28}},   // inner eye corners
    {42, {15, -38, 28}},
    {48, {-25, 23, 28}},    // mouth corners
    {54, {25, 23, 28}},
};

double Degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

} // namespace

std::optional<FacePose> EstimatePose(const FaceFeatures& face, QSize photo)
{
    if (face.landmarks.size() != 68 || photo.isEmpty())
        return std::nullopt;
    std::vector<cv::Point3d> model;
    std::vector<cv::Point2d> seen;
    for (const ModelPoint& p : Head) {
        model.push_back(p.at);
        seen.emplace_back(face.landmarks[p.landmark].x(), face.landmarks[p.landmark].y());
    }
    // A portrait lens: the focal length about the photo's longer side.
    const double focal = std::max(photo.width(), photo.height());
    const cv::Matx33d camera(focal, 0, photo.width() / 2.0, 0, focal, photo.height() / 2.0, 0, 0, 1);
    // Start facing the camera at the distance the eye corners give, or the
    // fit may settle on the head's mirror image behind the photo.
    const double corners = QLineF(face.landmarks[36], face.landmarks[45]).length();
    if (corners <= 0)
        return std::nullopt;
    const double distance = focal * 90 / corners;
    const QPointF nose = face.landmarks[30];
    cv::Vec3d rotation(0, 0, 0);
    cv::Vec3d translation((nose.x() - photo.width() / 2.0) * distance / focal,
                          (nose.y() - photo.height() / 2.0) * distance / focal, distance);
    try {
        if (!cv::solvePnP(model, seen, camera, cv::noArray(), rotation, translation, true, cv::SOLVEPNP_ITERATIVE))
            return std::nullopt;
    } catch (const cv::Exception&) {
        return std::nullopt; // landmarks no head can take
    }
    cv::Matx33d turn;
    cv::Rodrigues(rotation, turn);
    // Where the face looks, in the camera's frame; roll leaves it alone.
    const cv::Vec3d gaze = turn * cv::Vec3d(0, 0, -1);
    // Seen from the camera's position rather than its axis, so a face off centre is not turned.
    const cv::Vec3d toCamera = -cv::normalize(translation);
    const double yaw = Degrees(std::atan2(gaze[0], -gaze[2]) - std::atan2(toCamera[0], -toCamera[2]));
    const double pitch = Degrees(std::atan2(-gaze[1], std::hypot(gaze[0], gaze[2]))
                                 - std::atan2(-toCamera[1], std::hypot(toCamera[0], toCamera[2])));
    if (!std::isfinite(yaw) || !std::isfinite(pitch))
        return std::nullopt;
    return FacePose{yaw, pitch};
}
