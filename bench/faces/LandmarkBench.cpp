// The landmarks' accuracy in millimetres on a 35 x 45 mm photo, against
// hand-measured eyes, chin and crown of a real photograph and of copies moved,
// scaled and turned by known amounts (goal: eyes and chin under 0.5 mm, crown
// under 1 mm); the check of an eight-slot template against its rules (goal:
// under 0.5 s).

#include "Bitmap24.h"
#include "FaceFinder.h"
#include "FaceFit.h"
#include "FacePlacement.h"
#include "FaceRules.h"
#include "FreeRotation.h"
#include "RealPortrait.h"
#include "Resize.h"
#include "SlotCheck.h"

#include <benchmark/benchmark.h>

#include <QPainter>

#include <cmath>
#include <functional>
#include <vector>

namespace {

struct Copy {
    const char* name;
    QImage photo;
    std::function<QPointF(QPointF)> truth;
    double scale;
};

QPointF Scaled(QPointF p, double factor)
{
    return (p + QPointF(0.5, 0.5)) * factor - QPointF(0.5, 0.5);
}

std::vector<Copy> Copies()
{
    QImage portrait = RealPortrait();
    const QColor backdrop(192, 184, 180);
    QImage moved = NewBitmap24(760, 700, backdrop);
    QPainter(&moved).drawImage(210, 150, portrait);
    QImage big = portrait;
    ScaleBitmap(big, 2.5);
    QImage mid = portrait;
    ScaleBitmap(mid, 1.7);
    const QSize midSize = mid.size();
    std::vector<Copy> copies = {
        {"as taken", portrait, [](QPointF p) { return p; }, 1},
        {"moved 210,150", moved, [](QPointF p) { return p + QPointF(210, 150); }, 1},
        {"scaled 2.5", big, [](QPointF p) { return Scaled(p, 2.5); }, 2.5},
        {"turned 12", RotateBitmap(portrait, backdrop, 12),
         [](QPointF p) { return RenderedPoint(p, QSize(512, 512), 1, 12); }, 1},
        {"turned -7", RotateBitmap(portrait, backdrop, -7),
         [](QPointF p) { return RenderedPoint(p, QSize(512, 512), 1, -7); }, 1},
        {"scaled 1.7, turned 8", RotateBitmap(mid, backdrop, 8),
         [midSize](QPointF p) { return RenderedPoint(Scaled(p, 1.7), midSize, 1, 8); }, 1.7},
    };
    return copies;
}

double Along(QPointF v, QPointF axis)
{
    return (v.x() * axis.x() + v.y() * axis.y()) / std::hypot(axis.x(), axis.y());
}

void LandmarkErrorInMillimetres(benchmark::State& state)
{
    const std::vector<Copy> copies = Copies();
    const Copy& copy = copies[std::size_t(state.range(0))];
    state.SetLabel(copy.name);
    FaceSearch search = FindFace(copy.photo); // the landmark model is read once per process
    for (auto _ : state)
        search = FindFace(copy.photo);
    if (search.count != FaceCount::One) {
        state.SkipWithError("no single face found");
        return;
    }
    const FaceFeatures& face = search.face;
    const double mm = PortraitMmPerPixel / copy.scale;
    const auto error = [&](QPointF found, QPointF measured) {
        const QPointF d = found - copy.truth(measured);
        return std::hypot(d.x(), d.y()) * mm;
    };
    const QPointF eyes = copy.truth((PortraitLeftEye + PortraitRightEye) / 2);
    const QPointF down = copy.truth(PortraitChin) - eyes;
    state.counters["left_eye_mm"] = error(face.leftEye, PortraitLeftEye);
    state.counters["right_eye_mm"] = error(face.rightEye, PortraitRightEye);
    state.counters["chin_mm"] = std::abs(face.chinBelowEyes - Along(down, down)) * mm;
    state.counters["crown_mm"] = std::abs(face.crownAboveEyes + Along(copy.truth(PortraitCrown) - eyes, down)) * mm;
    state.counters["crown_seen"] = face.crownFound;
}
BENCHMARK(LandmarkErrorInMillimetres)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

// Eight framed 35 x 45 mm cells from one 20-megapixel portrait, checked against
// rules as a fill without face placement does: the face is found on the photo
// once (the first iteration), then measured in each frame.
void CheckOfEightSlots(benchmark::State& state)
{
    QImage face = RealPortrait();
    ResizeBitmap(face, 3648, 3648);
    QImage photo = NewBitmap24(3648, 5472, QColor(192, 184, 180));
    QPainter(&photo).drawImage(0, 1824, face);
    TIDType type{QStringLiteral("二寸"), {}, 35, 45, 3, 1, {4, 17.5, 34}, {17.5}};
    type.Rules.headHeight = {28, 33};
    type.Rules.eyeLine = {20, std::nullopt};
    type.Rules.maxTilt = 8;
    type.Rules.background = Backdrop::Light;
    const FittedPicture fitted = FitFaceIntoFrame(photo, type, QStringLiteral("portrait")).picture; // reads the model
    std::vector<SlotState> cells(8);
    for (SlotState& slot : cells) {
        slot.SourceBmp = photo;
        slot.PhotoZoom = fitted.scale;
        slot.PhotoOffset = fitted.offset;
        slot.CroppedBmp = fitted.bitmap.copy();
        slot.IdType = type;
        slot.Filled = true;
    }
    for (auto _ : state)
        for (SlotState& slot : cells)
            CheckSlot(slot);
    if (cells.front().Mark == SlotMark::None || cells.front().Mark == SlotMark::NoFace)
        state.SkipWithError("the cells were not checked");
}
BENCHMARK(CheckOfEightSlots)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The face's own rules (landmark ratios, pose, sharpness, lighting, exposure,
// block grid) on a 20-megapixel photo whose face is found: their share of one check.
void FaceRulesOn20Megapixels(benchmark::State& state)
{
    QImage photo = RealPortrait();
    ResizeBitmap(photo, 3648, 3648);
    const FaceSearch search = FindFace(photo);
    if (search.count != FaceCount::One) {
        state.SkipWithError("no face");
        return;
    }
    const IdRules rules;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckFaceRules(photo, search.face, {0.1, 0, {}}, {427, 549}, rules));
}
BENCHMARK(FaceRulesOn20Megapixels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
