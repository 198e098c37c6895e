// Times the main window's heavy steps on 20-megapixel photographs, each beside
// its peer from the same run: a source page of nine thumbnails (reduced-scale
// decoding in parallel beside full-size decoding one after the other), the
// preview of an eight-slot template, ComposePage, and the peak resident memory.
// Then the peak memory of a page of nine 100-megapixel pictures, progressive
// JPEG and RLE8 bitmap, against the thumbnails' memory budget.

#include "AppState.h"
#include "Bitmap24.h"
#include "FolderListing.h"
#include "LargePictures.h"
#include "ThumbnailLoader.h"
#include "ImageControl.h"
#include "PageComposition.h"
#include "PictureFile.h"
#include "PictureLoading.h"
#include "PictureWidget.h"
#include "PreviewScreen.h"
#include "SamplePortrait.h"
#include "TIdItem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// At this size a photo has 5472 x 3648 = 19,961,856 pixels.
constexpr QSize PhotoSize(5472, 3648); // 20 megapixels, landscape
// Both the loader and the controls take this size, so the two sets of thumbnails can be compared
// channel by channel.
constexpr QSize Cell(101, 78);
// The default repeat count; the slower steps pass a smaller number, the quick ones a larger one.
constexpr int Runs = 5;

// Keeps the shortest run, because other activity on the machine can only lengthen a run. The work
// is repeated in the same process, so it must redo its whole job each time and not lean on what an
// earlier run left behind. At least one run is needed for a meaningful result.
template <typename Work>
double bestSeconds(Work work, int runs = Runs)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Fills the folder with photo1.jpg to photo9.jpg and returns their paths in that order. Only three
// pictures are rendered and encoded; the rest are copies, yet files of their own, so a page still
// means nine files to open and decode.
QStringList writePhotos(const QString& folder)
{
    const PortraitLook looks[] = {
        {{67, 142, 219}, {226, 188, 160}, {30, 26, 24}, {40, 48, 66}},
        {{236, 236, 232}, {176, 128, 96}, {22, 20, 20}, {120, 30, 40}, true},
        {{196, 40, 42}, {226, 188, 160}, {60, 40, 28}, {235, 235, 230}, true},
    };
    QStringList paths;
    for (int i = 0; i < 9; ++i) {
        const QString path = QStringLiteral("%1/photo%2.jpg").arg(folder).arg(i + 1);
        // With no format given, Qt picks JPEG from the .jpg suffix; 90 is the quality. From i = 3
        // on, the remainder chooses the source: photo4 copies photo1, photo5 copies photo2, photo9
        // copies photo3.
        if (i < 3)
            RenderPortrait(PhotoSize, looks[i]).save(path, nullptr, 90);
        else
            QFile::copy(paths[i % 3], path);
        paths << path;
    }
    return paths;
}

// Mean difference per channel between two thumbnails of the same size.
double meanDifference(const QImage& a, const QImage& b)
{
    // The loop below indexes both pictures with the bounds of the first, so unequal sizes must
    // stop here. A real mean cannot be negative, which keeps -1 distinct.
    if (a.size() != b.size())
        return -1;
    double sum = 0;
    // Walks bytes, three to a pixel, so both pictures must be 24-bit. Going through constScanLine
    // skips the padding at the end of a row. A pixel that is off by 3 in one channel and equal in
    // the others adds 3 to the sum and 1 to the mean.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 3; ++x)
            sum += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
    return sum / (a.width() * 3.0 * a.height());
}

void benchThumbnailPage(const QStringList& paths)
{
    // Each method fills controls of its own, so both results are still there for the comparison
    // after the timing.
    std::vector<ImageControl> reduced(paths.size()), full(paths.size());
    for (auto* cells : {&reduced, &full})
        for (ImageControl& cell : *cells) {
            cell.width = Cell.width();
            cell.height = Cell.height();
        }
    // The time covers loading all nine files and fitting each bitmap into its control, the same
    // two steps the sequential peer goes through.
    const double parallel = bestSeconds([&] {
        const std::vector<LoadedPicture> pictures = LoadPicturesInParallel(paths, Cell);
        for (size_t k = 0; k < pictures.size(); ++k)
            ShowBitmapInImage(reduced[k], pictures[k].bitmap);
    });
    // The photo lives inside the loop, so one full-size picture is released before the next is
    // decoded. Two runs are enough for a step that decodes nine whole photographs each time.
    const double sequential = bestSeconds([&] {
        for (int k = 0; k < paths.size(); ++k) {
            QImage photo;
            LoadPictureFile(photo, paths[k]);
            ShowBitmapInImage(full[k], photo);
        }
    }, 2);
    std::printf("source page of 9 x 20 MP JPEG: %7.3f s reduced-scale, parallel (target < 0.5 s)"
                "   |   %7.3f s full size, one after the other\n", parallel, sequential);
    std::printf("  thumbnail %dx%d beside %dx%d, mean difference %.1f of 255 per channel\n",
                reduced[0].picture.width(), reduced[0].picture.height(), full[0].picture.width(),
                full[0].picture.height(), meanDifference(reduced[0].picture, full[0].picture));
    // On a dense screen the cells take twice the pixels each way.
    QSize dense;
    // Only the loading is timed here; the bitmap size is kept so the report can show what the
    // higher ratio produced.
    const double parallelDense = bestSeconds([&] {
        const std::vector<LoadedPicture> pictures = LoadPicturesInParallel(paths, Cell, 2.0);
        dense = pictures[0].bitmap.size();
    });
    std::printf("the same page at device pixel ratio 2: %7.3f s (target < 0.5 s)"
                "   |   %7.3f s at ratio 1; thumbnail %dx%d\n",
                parallelDense, parallel, dense.width(), dense.height());
}

// Eight 35 x 45 mm portrait slots on a landscape 152 x 102 mm page.
TTemplate EightSlots()
{
    TTemplate page;
    page.Desc = QStringLiteral("二寸8张");
    page.Paper = {QStringLiteral("6寸"), {}, 152, 102};
    page.PaperAlign = QStringLiteral("Landscape");
    for (int i = 0; i < 8; ++i) {
        TTemplateIDPic pic;
        // The same picture number goes into each slot, in line with benchPreview, which selects a
        // single photo.
        pic.PicNo = 1;
        pic.IdType = {QStringLiteral("二寸"), {}, 35, 45, 0, 0, {}, {}};
        pic.PicAlign = QStringLiteral("Portrait");
        // Four columns 37.5 mm apart and two rows 48 mm apart. The last slot, i = 7, starts at x =
        // 2 + 3 x 37.5 = 114.5 and y = 3 + 48 = 51, so it ends at 149.5 and 96 mm, inside the 152
        // x 102 mm page.
        pic.PicX = 2 + (i % 4) * 37.5;
        pic.PicY = 3 + (i / 4) * 48;
        page.Pics << pic;
    }
    page.PicCount = int(page.Pics.size());
    return page;
}

// Linux gives ru_maxrss in KiB. It is a high-water mark that never falls during the life of the
// process, so the moment of the call decides which steps it includes.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs in a process of its own (the bench starts itself again), so its peak
// memory is the program's.
int benchPreview(int argc, char* argv[], const QString& photoPath)
{
    QApplication app(argc, argv);
    AppState state;
    state.Config.Templates = {EightSlots(), TTemplate{}};
    state.CurrentTemplate = 1;
    QImage photo;
    // One run, since the photo is decoded here just to feed the preview and to give its time a
    // peer.
    const double decode = bestSeconds([&] { LoadPictureFile(photo, photoPath); }, 1);
    state.SelectedBmps[0] = photo;
    state.SelectedCount = 1;
    PreviewScreen preview(state, nullptr);
    preview.resize(573, 379);

    // The flag is raised before each build, so a run does not depend on the state the previous one
    // left.
    const double build = bestSeconds([&] {
        state.FirstPhotoChanged = true;
        preview.BuildPreview();
    });
    // Read before the repeated composing and the page copies below, so their buffers stay out of
    // the figure.
    const long peak = peakResidentKiB();
    const double compose = bestSeconds([&] { ComposePage(state); }, 20);
    // Taken outside the timed work; each run below then allocates a new page and fills it from
    // this one, a yardstick for the cost of touching that much memory.
    const QImage copy = Bitmap24Copy(state.PageBmp);
    const double copyPage = bestSeconds([&] {
        QImage page = NewBitmap24(state.ResultWidth, state.ResultHeight);
        std::memcpy(page.bits(), copy.constBits(), size_t(copy.sizeInBytes()));
    }, 20);

    std::printf("preview of 8 slots from one 20 MP photo at ratio %.3g: %7.3f s (target < 1 s;"
                " < 0.15 s at ratio 2)   |   %7.3f s decoding that photo\n",
                preview.ImgPreview->control().ratio, build, decode);
    std::printf("ComposePage %dx%d:                     %7.2f ms (target < 50 ms)"
                "   |   %7.2f ms copying a page of that size\n",
                state.ResultWidth, state.ResultHeight, compose * 1e3, copyPage * 1e3);
    std::printf("peak resident memory after the preview: %5ld MB (target < 500 MB)"
                "   |   %5ld MB for the photo's pixels\n",
                peak / 1024, long(photo.sizeInBytes() / (1024 * 1024)));
    return 0;
}

// Loads the first page of a folder as the source screen does, in a process of
// its own, and reports its peak memory.
int benchThumbnailMemory(int argc, char* argv[], const QString& folder)
{
    QApplication app(argc, argv);
    QStringList paths;
    for (const QString& name : ListPictureFiles(folder))
        paths << QDir(folder).filePath(name);
    paths = paths.mid(0, 9);
    ThumbnailLoader loader;
    // The loop is connected before the load starts, and finished must arrive once exec is running:
    // a quit sent to a loop that has not started is lost. With done as the context object, the
    // lambda runs on this thread, where errors lives.
    QEventLoop done;
    QStringList errors;
    QObject::connect(&loader, &ThumbnailLoader::finished, &done, [&](const QStringList& failed) {
        errors = failed;
        done.quit();
    });
    QElapsedTimer clock;
    clock.start();
    loader.load(paths, Cell);
    done.exec();
    // The budget is in bytes, and shifting by 20 bits turns it into MB; the peak is in KiB and
    // needs one division by 1024.
    std::printf("page of %lld x %s: %6.1f s, peak resident memory %5ld MB (budget %lld MB)%s\n",
                qlonglong(paths.size()), qPrintable(QDir(folder).dirName()), clock.elapsed() / 1e3,
                peakResidentKiB() / 1024, ThumbnailMemoryBudget >> 20,
                errors.isEmpty() ? "" : qPrintable("; failed: " + errors.join("; ")));
    return 0;
}

// Nine links to one 100-megapixel picture of each kind.
QStringList writeLargeFolders(const QString& root)
{
    const struct {
        const char* name;
        const char* extension;
        void (*write)(const QString&, int, int);
        int height;
    } kinds[] = {{"progressive 10000x10000 JPEG", "jpg", WriteProgressiveJpeg, 10000},
                 {"RLE8 10000x9999 BMP", "bmp", WriteRle8Bitmap, 9999}};
    QStringList folders;
    for (const auto& kind : kinds) {
        // The folder name doubles as the label that benchThumbnailMemory prints.
        const QString folder = QDir(root).filePath(kind.name);
        QDir().mkpath(folder);
        const QString first = QStringLiteral("%1/large1.%2").arg(folder, kind.extension);
        kind.write(first, 10000, kind.height);
        // Hard links give nine names to one file, so the disk holds the large picture once while
        // the folder listing still finds nine. Links need a single file system, which a shared
        // folder ensures.
        for (int i = 2; i <= 9; ++i)
            ::link(QFile::encodeName(first).constData(),
                   QFile::encodeName(QStringLiteral("%1/large%2.%3").arg(folder).arg(i).arg(kind.extension)).constData());
        folders << folder;
    }
    return folders;
}

} // namespace

// Without a mode argument this process writes the photos, starts itself once per scale for the
// preview, times the thumbnail page itself, and starts itself again for each large folder. The two
// modes return before the QGuiApplication below, because they create a QApplication and a process
// may hold only one application object.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--preview") == 0)
        return benchPreview(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--thumbnails") == 0)
        return benchThumbnailMemory(argc, argv, QString::fromLocal8Bit(argv[2]));

    QGuiApplication app(argc, argv);
    // Removed with its contents when main ends, so it has to outlive the child processes that read
    // from it.
    QTemporaryDir folder;
    const QStringList paths = writePhotos(folder.path());
    std::fflush(stdout);
    int previewResult = 0;
    // Qt reads QT_SCALE_FACTOR when the application object starts, so each scale needs a fresh
    // process.
    for (const char* scale : {"1", "2"}) {
        QProcess preview;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        preview.setProcessEnvironment(environment);
        preview.setProcessChannelMode(QProcess::ForwardedChannels);
        preview.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--preview"), paths[0]});
        preview.waitForFinished(-1);
        previewResult |= preview.exitCode();
    }
    benchThumbnailPage(paths);
    // The children write straight to the same output. Text still in this process's buffer would
    // otherwise appear after theirs when the output is a file or a pipe.
    std::fflush(stdout);
    int thumbnailResult = 0;
    for (const QString& large : writeLargeFolders(folder.path()))
        thumbnailResult |= QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--thumbnails"), large});
    return previewResult | thumbnailResult;
}
