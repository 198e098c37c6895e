// Times the face search on the 24-megapixel portrait of the command-line
// benchmark (bench/cli/MakePortrait.cpp), where the second look for other
// people, on a copy of 1200 x 1800, is most of a faces-on sheet's cost. Run it
// under taskset with 2 and with 4 cores: fewer cores must never be slower.

#include "FaceFinder.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace {

// As sheet-faces-portrait writes it, through JPEG as the command line reads it.
QImage Portrait(int width, int height)
{
    const int side = std::min(width, height);
    const QImage face = QImage(QStringLiteral(FRAMEWISE_ASTRONAUT_PNG))
                            .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage photo(width, height, QImage::Format_RGB32);
    photo.fill(QColor(0xc0, 0xb8, 0xb4));
    QPainter(&photo).drawImage((width - face.width()) / 2, (height - face.height()) / 2, face);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 92);
    return QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_BGR888);
}

void FindFaceIn24Megapixels(benchmark::State& state)
{
    static const QImage photo = Portrait(4000, 6000);
    if (FindFace(photo).count != FaceCount::One) // also reads the models, once per process
        state.SkipWithError("no single face found");
    for (auto _ : state)
        benchmark::DoNotOptimize(FindFace(photo));
}
BENCHMARK(FindFaceIn24Megapixels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
