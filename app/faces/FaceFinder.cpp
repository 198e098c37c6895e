#include "FaceFinder.h"

#include "Bitmap24.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

constexpr int SearchSide = 480;      // longest side of the reduced copy for the face
constexpr int EyeSearchWidth = 240;  // the face's width when looking for the eyes
// Another face counts when the detector is at least this share as sure of it
// (the number of overlapping hits) and it is at least this share as wide: a
// collar or a poster in the background, or a face far behind, does not count.
constexpr double OtherFaceHits = 1.0 / 3;
constexpr double OtherFaceWidth = 0.5;

// Where eyes, chin and crown sit relative to the detector's box, measured on
// frontal portraits; used where the eyes are not found and for chin and crown.
constexpr double EyeLineInBox = 0.38;
constexpr double EyeSpacingInBox = 0.45;
constexpr double ChinBelowEyesInBox = 0.76;
constexpr double CrownAboveEyesInBox = 0.85;

struct Detectors {
    cv::CascadeClassifier face;
    cv::CascadeClassifier eye;
};

Detectors& LoadedDetectors()
{
    static Detectors detectors = [] {
        Detectors loaded;
        const std::string folder = FRAMEWISE_CASCADE_DIR;
        for (const auto& [cascade, name] :
             {std::pair{&loaded.face, "/haarcascade_frontalface_default.xml"},
              std::pair{&loaded.eye, "/haarcascade_eye.xml"}})
            if (!cascade->load(folder + name))
                throw std::runtime_error("无法读取人脸检测模型：" + folder + name);
        return loaded;
    }();
    return detectors;
}

// A grey copy of a region of the photo, scaled by `scale` and evened out.
cv::Mat GreyCopy(const QImage& photo, const QRect& region, double scale)
{
    const cv::Mat whole(photo.height(), photo.width(), CV_8UC3,
                        const_cast<uchar*>(photo.constBits()), std::size_t(photo.bytesPerLine()));
    const cv::Mat part = whole(cv::Rect(region.x(), region.y(), region.width(), region.height()));
    const cv::Size size(std::max(1, int(region.width() * scale)),
                        std::max(1, int(region.height() * scale)));
    cv::Mat reduced;
    // A sampled copy at twice the size first, so the averaging pass stays cheap for large photos.
    const cv::Size sampled(std::min(part.cols, size.width * 2), std::min(part.rows, size.height * 2));
    cv::resize(part, reduced, sampled, 0, 0, cv::INTER_NEAREST);
    cv::resize(reduced, reduced, size, 0, 0, cv::INTER_AREA);
    cv::Mat grey;
    cv::cvtColor(reduced, grey, cv::COLOR_BGR2GRAY);
    cv::equalizeHist(grey, grey);
    return grey;
}

QRectF PhotoRect(const cv::Rect& r, double scale, QPointF origin = {})
{
    return {origin.x() + r.x / scale, origin.y() + r.y / scale, r.width / scale, r.height / scale};
}

// The two eyes in the upper part of the face box, one in each half; false when
// they are not both found in a plausible place.
bool FindEyes(const QImage& photo, FaceFeatures& face)
{
    const QRect band = QRectF(face.box.x(), face.box.y() + 0.15 * face.box.height(),
                              face.box.width(), 0.45 * face.box.height())
                           .toAlignedRect()
                           .intersected(photo.rect());
    if (band.width() < 8 || band.height() < 8)
        return false;
    const double scale = std::min(1.0, EyeSearchWidth / double(band.width()));
    std::vector<cv::Rect> found;
    const int smallest = std::max(8, int(band.width() * scale / 10));
    LoadedDetectors().eye.detectMultiScale(GreyCopy(photo, band, scale), found, 1.1, 3, 0,
                                           cv::Size(smallest, smallest));
    const double middle = face.box.center().x();
    std::optional<QRectF> left, right;
    for (const cv::Rect& r : found) {
        const QRectF eye = PhotoRect(r, scale, band.topLeft());
        if (eye.width() > 0.4 * face.box.width())
            continue;
        std::optional<QRectF>& side = eye.center().x() < middle ? left : right;
        if (!side || eye.width() > side->width())
            side = eye;
    }
    if (!left || !right)
        return false;
    const QPointF line = right->center() - left->center();
    const double spacing = std::hypot(line.x(), line.y());
    if (spacing < 0.25 * face.box.width() || spacing > 0.65 * face.box.width()
        || std::abs(line.y()) > 0.5 * std::abs(line.x()))
        return false;
    face.leftEye = left->center();
    face.rightEye = right->center();
    return true;
}

} // namespace

FaceSearch FindFace(const QImage& picture)
{
    FaceSearch search;
    if (picture.isNull())
        return search;
    const QImage photo = picture.format() == Bitmap24Format ? picture : Bitmap24Copy(picture);
    const double scale = std::min(1.0, SearchSide / double(std::max(photo.width(), photo.height())));
    const cv::Mat grey = GreyCopy(photo, photo.rect(), scale);
    const int smallest = std::max(24, std::min(grey.cols, grey.rows) / 8);
    std::vector<cv::Rect> faces;
    std::vector<int> hits;
    LoadedDetectors().face.detectMultiScale(grey, faces, hits, 1.1, 5, 0, cv::Size(smallest, smallest));
    if (faces.empty())
        return search;
    const auto surest = std::size_t(std::max_element(hits.begin(), hits.end()) - hits.begin());
    std::size_t counted = 0;
    for (std::size_t k = 0; k < faces.size(); ++k)
        if (hits[k] >= OtherFaceHits * hits[surest] && faces[k].width >= OtherFaceWidth * faces[surest].width)
            ++counted;
    search.count = counted > 1 ? FaceCount::Several : FaceCount::One;

    FaceFeatures& face = search.face;
    face.box = PhotoRect(faces[surest], scale);
    face.eyesFound = FindEyes(photo, face);
    const double h = face.box.height();
    if (!face.eyesFound) {
        const double eyeY = face.box.y() + EyeLineInBox * h;
        const double half = EyeSpacingInBox * face.box.width() / 2;
        face.leftEye = {face.box.center().x() - half, eyeY};
        face.rightEye = {face.box.center().x() + half, eyeY};
    }
    face.chinBelowEyes = ChinBelowEyesInBox * h;
    face.crownAboveEyes = CrownAboveEyesInBox * h;
    return search;
}

QString FaceNotice(FaceCount count)
{
    switch (count) {
    case FaceCount::None:
        return QStringLiteral("未检测到人脸");
    case FaceCount::Several:
        return QStringLiteral("检测到多张人脸");
    case FaceCount::One:
        break;
    }
    return {};
}
