// The cutout on drawn portraits whose matte is known: PSNR of the result on
// white against the true composite (goal: 38 dB on blue, 41 dB on grey and
// white) and matte MSE overall and in the edge band (goal: under 2e-3); a
// 20 MP replacement's wall time (goal: under 1.5 s on 2 cores, run under
// taskset -c 0,1); the photos that must be refused; and, for the record, the
// matte at the working size by information-flow matting against the colour
// split the cutout uses.

#include "BackdropField.h"
#include "DrawnPortrait.h"
#include "EdgeColour.h"
#include "FullSizeMatte.h"
#include "LocalBackdrop.h"
#include "PersonCutout.h"
#include "TrimapSeeds.h"
#include "WorkingPicture.h"

#include <benchmark/benchmark.h>

#include <opencv2/alphamat.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

struct Backdrop {
    const char* name;
    cv::Vec3b bgr;
};

const Backdrop kBackdrops[] = {
    {"blue", {219, 142, 67}},
    {"grey", {150, 150, 150}},
    {"white", {238, 238, 238}},
};

cv::Mat MatOf(const QImage& image, int type)
{
    return cv::Mat(image.height(), image.width(), type, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

double Psnr(const cv::Mat& a, const cv::Mat& b) { return cv::PSNR(a, b); }

struct MatteError {
    double overall = 0, band = 0;
};

MatteError MatteMse(const cv::Mat& matte8, const cv::Mat& truth)
{
    cv::Mat matte;
    matte8.convertTo(matte, CV_32F, 1.0 / 255);
    cv::Mat squared;
    cv::pow(matte - truth, 2, squared);
    const cv::Mat band = EdgeBand(truth, std::max(2, truth.cols / 400));
    return {cv::mean(squared)[0], cv::mean(squared, band)[0]};
}

PortraitScene Scene(int backdrop, cv::Size size)
{
    PortraitScene scene;
    scene.size = size;
    scene.backdrop = kBackdrops[backdrop].bgr;
    scene.seed = 7 + backdrop;
    return scene;
}

// Arguments: backdrop, face points given (1) or not (0), photo width.
void QualityOnWhite(benchmark::State& state)
{
    const int backdrop = int(state.range(0));
    const bool withFace = state.range(1) != 0;
    const int width = int(state.range(2));
    const DrawnPortrait portrait = DrawPortrait(Scene(backdrop, {width, width * 4 / 3}));
    CutoutRequest request;
    if (withFace)
        request.face = portrait.face;
    CutoutResult result;
    for (auto _ : state)
        result = CutOutPerson(portrait.photo, request);
    if (!result.cutout) {
        state.SkipWithError(result.refusal.toStdString().c_str());
        return;
    }
    const QImage composite = CompositeOnColour(*result.cutout, Qt::white);
    const MatteError error = MatteMse(MatOf(result.cutout->matte, CV_8U), portrait.matte);
    state.SetLabel(std::string(kBackdrops[backdrop].name) + (withFace ? ", face given" : ", no face"));
    state.counters["PSNR_dB"] = Psnr(MatOf(composite, CV_8UC3), TrueComposite(portrait, {255, 255, 255}));
    state.counters["matte_MSE"] = error.overall;
    state.counters["band_MSE"] = error.band;
}
BENCHMARK(QualityOnWhite)
    ->ArgsProduct({{0, 1, 2}, {1, 0}, {1200}})
    ->Args({0, 1, 3888})
    ->Args({1, 1, 3888})
    ->Args({2, 1, 3888})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The cutout and its composite on white of a 20 MP photo (3888 x 5184).
void Replace20MP(benchmark::State& state)
{
    const DrawnPortrait portrait = DrawPortrait(Scene(0, {3888, 5184}));
    CutoutRequest request;
    request.face = portrait.face;
    for (auto _ : state) {
        const CutoutResult result = CutOutPerson(portrait.photo, request);
        benchmark::DoNotOptimize(CompositeOnColour(*result.cutout, Qt::white));
    }
}
BENCHMARK(Replace20MP)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(5);

void AssessBackdrop20MP(benchmark::State& state)
{
    const DrawnPortrait portrait = DrawPortrait(Scene(0, {3888, 5184}));
    for (auto _ : state)
        benchmark::DoNotOptimize(AssessBackdrop(portrait.photo, portrait.face));
}
BENCHMARK(AssessBackdrop20MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Photos the cutout must refuse, quickly and without a crash; the label says
// why (or that it was wrongly accepted).
void Refused(benchmark::State& state)
{
    QImage photo;
    std::optional<FacePoints> face;
    const char* what = "";
    switch (state.range(0)) {
    case 0: case 1: case 2: {
        PortraitScene scene = Scene(0, {1200, 1600});
        scene.scenery = state.range(0) == 0 ? Scenery::Room : state.range(0) == 1 ? Scenery::Flag : Scenery::Bricks;
        const DrawnPortrait portrait = DrawPortrait(scene);
        photo = portrait.photo;
        face = portrait.face;
        what = state.range(0) == 0 ? "room" : state.range(0) == 1 ? "flag" : "bricks";
        break;
    }
    case 3:
        photo = QImage(1, 100000, QImage::Format_BGR888);
        photo.fill(Qt::blue);
        what = "1 x 100000";
        break;
    default:
        photo = QImage(8660, 11547, QImage::Format_BGR888);
        photo.fill(QColor(67, 142, 219));
        what = "100 MP";
        break;
    }
    CutoutResult result;
    for (auto _ : state)
        result = CutOutPerson(photo, {face, {}, 0});
    state.SetLabel(std::string(what) + ": " + (result.cutout ? "ACCEPTED" : result.refusal.toStdString()));
}
BENCHMARK(Refused)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

// The matte at the working size of a 2 MP photo by each solver, against the
// true matte shrunk alike. Argument: backdrop; 0 colour split, 1 information
// flow, 2 information flow carried to full size by a guided filter.
void MatteSolvers(benchmark::State& state)
{
    const int backdrop = int(state.range(0)), solver = int(state.range(1));
    const DrawnPortrait portrait = DrawPortrait(Scene(backdrop, {1200, 1600}));
    const cv::Mat photo = MatOf(portrait.photo, CV_8UC3);
    const WorkingPicture working = Shrink(photo);
    const auto face = ScaledFace(portrait.face, working.scale, working.pixels.size());
    const BackdropField field = BackdropField::Fit(working.pixels, face);
    const cv::Mat smooth = field.evaluate();
    const cv::Mat fieldPixels = LocalBackdrop(working.pixels, smooth, ReachableBackdrop(working.pixels, smooth, field.noise()));
    EdgeModel model;
    model.trimap = SeedTrimap({working.pixels, fieldPixels, field.noise(), face, {}, working.scale, 0,
                               BlockDetail(photo, working.pixels)});
    model.backdrop = BackdropColour(working.pixels, fieldPixels, model.trimap);
    model.person = PersonColour(working.pixels, model.backdrop, model.trimap, field.noise());
    cv::Mat small8;
    working.pixels.convertTo(small8, CV_8UC3);
    cv::Mat truth;
    cv::resize(portrait.matte, truth, small8.size(), 0, 0, cv::INTER_AREA);
    cv::Mat matte(small8.size(), CV_8U), foreground = small8.clone();
    cv::Mat full;
    for (auto _ : state) {
        if (solver == 0) {
            SolveFullSize(small8, model, matte, foreground);
        } else {
            cv::alphamat::infoFlow(small8, model.trimap, matte);
            if (solver == 2) {
                cv::Mat up;
                cv::resize(matte, up, photo.size(), 0, 0, cv::INTER_LINEAR);
                cv::ximgproc::guidedFilter(photo, up, full, 8, 1e-4 * 255 * 255);
            }
        }
    }
    const MatteError error = solver == 2 ? MatteMse(full, portrait.matte) : MatteMse(matte, truth);
    static const char* names[] = {"colour split", "information flow", "information flow + guided filter, full size"};
    state.SetLabel(std::string(kBackdrops[backdrop].name) + ", " + names[solver]);
    state.counters["matte_MSE"] = error.overall;
    state.counters["band_MSE"] = error.band;
    state.counters["unknown_px"] = cv::countNonZero(model.trimap == kUnknown);
}
BENCHMARK(MatteSolvers)->ArgsProduct({{0, 1}, {0, 1, 2}})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
