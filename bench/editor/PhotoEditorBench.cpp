// The photo editor's two costly moments: a slider step of the adjustment
// dialog on the largest picture the editing area shows, and confirming an edit
// of a 20-megapixel photo (every pass on its own, then the whole confirm).

#include "AdjustDialogModel.h"
#include "ApplyStateGroup.h"
#include "Bitmap24.h"
#include "EditorPainting.h"
#include "FreeRotation.h"
#include "Greyscale.h"
#include "ImageControl.h"
#include "PhotoEdit.h"
#include "PixelPasses.h"
#include "ResamplingChoice.h"
#include "Resize.h"
#include "ZoomBound.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

QImage Photo(int width, int height)
{
    QImage photo = NewBitmap24(width, height);
    for (int y = 0; y < height; ++y) {
        uchar* row = photo.scanLine(y);
        for (int x = 0; x < 3 * width; ++x)
            row[x] = uchar((x * 7 + y * 3) & 0xFF);
    }
    return photo;
}

// A 25 x 35 mm frame shown at full scale, the photo filling the whole area.
struct Editor {
    Editor()
    {
        TIDType type;
        type.Width = 25;
        type.Height = 35;
        type.HorizontalLimitLines = {3.5, 14, 28};
        type.VerticalLimitLines = {12.5};
        edit.begin({type, QStringLiteral("portrait"), {0, 0}, 1.0}, 1.0);
        edit.setEditorBmp(Photo(EditingArea.width(), EditingArea.height()));
        area.width = EditingArea.width();
        area.height = EditingArea.height();
    }
    PhotoEdit edit;
    ImageControl area;
};

void SliderStep(benchmark::State& state, AdjustKind kind, int position)
{
    Editor editor;
    const QImage base = editor.edit.displayBmp();
    AdjustDialogModel dialog;
    dialog.open(kind, {300, -180, 10});
    for (auto _ : state) {
        editor.edit.showPreview(dialog.preview(base));
        RedrawEditor(editor.area, editor.edit, {}, true);
        benchmark::DoNotOptimize(editor.area.picture.constBits());
        // Back and forth, so every step previews.
        dialog.slideTo(dialog.position() == position ? position - 1 : position);
    }
}
BENCHMARK_CAPTURE(SliderStep, Contrast, AdjustKind::Contrast, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStep, Brightness, AdjustKind::Brightness, 30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStep, Colour, AdjustKind::Colour, 30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStep, Zoom, AdjustKind::Zoom, 150)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStep, Rotation, AdjustKind::Rotation, 30)->Unit(benchmark::kMillisecond);

// 3648 x 5472, the camera's 20 megapixels.
const QImage& Source()
{
    static const QImage source = Photo(3648, 5472);
    return source;
}

template <typename Pass>
void ConfirmPass(benchmark::State& state, Pass pass)
{
    for (auto _ : state) {
        state.PauseTiming();
        QImage picture = Bitmap24Copy(Source());
        picture.bits(); // the copy is made here, not in the pass
        state.ResumeTiming();
        pass(picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK_CAPTURE(ConfirmPass, Contrast, [](QImage& p) { AdjustContrast(p, 5); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ConfirmPass, Brightness, [](QImage& p) { AdjustBrightness(p, 10); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ConfirmPass, Zoom, [](QImage& p) { ScaleBitmap(p, 1.2); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ConfirmPass, Greyscale, [](QImage& p) { MakeGreyscale(p); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ConfirmPass, Channel, [](QImage& p) { AdjustChannel(p, RedChannel, 15); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ConfirmPass, Rotation10, [](QImage& p) { p = RotateBitmap(p, Qt::white, 10); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// An edit of the source in a 35 x 45 mm frame, begun at photoZoom, with every
// adjustment recorded (the zoom one of 120 %).
void BeginFullEdit(PhotoEdit& edit, double photoZoom)
{
    TIDType type;
    type.Width = 35;
    type.Height = 45;
    edit.begin({type, QStringLiteral("portrait"), {0, 0}, photoZoom, Source().size()}, 1.0);
    QImage editorBmp = Bitmap24Copy(Source());
    ScaleBitmap(editorBmp, edit.frame().ratio);
    edit.setEditorBmp(editorBmp);
    for (const Adjustment& change :
         {Adjustment{AdjustKind::Contrast, 5}, {AdjustKind::Brightness, 10}, {AdjustKind::Zoom, 120},
          {AdjustKind::BlackWhite}, {AdjustKind::Colour, 0, 15, -5, 10}, {AdjustKind::Rotation, 10}})
        edit.commit(change);
}

// The whole confirm: every adjustment on the source, then the cut-out; the
// second argument is the resampling.
void Confirm(benchmark::State& state)
{
    const ScopedResampling chosen(Resampling(state.range(1)));
    PhotoEdit edit;
    BeginFullEdit(edit, state.range(0) / 100.0);
    for (auto _ : state) {
        const QImage result = edit.crop(edit.adjust(Source()));
        benchmark::DoNotOptimize(result.constBits());
    }
}
// The slot's own scale (a 35 x 45 mm frame takes a 20-megapixel photo at about
// 0.1), and the photo at full size.
BENCHMARK(Confirm)
    ->ArgsProduct({{10, 100}, {int(Resampling::Nearest), int(Resampling::Quality)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The most an edit renders under the zoom bound: the source zoomed to
// MaxRenderedPixels. Confirming renders it at full size; every recorded step
// renders it at the display scale.
void ConfirmAtTheZoomBound(benchmark::State& state)
{
    PhotoEdit edit;
    BeginFullEdit(edit, MaxZoomFactor(Source().size()) / 1.2);
    for (auto _ : state) {
        const QImage result = edit.crop(edit.adjust(Source()));
        benchmark::DoNotOptimize(result.constBits());
    }
}
BENCHMARK(ConfirmAtTheZoomBound)->Unit(benchmark::kMillisecond)->UseRealTime();

void StepAtTheZoomBound(benchmark::State& state)
{
    PhotoEdit edit;
    BeginFullEdit(edit, MaxZoomFactor(Source().size()) / 1.2);
    for (auto _ : state) {
        edit.render();
        benchmark::DoNotOptimize(edit.displayBmp().constBits());
    }
}
BENCHMARK(StepAtTheZoomBound)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
