// The 换底色 dialog's waits on a 20-megapixel studio portrait: its opening, a
// new colour shown in the dialog and the editor (its matte already solved), and
// a brush stroke's new matte from the release to the picture that shows it.

#include "Bitmap24.h"
#include "EditorPainting.h"
#include "ImageControl.h"
#include "PhotoEdit.h"
#include "Resize.h"
#include "SamplePortrait.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>

namespace {

// 3648 x 5472, the camera's 20 megapixels, on the studio's blue.
const QImage& Source()
{
    static const QImage source = Bitmap24Copy(
        RenderPortrait({3648, 5472}, {{67, 142, 219}, {226, 188, 160}, {30, 26, 24}, {40, 48, 66}}));
    return source;
}

// The dialog's picture box, as the window fits the photo into it.
constexpr QSize DialogPicture{306, 460};

// An edit of the source in a 35 x 45 mm frame, the photo at the editor's
// display scale as the slot prepares it, its white backdrop solved once.
struct BackdropEditor {
    BackdropEditor()
    {
        TIDType type;
        type.Width = 35;
        type.Height = 45;
        edit.begin({type, QStringLiteral("portrait"), {0, 0}, 1.0, Source().size()}, 1.0);
        // Begun again at the slot's fit of the photo into the frame.
        const QSize print = edit.frame().printSize;
        const double fit = std::max(double(print.width()) / Source().width(), double(print.height()) / Source().height());
        edit.begin({type, QStringLiteral("portrait"), {0, 0}, fit, Source().size()}, 1.0);
        QImage editorBmp = Bitmap24Copy(Source());
        ScaleBitmap(editorBmp, edit.frame().ratio);
        edit.setSource(Source());
        edit.setEditorBmp(editorBmp);
        area.width = EditingArea.width();
        area.height = EditingArea.height();
        solved({QColor(Qt::white), {}}, true);
    }

    // What the dialog's refresh does: its own picture and the editor's preview.
    void show(const NewBackdrop& choice)
    {
        const QImage picture = edit.backdropPicture(choice, DialogPicture);
        benchmark::DoNotOptimize(picture.constBits());
        edit.showPreview(edit.renderedWith(choice));
        RedrawEditor(area, edit, {}, true);
        benchmark::DoNotOptimize(area.picture.constBits());
    }

    // Shown, then shown again once the matte it asked for is solved; when
    // `sharp`, also once its full-size matte is.
    void solved(const NewBackdrop& choice, bool sharp = false)
    {
        show(choice);
        while (std::optional<PendingSolve> solve = edit.pendingSolve()) {
            if (solve->sharpening && !sharp)
                return;
            solve->future.waitForFinished();
            show(choice);
        }
    }

    PhotoEdit edit;
    ImageControl area;
};

// Opening the dialog: whether the photo's backdrop can be replaced at all,
// looked at on the window's thread.
void DialogOpens(benchmark::State& state)
{
    BackdropCutouts cutouts;
    benchmark::DoNotOptimize(Source().constBits()); // painted before, not in, the first open
    for (auto _ : state) {
        cutouts.begin(Source());
        benchmark::DoNotOptimize(cutouts.assessment().plain);
    }
}
BENCHMARK(DialogOpens)->Unit(benchmark::kMillisecond)->UseRealTime();

void ColourChange(benchmark::State& state)
{
    BackdropEditor editor;
    const QColor colours[] = {QColor(67, 142, 219), QColor(255, 0, 0), QColor(Qt::white)};
    int next = 0;
    for (auto _ : state) {
        editor.show({colours[next], {}});
        next = (next + 1) % 3;
    }
}
BENCHMARK(ColourChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each stroke a new set of marks: a keep stroke across the collar, one step
// longer each time, so no solve is found kept.
void BrushStroke(benchmark::State& state)
{
    BackdropEditor editor;
    NewBackdrop choice{QColor(Qt::white), {}};
    MatteStroke stroke{StrokeKind::Keep, 60, {QPointF(1600, 4300)}};
    for (auto _ : state) {
        stroke.points.append(stroke.points.back() + QPointF(40, 0));
        choice.marks.strokes = {stroke};
        editor.solved(choice);
    }
}
BENCHMARK(BrushStroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, to the picture with the stroke's full-size matte, as the result gets it.
void BrushStrokeAtFullSize(benchmark::State& state)
{
    BackdropEditor editor;
    NewBackdrop choice{QColor(Qt::white), {}};
    MatteStroke stroke{StrokeKind::Keep, 60, {QPointF(1600, 4300)}};
    for (auto _ : state) {
        stroke.points.append(stroke.points.back() + QPointF(40, 0));
        choice.marks.strokes = {stroke};
        editor.solved(choice, true);
    }
}
BENCHMARK(BrushStrokeAtFullSize)->Unit(benchmark::kMillisecond)->UseRealTime();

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
