#include "TrimapSeeds.h"

#include "FieldMaths.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

cv::Point ToPoint(QPointF p) { return cv::Point(int(std::lround(p.x())), int(std::lround(p.y()))); }

// The inside of the face, drawn small enough to lie within any head.
void DrawFacePrior(cv::Mat& mask, const FacePoints& face)
{
    const QPointF eyes = (face.leftEye + face.rightEye) / 2;
    const double eyeGap = std::hypot(face.rightEye.x() - face.leftEye.x(), face.rightEye.y() - face.leftEye.y());
    const double faceHeight = face.chin.y() - eyes.y();
    if (eyeGap < 2 || faceHeight < 2)
        return;
    // From just above the eyes (hair may begin soon above them) to the chin.
    const QPointF centre = eyes + (face.chin - eyes) * 0.45;
    cv::ellipse(mask, ToPoint(centre), cv::Size(int(0.7 * eyeGap), int(0.55 * faceHeight)), 0, 0, 360, 255, -1);
    if (face.jaw.size() >= 3) {
        std::vector<cv::Point> hull;
        for (const QPointF& p : face.jaw)
            hull.push_back(ToPoint(centre + (p - centre) * 0.85));
        hull.push_back(ToPoint(centre + (eyes - centre) * 1.2));
        std::vector<cv::Point> convex;
        cv::convexHull(hull, convex);
        cv::fillConvexPoly(mask, convex, 255);
    }
}

// The neck and chest below the face, drawn as narrow as a slim person's.
void DrawChestPrior(cv::Mat& mask, const FacePoints& face)
{
    const QPointF eyes = (face.leftEye + face.rightEye) / 2;
    const double eyeGap = std::hypot(face.rightEye.x() - face.leftEye.x(), face.rightEye.y() - face.leftEye.y());
    const double faceHeight = face.chin.y() - eyes.y();
    if (eyeGap < 2 || faceHeight < 2)
        return;
    const double chinX = face.chin.x();
    const double chinY = face.chin.y();
    const std::vector<cv::Point> chest = {
        ToPoint({chinX - 0.45 * eyeGap, chinY - 0.2 * faceHeight}),
        ToPoint({chinX + 0.45 * eyeGap, chinY - 0.2 * faceHeight}),
        ToPoint({chinX + 0.45 * eyeGap, chinY + 0.9 * faceHeight}),
        ToPoint({chinX + 1.2 * eyeGap, chinY + 1.6 * faceHeight}),
        ToPoint({chinX + 1.2 * eyeGap, double(mask.rows)}),
        ToPoint({chinX - 1.2 * eyeGap, double(mask.rows)}),
        ToPoint({chinX - 1.2 * eyeGap, chinY + 1.6 * faceHeight}),
        ToPoint({chinX - 0.45 * eyeGap, chinY + 0.9 * faceHeight}),
    };
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{chest}, 255);
}

void DrawStrokes(cv::Mat& mask, const QList<MatteStroke>& strokes, StrokeKind kind, double scale)
{
    for (const MatteStroke& stroke : strokes) {
        if (stroke.kind != kind || !std::isfinite(stroke.width))
            continue;
        const int thickness = std::clamp(int(std::lround(std::clamp(stroke.width / scale, 1.0, 1000.0))), 1, 1000);
        // Points beyond the picture are held at its far side, so a stroke
        // that leaves it still covers what it crossed.
        const double reach = 2.0 * std::max(mask.cols, mask.rows);
        std::vector<cv::Point> line;
        for (const QPointF& p : stroke.points)
            if (std::isfinite(p.x()) && std::isfinite(p.y()))
                line.push_back(ToPoint({std::clamp(p.x() / scale, -reach, reach), std::clamp(p.y() / scale, -reach, reach)}));
        if (line.empty())
            continue;
        if (line.size() == 1)
            cv::circle(mask, line[0], std::max(1, thickness / 2), 255, -1);
        else
            cv::polylines(mask, line, false, 255, thickness);
    }
}

// Drops specks too small to be part of a person, then fills the holes that
// the backdrop around the person (top and sides) cannot reach and that are too large to be
// gaps between hair strands (clothes near the backdrop's colour, a shirt's
// shadowed fold).
cv::Mat WholePerson(const cv::Mat& person, const cv::Mat& kept, cv::Mat& enclosed)
{
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(person, labels, stats, centroids, 8, CV_32S);
    const int smallest = std::max(4, int(person.total() / 2000));
    cv::Mat whole = cv::Mat::zeros(person.size(), CV_8U);
    for (int label = 1; label < count; ++label)
        if (stats.at<int>(label, cv::CC_STAT_AREA) >= smallest)
            whole.setTo(255, labels == label);
    whole.setTo(255, kept);

    cv::Mat outside;
    cv::bitwise_not(whole, outside);
    const int regions = cv::connectedComponentsWithStats(outside, labels, stats, centroids, 4, CV_32S);
    const int smallestHole = std::max(16, int(person.total() / 1000));
    std::vector<bool> filled(regions, false);
    for (int label = 1; label < regions; ++label)
        filled[label] = stats.at<int>(label, cv::CC_STAT_AREA) >= smallestHole;
    const auto open = [&](int y, int x) { filled[labels.at<int>(y, x)] = false; };
    // The bottom edge cuts through the body: a patch reaching only it is
    // enclosed by the person (a white shirt's front on a white backdrop).
    for (int x = 0; x < labels.cols; ++x)
        open(0, x);
    for (int y = 0; y < labels.rows; ++y) {
        open(y, 0);
        open(y, labels.cols - 1);
    }
    enclosed = cv::Mat::zeros(person.size(), CV_8U);
    for (int y = 0; y < labels.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        uchar* e = enclosed.ptr<uchar>(y);
        for (int x = 0; x < labels.cols; ++x)
            if (filled[l[x]])
                e[x] = 255;
    }
    whole |= enclosed;
    return whole;
}

// Hair too fine to show at the working size: what differs from the backdrop
// faintly or only within a working pixel, and reaches the person through more
// of the same.
cv::Mat FineHair(const cv::Mat& whole, const cv::Mat& distance, double faint, const cv::Mat& detail)
{
    cv::Mat hairy = distance > faint;
    if (!detail.empty()) {
        // The detail a plain backdrop shows is its noise; hair stands well above it.
        std::vector<float> plain;
        for (int y = 0; y < detail.rows; y += 2)
            for (int x = 0; x < detail.cols; x += 2)
                if (distance.at<float>(y, x) <= faint && !whole.at<uchar>(y, x))
                    plain.push_back(detail.at<float>(y, x));
        if (!plain.empty()) {
            auto middle = plain.begin() + plain.size() / 2;
            std::nth_element(plain.begin(), middle, plain.end());
            hairy |= detail > std::max(3.0 * *middle, 10.0);
        }
    }
    cv::Mat labels;
    const int count = cv::connectedComponents(hairy | whole, labels, 8, CV_32S);
    std::vector<bool> touches(count, false);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (whole.at<uchar>(y, x))
                touches[labels.at<int>(y, x)] = true;
    cv::Mat hair = cv::Mat::zeros(whole.size(), CV_8U);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (touches[labels.at<int>(y, x)] && !whole.at<uchar>(y, x))
                hair.at<uchar>(y, x) = 255;
    return hair;
}

cv::Mat Disc(int radius)
{
    return cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * radius + 1, 2 * radius + 1));
}

} // namespace

cv::Mat SeedTrimap(const TrimapRequest& request)
{
    const cv::Mat distance = DistanceFromField(request.working, request.field);
    const double strong = std::max(5 * request.noise, 24.0);
    const double faint = std::max(2.5 * request.noise, 6.0);
    const cv::Size size = request.working.size();

    cv::Mat kept = cv::Mat::zeros(size, CV_8U), removed = cv::Mat::zeros(size, CV_8U);
    // The face and the chest below it are the person even where the clothes
    // have the backdrop's colour.
    cv::Mat faceOnly = cv::Mat::zeros(size, CV_8U);
    if (request.face) {
        DrawFacePrior(faceOnly, *request.face);
        kept |= faceOnly;
        DrawChestPrior(kept, *request.face);
    }
    cv::Mat prior = kept.clone();
    DrawStrokes(kept, request.strokes, StrokeKind::Keep, request.scale);
    DrawStrokes(removed, request.strokes, StrokeKind::Remove, request.scale);

    cv::Mat person = distance > strong;
    person.setTo(0, removed);
    cv::Mat enclosed;
    cv::Mat whole = WholePerson(person, kept, enclosed);
    whole.setTo(0, removed);
    if (cv::countNonZero(whole) < std::max<double>(4, 0.005 * whole.total()))
        return {};

    // The band is at least a few photo pixels wide at the edge (a soft focus)
    // and reaches further wherever something faint (hair) lies beside the person.
    const double edge = request.edgeWidth > 0 && std::isfinite(request.edgeWidth) ? request.edgeWidth / 2
                                                                                  : std::max(6.0, 1.5 * request.scale);
    // No wider than an eighth of the picture: beyond, the band is all of it.
    const double widest = std::max(2, std::min(size.width, size.height) / 8);
    const int band = int(std::ceil(std::clamp(edge / request.scale, 2.0, widest)));
    cv::Mat sure, near, reach;
    cv::erode(whole, sure, Disc(band));
    // Semi-transparent hair differs clearly from the backdrop too, but not as
    // much as the opaque person beside it: sure is only what lies nearly as far
    // from the backdrop as the farthest pixel nearby.
    cv::Mat farthest;
    cv::dilate(distance, farthest, Disc(3 * band));
    sure &= distance > 0.65 * farthest;
    cv::morphologyEx(sure, sure, cv::MORPH_OPEN, Disc(1));
    // A thin line between sure parts, far from any pixel of the backdrop's
    // colour, is the person however its colours mix there (hair against the
    // brow); a broad unsure patch is not (dense hair).
    cv::Mat depth, closed;
    cv::distanceTransform(~(distance < faint), depth, cv::DIST_L2, 3);
    cv::morphologyEx(sure, closed, cv::MORPH_CLOSE, Disc(2 * band));
    sure |= closed & (depth > 3 * band) & whole;
    cv::Mat priorInside;
    cv::erode(prior, priorInside, Disc(1));
    priorInside &= whole;
    if (cv::countNonZero(priorInside) > 0) {
        // Skin is close to a grey or white backdrop, hair far from it: skin
        // beside hair is still sure where it has the face's colour.
        const cv::Scalar skin = cv::mean(request.working, priorInside & faceOnly);
        cv::Mat fromSkin = DistanceFromField(request.working, cv::Mat(size, CV_32FC3, skin));
        cv::Mat inside;
        cv::erode(whole, inside, Disc(band));
        sure |= (fromSkin < std::max(24.0, 4 * request.noise)) & inside;
    }
    // What the person encloses is the person, whatever its colour.
    cv::dilate(enclosed, enclosed, Disc(1));
    sure |= enclosed & whole;
    cv::dilate(whole, near, Disc(band));
    cv::dilate(whole, reach, Disc(4 * band));
    cv::Mat faintNearby = (distance > faint) & reach;
    cv::Mat fineHair;
    cv::dilate(FineHair(whole, distance, faint, request.detail), fineHair, Disc(1));
    faintNearby |= fineHair;

    cv::Mat trimap(size, CV_8U, cv::Scalar(kSureBackdrop));
    trimap.setTo(kUnknown, near | faintNearby);
    trimap.setTo(kSurePerson, sure | priorInside);
    DrawStrokes(trimap, request.strokes, StrokeKind::Keep, request.scale);
    trimap.setTo(kSureBackdrop, removed);
    return trimap;
}
