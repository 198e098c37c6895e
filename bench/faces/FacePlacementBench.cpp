// Times face placement on a 20-megapixel portrait: the face search with its
// 68 landmarks and the crown (target < 150 ms), and the preview of an eight-slot template with faces
// placed beside the same preview with the plain fit.

#include "AppState.h"
#include "FaceFinder.h"
#include "PreviewScreen.h"
#include "Resize.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

namespace {

// NASA's portrait of Eileen Collins (public domain) enlarged onto an upright
// 20-megapixel photo, so that the portrait slots do not turn it.
const QImage& Portrait()
{
    static const QImage photo = [] {
        QImage face = QImage(QStringLiteral(FRAMEWISE_ASTRONAUT_PNG)).convertToFormat(QImage::Format_BGR888);
        ResizeBitmap(face, 3648, 3648);
        QImage canvas(3648, 5472, QImage::Format_BGR888);
        canvas.fill(Qt::white);
        QPainter(&canvas).drawImage(0, 912, face);
        return canvas;
    }();
    return photo;
}

// Eight 35 x 45 mm portrait slots with the usual guide lines on a 152 x 102 mm page.
TTemplate EightSlots()
{
    TTemplate page;
    page.Paper = {QStringLiteral("6寸"), {}, 152, 102};
    page.PaperAlign = QStringLiteral("Landscape");
    for (int i = 0; i < 8; ++i) {
        TTemplateIDPic pic;
        pic.PicNo = 1;
        pic.IdType = {QStringLiteral("二寸"), {}, 35, 45, 3, 1, {4, 17.5, 34}, {17.5}};
        pic.PicAlign = QStringLiteral("Portrait");
        pic.PicX = 2 + (i % 4) * 37.5;
        pic.PicY = 3 + (i / 4) * 48;
        page.Pics << pic;
    }
    page.PicCount = int(page.Pics.size());
    return page;
}

void FindFaceIn20Megapixels(benchmark::State& state)
{
    const QImage& photo = Portrait();
    if (FindFace(photo).count != FaceCount::One) // also reads the landmark model, once per process
        state.SkipWithError("no single face found");
    for (auto _ : state)
        benchmark::DoNotOptimize(FindFace(photo));
}
BENCHMARK(FindFaceIn20Megapixels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// range(0): 1 places faces, 0 the plain fit.
void PreviewOfEightSlots(benchmark::State& state)
{
    AppState app;
    app.Config.AutoPlaceFace = state.range(0) == 1;
    app.Config.Templates = {EightSlots(), TTemplate{}};
    app.CurrentTemplate = 1;
    app.SelectedBmps[0] = Portrait();
    app.SelectedCount = 1;
    QString notice;
    app.ShowFaceNotice = [&](const QString& text) { notice = text; };
    PreviewScreen preview(app, nullptr);
    preview.resize(573, 379);
    for (auto _ : state) {
        app.FirstPhotoChanged = true;
        preview.BuildPreview();
    }
    if (!notice.isEmpty())
        state.SkipWithError("the face was not placed");
}
BENCHMARK(PreviewOfEightSlots)->ArgName("faces")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
