// The printed slot as the printer shows it, before and after each photo is
// resampled once onto the printer's grid: PSNR against a double-precision
// Lanczos-3 reduction of the same rectangle (both through the printer's YCbCr
// transfer), the error of the photo's left column, overshoot and edge width of
// a step, and the print click's time for a page of eight 20-megapixel photos.
// `--pair-chroma` also reports the transfer with each pair's chroma averaged;
// `--sheet-print` prints real photos with `framewise-cli sheet --print` on the
// emulator and measures the slot the emulator received.

#include "BenchEmulator.h"
#include "Bitmap24.h"
#include "Configuration.h"
#include "CvView.h"
#include "FitPicture.h"
#include "LibraryPage.h"
#include "PageComposition.h"
#include "PageGeometry.h"
#include "PairChroma.h"
#include "PrinterGridPage.h"
#include "ResamplingChoice.h"
#include "SheetFill.h"
#include "PictureFile.h"
#include "SlotState.h"

#include "PrinterData.h"
#include "YCbCrRow.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr QSize Page(1855, 1245);

QImage Loaded(const char* path)
{
    return QImage(QString::fromUtf8(path)).convertToFormat(Bitmap24Format);
}

QImage ZonePlate(QSize size)
{
    QImage bitmap = NewBitmap24(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        uchar* out = bitmap.scanLine(y);
        for (int x = 0; x < size.width(); ++x, out += 3) {
            const double phase = std::numbers::pi * (double(x) * x + double(y) * y) /
                                 (2.0 * std::max(size.width(), size.height()));
            out[0] = out[1] = out[2] = uchar(std::lround(127.5 + 127.0 * std::cos(phase)));
        }
    }
    return bitmap;
}

// A dark grey left half and a light right half.
QImage Step(QSize size)
{
    QImage bitmap = NewBitmap24(size.width(), size.height(), QColor(200, 200, 200));
    for (int y = 0; y < size.height(); ++y)
        std::memset(bitmap.scanLine(y), 50, std::size_t(3 * (size.width() / 2)));
    return bitmap;
}

// A slot at (mm) holding the photo fitted into a frame, as a slot fill leaves it.
SlotState FilledSlot(double x, double y, const QImage& photo, QSize frame)
{
    SlotState slot;
    slot.Pic.PicX = x;
    slot.Pic.PicY = y;
    slot.SourceBmp = photo;
    FittedPicture fitted = FitPictureIntoFrame(photo, frame.width(), frame.height());
    slot.CroppedBmp = fitted.bitmap;
    slot.PhotoZoom = fitted.scale;
    slot.PhotoOffset = fitted.offset;
    slot.NoteCroppedFrom(photo, QRectF(fitted.offset, fitted.drawn));
    return slot;
}

// A rectangle of a landscape page on the printer's grid.
QRectF OnGrid(const QRectF& onPage, QSize page)
{
    const double sx = double(LibraryPageSize.width()) / page.width();
    const double sy = double(LibraryPageSize.height()) / page.height();
    return {onPage.left() * sx, onPage.top() * sy, onPage.width() * sx, onPage.height() * sy};
}

// Where the slot's photo lies on the printer's grid of a landscape page.
QRectF GridPlace(const SlotState& slot, QSize page = Page)
{
    return OnGrid(slot.PhotoInFrame().place.translated(SlotCorner(slot)), page);
}

QRect Covered(const QRectF& place)
{
    const auto first = [](double edge) { return int(std::ceil(edge - 0.5)); };
    return QRect(QPoint(first(place.left()), first(place.top())),
                 QPoint(first(place.right()) - 1, first(place.bottom()) - 1));
}

double Lanczos3(double x)
{
    x = std::abs(x);
    if (x < 1e-12)
        return 1;
    if (x >= 3)
        return 0;
    const double px = std::numbers::pi * x;
    return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

struct Taps {
    int first = 0;
    std::vector<double> weights;
};

// Taps of output pixels `from` to `to` along one axis, in double precision.
std::vector<Taps> Weights(int from, int to, double origin, double scale, int extent)
{
    const double stretch = std::max(1.0, scale);
    std::vector<Taps> all;
    for (int i = from; i < to; ++i) {
        const double centre = (i + 0.5 - origin) * scale - 0.5;
        const int first = int(std::ceil(centre - 3 * stretch)), last = int(std::floor(centre + 3 * stretch));
        Taps taps{std::clamp(first, 0, extent - 1), {}};
        taps.weights.assign(std::size_t(std::clamp(last, 0, extent - 1) - taps.first + 1), 0.0);
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            const double weight = Lanczos3((j - centre) / stretch);
            taps.weights[std::size_t(std::clamp(j, 0, extent - 1) - taps.first)] += weight;
            sum += weight;
        }
        for (double& v : taps.weights)
            v /= sum;
        all.push_back(std::move(taps));
    }
    return all;
}

// The reference: the whole source onto `place` of a white page of the grid,
// a double-precision Lanczos-3 widened to the reduction, edges repeated.
QImage Reference(const QImage& source, const QRectF& place)
{
    QImage page = NewBitmap24(LibraryPageSize.width(), LibraryPageSize.height(), Qt::white);
    const QRect area = Covered(place);
    const auto columns = Weights(area.left(), area.right() + 1, place.left(), source.width() / place.width(), source.width());
    const auto rows = Weights(area.top(), area.bottom() + 1, place.top(), source.height() / place.height(), source.height());
    const std::size_t width = std::size_t(area.width());
    std::vector<double> across(std::size_t(source.height()) * width * 3, 0.0);
    for (int y = 0; y < source.height(); ++y) {
        const uchar* in = source.constScanLine(y);
        for (std::size_t i = 0; i < width; ++i) {
            const Taps& taps = columns[i];
            double* out = &across[(std::size_t(y) * width + i) * 3];
            for (std::size_t k = 0; k < taps.weights.size(); ++k)
                for (int c = 0; c < 3; ++c)
                    out[c] += taps.weights[k] * in[3 * (taps.first + int(k)) + c];
        }
    }
    for (int j = 0; j < area.height(); ++j) {
        const Taps& taps = rows[std::size_t(j)];
        uchar* out = page.scanLine(area.top() + j) + 3 * area.left();
        for (std::size_t i = 0; i < 3 * width; ++i) {
            double sum = 0;
            for (std::size_t k = 0; k < taps.weights.size(); ++k)
                sum += taps.weights[k] * across[(std::size_t(taps.first) + k) * width * 3 + i];
            out[i] = uchar(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return page;
}

// The page as the printer shows it: into its YCbCr data and back.
QImage Transferred(const QImage& page)
{
    const auto width = uint32_t(page.width()), height = uint32_t(page.height());
    const std::size_t rowBytes = 4 * (width / 2) + 3 * (width % 2);
    std::vector<uint8_t> data(rowBytes * height);
    for (uint32_t y = 0; y < height; ++y)
        mv820::ConvertRowToYCbCr(page.constScanLine(int(y)), width, &data[rowBytes * y]);
    const mv820emu::Picture picture = mv820emu::decodePrinterData(data, width, height);
    QImage shown = NewBitmap24(int(width), int(height));
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = &picture.rgb[std::size_t(3) * width * y];
        uchar* out = shown.scanLine(int(y));
        for (uint32_t x = 0; x < width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return shown;
}

double Psnr(const QImage& a, const QImage& b, const QRect& area)
{
    const cv::Rect r(area.x(), area.y(), area.width(), area.height());
    return cv::PSNR(CvView(a)(r), CvView(b)(r));
}

// The mean absolute difference over the area's first column.
double LeftColumnError(const QImage& a, const QImage& b, const QRect& area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(a.constScanLine(y)[3 * area.left() + c] - b.constScanLine(y)[3 * area.left() + c]);
    return sum / (3.0 * area.height());
}

struct Printed {
    QImage before; // the composed page stretched to the grid
    QImage after;  // each photo drawn once onto the grid
};

Printed PrintBothWays(const std::vector<SlotState>& fills)
{
    PageSlots pageSlots;
    for (const SlotState& slot : fills)
        pageSlots.push_back(&slot);
    QImage page = NewBitmap24(Page.width(), Page.height());
    ComposePage(page, pageSlots, {});
    return {LibraryPage(page), PrinterGridPage(page, pageSlots, {})};
}

void ReportPhoto(const char* name, const QImage& photo, double reduction, bool pairChroma)
{
    const ScopedResampling quality(Resampling::Quality);
    const QSize frame(std::max(8, int(photo.width() * reduction)), std::max(8, int(photo.height() * reduction)));
    const std::vector<SlotState> fills{FilledSlot(13.3, 7.7, photo, frame)};
    const Printed printed = PrintBothWays(fills);
    const QRectF place = GridPlace(fills.front());
    const QRect area = Covered(place);
    const QImage reference = Reference(photo, place);
    const QImage shownReference = Transferred(reference);
    const QImage shownBefore = Transferred(printed.before), shownAfter = Transferred(printed.after);
    std::printf("%-18s %5dx%-5d -> %4dx%-4d  PSNR through the transfer: before %5.1f dB  after %5.1f dB"
                "  (no transfer: %5.1f -> %5.1f)  left column error %5.1f -> %4.1f",
                name, photo.width(), photo.height(), area.width(), area.height(),
                Psnr(shownBefore, shownReference, area), Psnr(shownAfter, shownReference, area),
                Psnr(printed.before, reference, area), Psnr(printed.after, reference, area),
                LeftColumnError(printed.before, reference, area), LeftColumnError(printed.after, reference, area));
    if (pairChroma) {
        QImage paired = printed.after;
        AverageChromaOfPairs(paired);
        std::printf("  | shown against the untransferred reference: even chroma %5.1f dB, pair chroma %5.1f dB",
                    Psnr(shownAfter, reference, area), Psnr(Transferred(paired), reference, area));
    }
    std::printf("\n");
}

// Overshoot past the light plateau and the 10-90 % rise, in grid pixels, of
// a step across the middle row of a printed slot.
void ReportStep(const QImage& printed, const QRect& area, const char* name)
{
    const uchar* row = printed.constScanLine(area.center().y());
    double low = 255, high = 0, peak = 0;
    for (int x = area.left() + 3; x <= area.right() - 3; ++x) {
        const double v = row[3 * x + 1];
        peak = std::max(peak, v);
    }
    low = row[3 * (area.left() + 5) + 1];
    high = row[3 * (area.right() - 5) + 1];
    const auto crossing = [&](double level) {
        for (int x = area.left() + 1; x <= area.right(); ++x) {
            const double a = row[3 * (x - 1) + 1], b = row[3 * x + 1];
            if (a < level && b >= level)
                return x - 1 + (level - a) / (b - a);
        }
        return -1.0;
    };
    const double span = high - low;
    std::printf("step %-7s overshoot %4.1f %%  10-90 %% rise %.2f grid pixels\n", name,
                100 * (peak - high) / span, crossing(low + 0.9 * span) - crossing(low + 0.1 * span));
}

void ReportSteps()
{
    const ScopedResampling quality(Resampling::Quality);
    const QImage step = Step(QSize(3660, 5124));
    const std::vector<SlotState> fills{FilledSlot(13.3, 7.7, step, QSize(305, 427))};
    const Printed printed = PrintBothWays(fills);
    const QRect area = Covered(GridPlace(fills.front()));
    ReportStep(Reference(step, GridPlace(fills.front())), area, "ideal");
    ReportStep(printed.before, area, "before");
    ReportStep(printed.after, area, "after");
}

// Real photos printed as the studio prints them: framewise-cli sheet --print
// with the shipped configuration, template 1, on the emulator; the first
// slot of the page the emulator received against the reference of the slot
// the model composes from the same file.
void ReportSheetPrints()
{
    QTemporaryDir work;
    QDir(work.path()).mkdir(QStringLiteral("conf"));
    for (const char* name : {"Main.cf", "PaperType.cf", "Template.cf", "IDType.cf"})
        QFile::copy(QStringLiteral(FRAMEWISE_ASSETS_DIR "/conf/") + name, work.filePath(QStringLiteral("conf/") + name));
    for (const char* name : {"astronaut.png", "coffee.png", "chelsea.png", "motorcycle_left.png", "rocket.jpg"}) {
        const QString jpeg = work.filePath(QString::fromUtf8(name) + QStringLiteral(".jpg"));
        Loaded((QStringLiteral(FRAMEWISE_SKIMAGE_DATA "/") + name).toUtf8().constData()).save(jpeg, "JPEG", 95);
        // Other emulators on this machine may hold the printer's lock for a
        // while: a print that cannot open it is tried again.
        QImage printed;
        QProcess cli;
        for (int attempt = 0; attempt < 5 && printed.isNull(); ++attempt) {
            bench::Emulator printer({"--print-time", "300"});
            cli.setWorkingDirectory(work.path());
            cli.start(QStringLiteral(FRAMEWISE_CLI), {"sheet", "--template", "1", jpeg, "--print"});
            cli.waitForFinished(120000);
            printed = QImage(QString::fromStdString((printer.pages() / "page-0001.bmp").string()))
                          .convertToFormat(Bitmap24Format);
        }
        if (printed.size() != LibraryPageSize) {
            std::printf("%-18s not printed: %s\n", name, cli.readAllStandardError().constData());
            continue;
        }
        Configuration config;
        config.loadMainSettings(work.path());
        config.loadLists(work.path());
        QImage photo;
        LoadPictureFile(photo, jpeg);
        const TTemplate& chosen = config.Templates.front();
        const FilledSheet sheet = ComposeSheet(chosen, {photo}, config.AutoPlaceFace, config.CutMarks);
        const SlotState& slot = sheet.slotStates.front();
        const QRectF place = GridPlace(slot, PageSize(chosen));
        const QRect area = Covered(place).intersected(
            Covered(OnGrid(QRectF(SlotCorner(slot), slot.CroppedBmp.size()), PageSize(chosen))));
        const QImage reference = Reference(slot.PhotoInFrame().picture, place);
        const QImage before = Transferred(LibraryPage(sheet.page));
        std::printf("%-18s sheet --print, slot 1 %dx%d: PSNR through the transfer %5.1f dB (before %5.1f dB),"
                    " against the untransferred reference %5.1f dB (before %5.1f dB)\n",
                    name, area.width(), area.height(), Psnr(printed, Transferred(reference), area),
                    Psnr(before, Transferred(reference), area), Psnr(printed, reference, area),
                    Psnr(before, reference, area));
    }
}

// Eight 20-megapixel photos on a page of 25 x 35 mm slots, filled once.
const std::vector<SlotState>& EightSlots()
{
    static const std::vector<SlotState> fills = [] {
        const ScopedResampling quality(Resampling::Quality);
        std::vector<SlotState> made;
        for (int k = 0; k < 8; ++k) {
            QImage photo = ZonePlate(QSize(3660 + 2 * k, 5124));
            made.push_back(FilledSlot(5 + 37.0 * (k % 4), 5 + 48.0 * (k / 4), photo, QSize(305, 427)));
        }
        return made;
    }();
    return fills;
}

QImage EightSlotPage()
{
    PageSlots pageSlots;
    for (const SlotState& slot : EightSlots())
        pageSlots.push_back(&slot);
    QImage page = NewBitmap24(Page.width(), Page.height());
    ComposePage(page, pageSlots, {});
    return page;
}

// The print click's share for the page: today's stretch of the composed page.
void StretchedPage(benchmark::State& state)
{
    const ScopedResampling quality(Resampling::Quality);
    const QImage page = EightSlotPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryPage(page).constBits());
}
BENCHMARK(StretchedPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each photo resampled once onto the printer's grid.
void PrinterGridPageOfEight(benchmark::State& state)
{
    const ScopedResampling quality(Resampling::Quality);
    const QImage page = EightSlotPage();
    PageSlots pageSlots;
    for (const SlotState& slot : EightSlots())
        pageSlots.push_back(&slot);
    for (auto _ : state)
        benchmark::DoNotOptimize(PrinterGridPage(page, pageSlots, {}).constBits());
}
BENCHMARK(PrinterGridPageOfEight)->Unit(benchmark::kMillisecond)->UseRealTime();

// For scale: what filling those eight slots costs, done before any print.
void FillEightSlots(benchmark::State& state)
{
    const ScopedResampling quality(Resampling::Quality);
    for (auto _ : state)
        for (const SlotState& slot : EightSlots())
            benchmark::DoNotOptimize(FitPictureIntoFrame(slot.SourceBmp, 305, 427).bitmap.constBits());
}
BENCHMARK(FillEightSlots)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    bool pairChroma = false, quality = true, sheetPrint = false;
    for (int k = 1; k < argc; ++k) {
        pairChroma |= std::strcmp(argv[k], "--pair-chroma") == 0;
        sheetPrint |= std::strcmp(argv[k], "--sheet-print") == 0;
        if (std::strcmp(argv[k], "--no-quality-report") == 0)
            quality = false;
    }
    if (quality) {
        const struct {
            const char* name;
            const char* file;
            double reduction;
        } photos[] = {
            {"astronaut", FRAMEWISE_SKIMAGE_DATA "/astronaut.png", 0.6},
            {"chelsea", FRAMEWISE_SKIMAGE_DATA "/chelsea.png", 0.8},
            {"coffee", FRAMEWISE_SKIMAGE_DATA "/coffee.png", 0.55},
            {"motorcycle", FRAMEWISE_SKIMAGE_DATA "/motorcycle_left.png", 0.45},
            {"rocket", FRAMEWISE_SKIMAGE_DATA "/rocket.jpg", 0.65},
            {"hubble", FRAMEWISE_SKIMAGE_DATA "/hubble_deep_field.jpg", 0.4},
            {"retina", FRAMEWISE_SKIMAGE_DATA "/retina.jpg", 0.25},
        };
        for (const auto& photo : photos)
            ReportPhoto(photo.name, Loaded(photo.file), photo.reduction, pairChroma);
        ReportPhoto("zone plate 20 MP", ZonePlate(QSize(3660, 5124)), 305.0 / 3660, pairChroma);
        ReportSteps();
    }
    if (sheetPrint)
        ReportSheetPrints();
    int kept = 1;
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--pair-chroma") != 0 && std::strcmp(argv[k], "--no-quality-report") != 0 &&
            std::strcmp(argv[k], "--sheet-print") != 0)
            argv[kept++] = argv[k];
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
