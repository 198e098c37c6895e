#include "FaceFinder.h"

#include "BandedScan.h"
#include "Bitmap24.h"
#include "CrownSearch.h"
#include "FaceDetectorCache.h"
#include "LandmarkModelCache.h"

// dlib stays in this file and the model caches: its headers are heavy to compile.
#include <dlib/opencv/cv_image.h>
#include <opencv2/imgproc.hpp>

#include <QFile>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

constexpr int SearchSide = 480;       // shorter side of the reduced copy for the face
constexpr int LandmarkFaceWidth = 240; // the face's width when placing the landmarks
// Another face counts when it is more than this share of the subject's width:
// a face far behind, a poster or a badge does not.
constexpr double OtherFaceWidth = 1.0 / 3;
// Faces at least this share of the widest one compete for the subject by
// their nearness to the centre.
constexpr double SubjectWidth = 0.8;
// Skin of every tone lies in this chroma box (Chai and Ngan, 1999); a badge
// or a printed pattern the detector takes for a face mostly does not.
constexpr QPointF SkinLeast(77, 133), SkinMost(127, 173); // (Cb, Cr)
// Below this score the detector has seen a pattern on a shirt or a wall.
constexpr double LeastConfidence = 0.5;
// The detector's window is about 80 pixels: for faces down to about 40 pixels,
// and for the others beside a small subject, the search is repeated on a copy
// up to twice the photo's size whose shorter side is at most LargestSide.
constexpr double DetectorWindow = 80;
constexpr double MostUpscale = 2;
constexpr int LargestSide = FaceSearchSide;
// Each search scans on up to MostThreads threads. The look for others needs
// faces only up to about three times the window (larger ones the first search
// saw): the first NearLevels levels of the pyramid, each 6/5 of the last.
constexpr unsigned long NearLevels = 8, AllLevels = std::numeric_limits<unsigned long>::max();
constexpr int MostThreads = 4;
// The crown above the eyes as a share of the eyes-to-chin distance, for
// photos whose background hides it.
constexpr double CrownShareOfChin = 1.12;
constexpr double CrownShareLeast = 0.8;
constexpr double CrownShareMost = 1.4;

// Points of the 68-landmark scheme.
constexpr int JawFirst = 0, JawLast = 16, Chin = 8;
constexpr int LeftEyeFirst = 36, RightEyeFirst = 42, EyePoints = 6;

struct Model {
    QMutex mutex;
    QString path = QStringLiteral(FRAMEWISE_LANDMARK_MODEL);
    std::shared_ptr<const LandmarkPredictor> predictor; // held on by searches under way
};

Model& TheModel()
{
    static Model model;
    return model;
}

// The predictor, read on first use; it is only read from afterwards, so all threads share it.
std::shared_ptr<const LandmarkPredictor> Predictor()
{
    Model& model = TheModel();
    const QMutexLocker lock(&model.mutex);
    if (!model.predictor)
        model.predictor = ReadLandmarkModel(model.path);
    return model.predictor;
}

// Only read from while scanning: all threads share it.
const FaceDetector& Detector()
{
    static const FaceDetector detector = MakeFaceDetector();
    return detector;
}

// A grey copy of a region of the photo, scaled by `scale`.
cv::Mat GreyCopy(const QImage& photo, const QRect& region, double scale)
{
    const cv::Mat whole(photo.height(), photo.width(), CV_8UC3,
                        const_cast<uchar*>(photo.constBits()), std::size_t(photo.bytesPerLine()));
    const cv::Mat part = whole(cv::Rect(region.x(), region.y(), region.width(), region.height()));
    const cv::Size size(std::max(1, int(std::lround(region.width() * scale))),
                        std::max(1, int(std::lround(region.height() * scale))));
    cv::Mat reduced;
    if (scale < 0.5) {
        // A sampled copy at twice the size first, so the averaging pass stays cheap for large photos.
        cv::resize(part, reduced, cv::Size(size.width * 2, size.height * 2), 0, 0, cv::INTER_NEAREST);
        cv::resize(reduced, reduced, size, 0, 0, cv::INTER_AREA);
    } else if (scale < 1) {
        cv::resize(part, reduced, size, 0, 0, cv::INTER_AREA);
    } else if (scale > 1) {
        cv::resize(part, reduced, size, 0, 0, cv::INTER_LINEAR);
    } else {
        reduced = part;
    }
    cv::Mat grey;
    cv::cvtColor(reduced, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

struct Found {
    QRectF box; // in photo pixels
};

// No more than twice the photo and the largest copy.
double BoundedScale(QSize photo, double wanted)
{
    return std::min({wanted, MostUpscale, LargestSide / double(std::min(photo.width(), photo.height()))});
}

// The faces of a copy scaled by `scale` the detector is sure of, in photo pixels.
std::vector<Found> Faces(const std::vector<dlib::rect_detection>& detections, double scale)
{
    std::vector<Found> faces;
    for (const dlib::rect_detection& d : detections) {
        if (d.detection_confidence < LeastConfidence)
            continue;
        const dlib::rectangle& r = d.rect;
        faces.push_back({{r.left() / scale, r.top() / scale, r.width() / scale, r.height() / scale}});
    }
    return faces;
}

// The faces on a copy of the photo scaled by `scale`, in the first `levels` levels of the pyramid.
std::vector<Found> DetectFaces(const QImage& photo, double scale, unsigned long levels = AllLevels)
{
    const int threads = std::clamp(QThread::idealThreadCount(), 1, MostThreads);
    return Faces(ScanInBands(Detector(), GreyCopy(photo, photo.rect(), scale), levels, threads), scale);
}

// Adds the faces of a second search that are not already known: a face seen
// at the first scale may be missed at the larger one (a turned head).
void AddNewFaces(std::vector<Found>& faces, const std::vector<Found>& more)
{
    const std::size_t known = faces.size();
    for (const Found& f : more) {
        const bool seen = std::any_of(faces.begin(), faces.begin() + std::ptrdiff_t(known), [&](const Found& k) {
            const QRectF common = k.box.intersected(f.box);
            return common.width() * common.height() > 0.3 * std::min(k.box.width() * k.box.height(),
                                                                      f.box.width() * f.box.height());
        });
        if (!seen)
            faces.push_back(f);
    }
}

// The chroma (Cb, Cr) of the middle of a face's box.
QPointF FaceChroma(const QImage& photo, const QRectF& box)
{
    const QRect middle = QRectF(box.center() - QPointF(box.width() / 4, box.height() / 4), box.size() / 2)
                             .toRect()
                             .intersected(photo.rect());
    if (middle.isEmpty())
        return {128, 128};
    const cv::Mat bgr(photo.height(), photo.width(), CV_8UC3, const_cast<uchar*>(photo.constBits()),
                      std::size_t(photo.bytesPerLine()));
    const cv::Scalar mean = cv::mean(bgr(cv::Rect(middle.x(), middle.y(), middle.width(), middle.height())));
    const double b = mean[0], g = mean[1], r = mean[2];
    return {128 - 0.168736 * r - 0.331264 * g + 0.5 * b, 128 + 0.5 * r - 0.418688 * g - 0.081312 * b};
}

bool SkinColoured(QPointF chroma)
{
    return chroma.x() >= SkinLeast.x() && chroma.x() <= SkinMost.x() && chroma.y() >= SkinLeast.y()
        && chroma.y() <= SkinMost.y();
}

// The person the photo is of: the largest face, or of faces nearly as large
// the one nearest the centre.
double Widest(const std::vector<Found>& faces)
{
    double widest = 0;
    for (const Found& f : faces)
        widest = std::max(widest, f.box.width());
    return widest;
}

const Found& Subject(const std::vector<Found>& faces, QSize photo)
{
    const double widest = Widest(faces);
    const QPointF centre(photo.width() / 2.0, photo.height() / 2.0);
    const auto offCentre = [&](const Found& f) {
        const QPointF d = f.box.center() - centre;
        return std::hypot(d.x(), d.y());
    };
    const Found* subject = nullptr;
    for (const Found& f : faces)
        if (f.box.width() >= SubjectWidth * widest && (!subject || offCentre(f) < offCentre(*subject)))
            subject = &f;
    return *subject;
}

// The 68 landmarks of the face in `box`, placed on a copy where the face is
// about LandmarkFaceWidth wide, in photo pixels.
std::vector<QPointF> Landmarks(const QImage& photo, const QRectF& box)
{
    const QRect around = box.adjusted(-box.width() / 2, -box.height() / 2, box.width() / 2, box.height() / 2)
                             .toAlignedRect()
                             .intersected(photo.rect());
    const double scale = std::min(1.0, LandmarkFaceWidth / box.width());
    const cv::Mat grey = GreyCopy(photo, around, scale);
    const dlib::cv_image<unsigned char> image(grey);
    const auto toCopy = [&](double v, double origin) { return (v - origin) * scale; };
    const dlib::rectangle inCopy(std::lround(toCopy(box.left(), around.x())), std::lround(toCopy(box.top(), around.y())),
                                 std::lround(toCopy(box.right(), around.x())) - 1,
                                 std::lround(toCopy(box.bottom(), around.y())) - 1);
    const dlib::full_object_detection shape = (*Predictor())(image, inCopy);
    std::vector<QPointF> points;
    for (unsigned long k = 0; k < shape.num_parts(); ++k)
        // Pixel centres: a copy's pixel k covers photo pixels k/scale to (k+1)/scale.
        points.emplace_back(around.x() + (shape.part(k).x() + 0.5) / scale - 0.5,
                            around.y() + (shape.part(k).y() + 0.5) / scale - 0.5);
    return points;
}

QPointF Mean(const std::vector<QPointF>& points, int first, int count)
{
    QPointF sum;
    for (int k = first; k < first + count; ++k)
        sum += points[std::size_t(k)];
    return sum / count;
}

double Dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

void Measure(const QImage& photo, const std::vector<QPointF>& points, FaceFeatures& face)
{
    face.leftEye = Mean(points, LeftEyeFirst, EyePoints);
    face.rightEye = Mean(points, RightEyeFirst, EyePoints);
    face.eyesFound = true;
    const QPointF line = face.rightEye - face.leftEye;
    const QPointF across = line / std::max(1e-9, std::hypot(line.x(), line.y()));
    const QPointF down(-across.y(), across.x());
    face.chinBelowEyes = Dot(points[Chin] - face.eyeMid(), down);
    for (int k = JawFirst; k <= JawLast; ++k)
        face.chinBelowEyes = std::max(face.chinBelowEyes, Dot(points[std::size_t(k)] - face.eyeMid(), down));
    // The widest of the jaw's pairs from the ears to the cheeks.
    for (int k = JawFirst; k < 4; ++k)
        face.faceWidth = std::max(face.faceWidth, Dot(points[std::size_t(JawLast - k)] - points[std::size_t(k)], across));
    face.landmarks = QList<QPointF>(points.begin(), points.end());
    MeasureCrown(photo, face);
}

} // namespace

void MeasureCrown(const QImage& photo, FaceFeatures& face)
{
    std::optional<double> crown = FindCrownAboveEyes(photo, face);
    // Beyond what heads measure, the search stopped at a hat, a collar or a shadow.
    if (crown && (*crown < CrownShareLeast * face.chinBelowEyes || *crown > CrownShareMost * face.chinBelowEyes))
        crown.reset();
    face.crownFound = crown.has_value();
    face.crownAboveEyes = crown.value_or(CrownShareOfChin * face.chinBelowEyes);
}

void LoadLandmarkModel() { (void)Predictor(); }

void SetLandmarkModelPath(const QString& path)
{
    Model& model = TheModel();
    const QMutexLocker lock(&model.mutex);
    if (path != model.path)
        model.predictor.reset();
    model.path = path;
}

QString LandmarkModelPath()
{
    Model& model = TheModel();
    const QMutexLocker lock(&model.mutex);
    return model.path;
}

FaceSearch FindFace(const QImage& picture)
{
    FaceSearch search;
    if (picture.isNull())
        return search;
    const QImage photo = picture.format() == Bitmap24Format ? picture : Bitmap24Copy(picture);
    const double scale = std::min(1.0, SearchSide / double(std::min(photo.width(), photo.height())));
    std::vector<Found> faces = DetectFaces(photo, scale);
    // A face smaller than the detector's window at that scale (a half-length
    // portrait, a small photo): once more at twice the size.
    if (faces.empty())
        faces = DetectFaces(photo, BoundedScale(photo.size(), 2 * scale));
    if (faces.empty())
        return search;
    // Another person a third of the subject's width may have been too small to see.
    const double widest = Widest(faces);
    const double seeOthers = BoundedScale(photo.size(), 3 * DetectorWindow / widest);
    if (seeOthers > 1.2 * scale)
        AddNewFaces(faces, DetectFaces(photo, seeOthers, NearLevels));
    const Found& subject = Subject(faces, photo.size());
    // Where the subject's own face is not skin coloured (a grey photo, odd
    // light), colour tells nothing about the others.
    const bool colourTells = SkinColoured(FaceChroma(photo, subject.box));
    const auto others = std::count_if(faces.begin(), faces.end(), [&](const Found& f) {
        return &f != &subject && f.box.width() > OtherFaceWidth * subject.box.width()
            && (!colourTells || SkinColoured(FaceChroma(photo, f.box)));
    });
    search.count = others > 0 ? FaceCount::Several : FaceCount::One;
    search.face.box = subject.box;
    Measure(photo, Landmarks(photo, subject.box), search.face);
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
