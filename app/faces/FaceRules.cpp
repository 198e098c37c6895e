#include "FaceRules.h"

#include "FacePose.h"
#include "FaceQuality.h"
#include "PrintResolution.h"

#include <QLineF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The forehead reaches above the brows about as far as the chin lies below the nose.
QList<QPointF> FaceOutlinePoints(const FaceFeatures& face)
{
    const QList<QPointF>& p = face.landmarks;
    QList<QPointF> points = p;
    const QPointF down = p[8] - p[27];
    const double length = QLineF(p[27], p[8]).length();
    if (length <= 0)
        return points;
    const QPointF up = -down / length * QLineF(p[33], p[8]).length();
    for (int i = 17; i <= 26; ++i)
        points << p[i] + up;
    return points;
}

// Signed distance of `point` from the line through a and b, positive on the side of `inside`.
double SideDistance(QPointF point, QPointF a, QPointF b, QPointF inside)
{
    const QPointF edge = b - a;
    const double length = std::hypot(edge.x(), edge.y());
    if (length <= 0)
        return 0;
    const auto cross = [&](QPointF q) { return (edge.x() * (q.y() - a.y()) - edge.y() * (q.x() - a.x())) / length; };
    return cross(inside) >= 0 ? cross(point) : -cross(point);
}

RuleCheck Rule(const char* name, const QString& label, double value, std::optional<double> min,
               std::optional<double> max, int decimals)
{
    RuleCheck r{QString::fromLatin1(name), label, value, min, max, {}, {}, MmRange{min, max}.contains(value)};
    r.decimals = decimals;
    return r;
}

// The smallest distance, in frame pixels, from any of `points` to the edge
// of what shows of the photo: inside both the frame and the placed photo's
// outline. Negative when a point lies outside.
double InsideMargin(const QList<QPointF>& points, QSize photo, const FacePlacement& placement, QSize frame)
{
    const auto placed = [&](QPointF p) {
        return RenderedPoint(p, photo, placement.zoom, placement.rotation) + QPointF(placement.offset);
    };
    const std::array<QPointF, 4> shown{placed({0, 0}), placed(QPointF(photo.width(), 0)),
                                       placed(QPointF(photo.width(), photo.height())),
                                       placed(QPointF(0, photo.height()))};
    const QPointF shownCentre = (shown[0] + shown[2]) / 2;
    double margin = std::numeric_limits<double>::infinity();
    for (const QPointF& point : points) {
        const QPointF p = placed(point);
        margin = std::min({margin, p.x(), p.y(), frame.width() - p.x(), frame.height() - p.y()});
        for (int k = 0; k < 4; ++k)
            margin = std::min(margin, SideDistance(p, shown[k], shown[(k + 1) % 4], shownCentre));
    }
    return margin;
}

} // namespace

QList<RuleCheck> CheckFaceRules(const QImage& photo, const FaceFeatures& face, const FacePlacement& placement,
                                QSize frame, const IdRules& rules)
{
    const FaceLimits& limits = rules.face;
    QList<RuleCheck> checks;
    const std::optional<FaceQuality> q = MeasureFaceQuality(photo, face);
    const std::optional<FacePose> pose = EstimatePose(face, photo.size());
    if (q && pose) {
        RuleCheck turned = Rule("pose", QStringLiteral("头部转动"), std::max(std::abs(pose->yaw), std::abs(pose->pitch)),
                                {}, limits.poseMax, 1);
        turned.parts = {{QStringLiteral("yaw"), pose->yaw}, {QStringLiteral("pitch"), pose->pitch}};
        checks << Rule("eyes_open", QStringLiteral("睁眼程度"), q->eyesOpen, limits.eyesOpenMin, {}, 2)
               << Rule("mouth_closed", QStringLiteral("张嘴程度"), q->mouthOpen, {}, limits.mouthOpenMax, 2)
               << turned
               << Rule("sharpness", QStringLiteral("清晰度"), q->sharpness, limits.sharpnessMin, {}, 1)
               << Rule("lighting", QStringLiteral("两颊亮度比"), q->lighting, limits.lightingMin, {}, 2)
               << Rule("exposure", QStringLiteral("面部亮度"), q->exposure, limits.exposure.min, limits.exposure.max, 1)
               << Rule("compression", QStringLiteral("压缩块效应"), q->compression, {}, limits.compressionMax, 2)
               << Rule("face_inside", QStringLiteral("面部距边缘"),
                       InsideMargin(FaceOutlinePoints(face), photo.size(), placement, frame) / PixelsPerMm,
                       limits.faceMarginMin, {}, 1);
    }
    if (placement.zoom > 0)
        checks << Rule("resolution", QStringLiteral("分辨率"), PixelsPerMm / placement.zoom, limits.resolutionMin, {},
                       1);
    if (rules.hasDigital() && frame.width() > 0) {
        const double ownPixels = QLineF(face.leftEye, face.rightEye).length();
        const double digitalPixels = ownPixels * placement.zoom * rules.digitalWidth / frame.width();
        checks << Rule("eye_distance", QStringLiteral("电子照两眼间距"), std::min(ownPixels, digitalPixels),
                       limits.eyeDistanceMin, {}, 0);
    }
    return checks;
}
