#include "FaceFeatures.h"

#include <cmath>
#include <numbers>

double FaceFeatures::tiltDegrees() const
{
    const QPointF line = rightEye - leftEye;
    return std::atan2(line.y(), line.x()) * 180 / std::numbers::pi;
}

namespace {

// The face's upright axis, pointing down the face: the eye line turned a quarter.
QPointF DownTheFace(const FaceFeatures& face)
{
    const double radians = face.tiltDegrees() * std::numbers::pi / 180;
    return {-std::sin(radians), std::cos(radians)};
}

} // namespace

QPointF FaceFeatures::chin() const
{
    return eyeMid() + DownTheFace(*this) * chinBelowEyes;
}

QPointF FaceFeatures::crown() const
{
    return eyeMid() - DownTheFace(*this) * crownAboveEyes;
}
