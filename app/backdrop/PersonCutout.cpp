#include "PersonCutout.h"

#include "BackdropField.h"
#include "ClutterBesideHead.h"
#include "EdgeColour.h"
#include "FullSizeMatte.h"
#include "LocalBackdrop.h"
#include "TrimapSeeds.h"
#include "WorkingPicture.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

QColor ColourOf(cv::Vec3d bgr)
{
    const auto level = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
    return QColor(level(bgr[2]), level(bgr[1]), level(bgr[0]));
}

const QString kOutOfMemory = QStringLiteral("内存不足，无法换底色");

// The backdrop as the working picture shows it, or why it is not one.
struct SeenBackdrop {
    BackdropField field;
    cv::Mat pixels;    // the field bent into local shadows, CV_32FC3
    cv::Mat reachable; // CV_8U
    QString refusal;
};

SeenBackdrop SeeBackdrop(const cv::Mat& working, const std::optional<FacePoints>& face)
{
    SeenBackdrop seen{BackdropField::Fit(working, face), {}, {}, {}};
    seen.refusal = seen.field.refusal();
    if (!seen.refusal.isEmpty())
        return seen;
    const cv::Mat smooth = seen.field.evaluate();
    seen.reachable = ReachableBackdrop(working, smooth, seen.field.noise());
    seen.refusal = ClutterBesideHead(seen.reachable, face);
    seen.pixels = LocalBackdrop(working, smooth, seen.reachable);
    return seen;
}


BackdropAssessment Assess(const QImage& photo, const std::optional<FacePoints>& face)
{
    BackdropAssessment a;
    a.reason = UnusablePhotoSize(photo.size());
    if (!a.reason.isEmpty())
        return a;
    const QImage bgr = AsBgr(photo);
    if (bgr.isNull()) {
        a.reason = kOutOfMemory;
        return a;
    }
    const WorkingPicture working = Shrink(PixelsOf(bgr));
    const SeenBackdrop seen = SeeBackdrop(working.pixels, ScaledFace(face, working.scale, working.pixels.size()));
    a.colour = ColourOf(seen.field.mean());
    a.reason = seen.refusal;
    a.plain = a.reason.isEmpty();
    return a;
}

CutoutResult CutOut(const QImage& photo, const CutoutRequest& request)
{
    CutoutResult result;
    result.refusal = UnusablePhotoSize(photo.size());
    if (!result.refusal.isEmpty())
        return result;
    const QImage bgr = AsBgr(photo);
    Cutout cutout;
    cutout.matte = QImage(photo.size(), QImage::Format_Grayscale8);
    cutout.foreground = bgr.copy();
    if (bgr.isNull() || cutout.matte.isNull() || cutout.foreground.isNull()) {
        result.refusal = kOutOfMemory;
        return result;
    }
    const cv::Mat pixels = PixelsOf(bgr);
    const WorkingPicture working = Shrink(pixels);
    const std::optional<FacePoints> face = ScaledFace(request.face, working.scale, working.pixels.size());
    const SeenBackdrop seen = SeeBackdrop(working.pixels, face);
    result.refusal = seen.refusal;
    if (!result.refusal.isEmpty())
        return result;
    const BackdropField& field = seen.field;
    const cv::Mat& fieldPixels = seen.pixels;
    EdgeModel model;
    model.trimap = SeedTrimap({working.pixels, fieldPixels, field.noise(), face, request.strokes, working.scale,
                               request.edgeWidth, BlockDetail(pixels, working.pixels)});
    if (model.trimap.empty()) {
        result.refusal = QStringLiteral("照片里只看到背景，没有人物，无法换底色");
        return result;
    }
    model.backdrop = BackdropColour(working.pixels, fieldPixels, model.trimap);
    model.person = PersonColour(working.pixels, model.backdrop, model.trimap, field.noise());
    // Shrinking averaged the noise away; at full size it is back.
    model.noise = field.noise() * working.scale;

    cv::Mat matte(cutout.matte.height(), cutout.matte.width(), CV_8U, cutout.matte.bits(),
                  size_t(cutout.matte.bytesPerLine()));
    cv::Mat foreground = PixelsOf(cutout.foreground);
    SolveFullSize(pixels, model, matte, foreground);
    cutout.backdrop = ColourOf(field.mean());
    result.cutout = std::move(cutout);
    return result;
}

} // namespace

// What the pixel library cannot allocate (a photo near the size limit on a
// small machine) is refused like any other photo, never thrown at the caller.
BackdropAssessment AssessBackdrop(const QImage& photo, const std::optional<FacePoints>& face)
{
    try {
        return Assess(photo, face);
    } catch (const std::exception&) {
        return {false, {}, kOutOfMemory};
    }
}

CutoutResult CutOutPerson(const QImage& photo, const CutoutRequest& request)
{
    try {
        return CutOut(photo, request);
    } catch (const std::exception&) {
        return {std::nullopt, kOutOfMemory};
    }
}

QImage CompositeOnColour(const Cutout& cutout, QColor colour)
{
    if (cutout.foreground.isNull() || cutout.matte.size() != cutout.foreground.size()
        || cutout.matte.format() != QImage::Format_Grayscale8 || cutout.foreground.format() != QImage::Format_BGR888)
        return {};
    QImage out(cutout.foreground.size(), QImage::Format_BGR888);
    if (out.isNull())
        return out;
    const int c[3] = {colour.blue(), colour.green(), colour.red()};
    cv::parallel_for_(cv::Range(0, out.height()), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* f = cutout.foreground.constScanLine(y);
            const uchar* m = cutout.matte.constScanLine(y);
            uchar* o = out.scanLine(y);
            for (int x = 0; x < out.width(); ++x)
                for (int k = 0; k < 3; ++k)
                    o[3 * x + k] = uchar((f[3 * x + k] * m[x] + c[k] * (255 - m[x]) + 127) / 255);
        }
    });
    return out;
}
