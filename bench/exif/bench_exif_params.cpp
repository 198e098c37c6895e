// Reads the thirteen capture conditions of the same photographs with
// ReadExifParam, libexif and exiv2; checks every record against libexif's
// view, then prints microseconds per file for each reader and the ratios.
#include "CameraJpeg.h"
#include "PeerReaders.h"

#include "ExifFixtures.h"
#include "ReadExifParam.h"
#include "SampleFiles.h"

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Photo {
    std::string path;
    bool tiff;
};

struct PhotoSet {
    std::string name;
    std::vector<Photo> photos;
};

bool IsTiff(const std::string& path)
{
    return std::filesystem::path(path).extension() == ".tif";
}

// The Exif data of a camera: all directories, a large maker note and a thumbnail.
std::vector<std::uint8_t> CameraExif(fixture::Order order, const std::vector<std::uint8_t>& thumbnail)
{
    fixture::TiffBuilder tiff = fixture::ExifStructure(order, "0230");
    fixture::AddCaptureConditions(tiff, fixture::kExif);
    const int first = tiff.AddIfd();
    const int gps = tiff.AddIfd();
    tiff.Ascii(fixture::kZeroth, 0x010F, "Framewise").Ascii(fixture::kZeroth, 0x0110, "FW-820 Mark II")
        .Ascii(fixture::kZeroth, 0x0131, "firmware 1.2.3").Pointer(fixture::kZeroth, 0x8825, gps)
        .Next(fixture::kZeroth, first)
        .Rational(fixture::kExif, 0x829A, 1, 250).Rational(fixture::kExif, 0x829D, 28, 10)
        .Short(fixture::kExif, 0x8827, 200).Ascii(fixture::kExif, 0x9003, "2026:12:15 08:00:00")
        .Undefined(fixture::kExif, 0x927C, std::string(40000, 'm'))
        .Shorts(gps, 0x0000, {2, 3}).Ascii(gps, 0x0001, "N")
        .Short(first, 0x0103, 6).Long(first, 0x0201, 0)
        .Long(first, 0x0202, std::uint32_t(thumbnail.size()))
        .Undefined(first, 0xC000, std::string(thumbnail.begin(), thumbnail.end()));
    return tiff.Build();
}

std::vector<PhotoSet> MakePhotos(const std::filesystem::path& folder)
{
    PhotoSet samples{"fixture samples", {}};
    for (const auto& sample : fixture::SampleFiles()) {
        const std::string path = folder / sample.name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(sample.bytes.data()), std::streamsize(sample.bytes.size()));
        samples.photos.push_back({path, IsTiff(path)});
    }
    PhotoSet cameras{"camera JPEGs (5-10 MB)", {}};
    const std::vector<std::uint8_t> thumbnail = EncodeThumbnail(160, 120);
    const struct {
        const char* name;
        int width;
        int height;
        fixture::Order order;
    } shots[] = {
        {"camera-12mp.jpg", 4000, 3000, fixture::Order::Little},
        {"camera-14mp.jpg", 4320, 3240, fixture::Order::Big},
        {"camera-10mp.jpg", 3648, 2736, fixture::Order::Little},
    };
    unsigned seed = 1;
    for (const auto& shot : shots) {
        const std::string path = folder / shot.name;
        if (!WriteCameraJpeg(path, shot.width, shot.height, CameraExif(shot.order, thumbnail), seed++)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        std::printf("%s: %.1f MB\n", shot.name, double(std::filesystem::file_size(path)) / 1e6);
        cameras.photos.push_back({path, false});
    }
    return {samples, cameras};
}

void PrintRecordDifference(const ExifParam& ours, const ExifParam& theirs)
{
    const auto* a = reinterpret_cast<const unsigned char*>(&ours);
    const auto* b = reinterpret_cast<const unsigned char*>(&theirs);
    for (std::size_t i = 0; i < sizeof ours; ++i) {
        if (a[i] != b[i])
            std::printf("    byte %2zu: ReadExifParam %3u, libexif %3u\n", i, a[i], b[i]);
    }
}

// Every photo must read, and each field must equal libexif's reading.
bool CrossCheck(const std::vector<PhotoSet>& sets)
{
    bool same = true;
    std::size_t count = 0;
    for (const auto& set : sets) {
        for (const Photo& photo : set.photos) {
            ExifParam ours{};
            ExifParam theirs = exif::DefaultExifParam();
            const std::uint32_t result = exif::ReadExifParam(photo.path.c_str(), &ours);
            const bool peerRead = LibexifRecord(photo.path, photo.tiff, &theirs);
            ++count;
            if (result == exif::param_status::ok && peerRead && std::memcmp(&ours, &theirs, sizeof ours) == 0)
                continue;
            same = false;
            std::printf("MISMATCH %s: ReadExifParam 0x%08X, libexif %s\n", photo.path.c_str(),
                        unsigned(result), peerRead ? "read" : "failed");
            PrintRecordDifference(ours, theirs);
        }
    }
    std::printf("cross-check against libexif: %zu files, %s\n", count, same ? "all thirteen fields equal" : "FAILED");
    return same;
}

// Processor time per iteration, in microseconds, by benchmark name. The
// machine may be shared, and waiting for it is no cost of a reader.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                microseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> microseconds;
};

template <typename Read>
void Register(const std::string& reader, const PhotoSet& set, Read read)
{
    benchmark::RegisterBenchmark((reader + "/" + set.name).c_str(), [&set, read](benchmark::State& state) {
        for (auto _ : state) {
            for (const Photo& photo : set.photos)
                read(photo);
        }
        state.SetItemsProcessed(std::int64_t(state.iterations() * set.photos.size()));
    })->Unit(benchmark::kMicrosecond);
}

bool Report(const std::vector<PhotoSet>& sets, const Collector& collector)
{
    bool met = true;
    std::printf("\nprocessor time per file\n%-24s %14s %12s %12s %10s %10s\n", "photos", "ReadExifParam", "libexif", "exiv2",
                "x libexif", "x exiv2");
    for (const auto& set : sets) {
        if (!collector.microseconds.count("ReadExifParam/" + set.name) ||
            !collector.microseconds.count("libexif/" + set.name) ||
            !collector.microseconds.count("exiv2/" + set.name))
            continue;  // not all three were run
        const double files = double(set.photos.size());
        const double ours = collector.microseconds.at("ReadExifParam/" + set.name) / files;
        const double libexif = collector.microseconds.at("libexif/" + set.name) / files;
        const double exiv2 = collector.microseconds.at("exiv2/" + set.name) / files;
        std::printf("%-24s %11.2f us %9.2f us %9.2f us %9.1fx %9.1fx\n", set.name.c_str(), ours, libexif,
                    exiv2, libexif / ours, exiv2 / ours);
        met = met && std::min(libexif, exiv2) >= 3 * ours;
    }
    std::printf("target (at least 3x faster than the faster peer): %s\n", met ? "met" : "NOT met");
    return met;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    const auto folder = std::filesystem::temp_directory_path() / ("bench-exif-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<PhotoSet> sets = MakePhotos(folder);

    const bool same = CrossCheck(sets);
    for (const auto& set : sets) {
        Register("ReadExifParam", set, [](const Photo& p) {
            ExifParam record;
            benchmark::DoNotOptimize(exif::ReadExifParam(p.path.c_str(), &record));
        });
        Register("libexif", set, [](const Photo& p) { ReadWithLibexif(p.path, p.tiff); });
        Register("exiv2", set, [](const Photo& p) { ReadWithExiv2(p.path); });
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    Report(sets, collector);
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return same ? 0 : 1;
}
