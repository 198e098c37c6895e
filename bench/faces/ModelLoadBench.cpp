// The face models' loading, as each command that places faces pays it once:
// from dlib's own files (the landmark model's file, the detector unpacked from
// dlib's code) against from the cache made of them (goal: well under 100 ms).

#include "FaceDetectorCache.h"
#include "FaceModelCache.h"
#include "LandmarkModelCache.h"

#include <benchmark/benchmark.h>

#include <dlib/image_processing/frontal_face_detector.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A fresh cache folder, filled once unless the run reads dlib's files.
class CacheFolder {
public:
    explicit CacheFolder(bool filled)
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder_.path()));
        if (filled) {
            (void)ReadLandmarkModel(QStringLiteral(FRAMEWISE_LANDMARK_MODEL));
            (void)MakeFaceDetector();
        }
    }

private:
    QTemporaryDir folder_;
};

void LandmarkModelFromDlibsFile(benchmark::State& state)
{
    const QString path = QStringLiteral(FRAMEWISE_LANDMARK_MODEL);
    for (auto _ : state) {
        const CacheFolder folder(false);
        qputenv("XDG_CACHE_HOME", "/proc/framewise-none");
        benchmark::DoNotOptimize(ReadLandmarkModel(path));
    }
}
BENCHMARK(LandmarkModelFromDlibsFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void LandmarkModelFromCache(benchmark::State& state)
{
    const CacheFolder folder(true);
    const QString path = QStringLiteral(FRAMEWISE_LANDMARK_MODEL);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLandmarkModel(path));
}
BENCHMARK(LandmarkModelFromCache)->Unit(benchmark::kMillisecond);

void FaceDetectorFromDlibsCode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dlib::get_frontal_face_detector());
}
BENCHMARK(FaceDetectorFromDlibsCode)->Unit(benchmark::kMillisecond)->Iterations(3);

void FaceDetectorFromCache(benchmark::State& state)
{
    const CacheFolder folder(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeFaceDetector());
}
BENCHMARK(FaceDetectorFromCache)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
