// Print quality with each resampling: how far a printed slot lies from a
// reduction computed in double precision, how much false detail a zone plate
// leaves, and what the filters and the printer profile cost on the way to paper.

#include "Bitmap24.h"
#include "ColourTransform.h"
#include "CvView.h"
#include "FitPicture.h"
#include "ImageControl.h"
#include "LibraryPage.h"
#include "ResamplingChoice.h"
#include "Resize.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <lcms2.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// About a camera's 20 megapixels, in the slot's proportions so the photo fills it.
constexpr QSize Camera(3660, 5124);
// A 25 x 35 mm slot at 12.2047 pixels a millimetre.
constexpr QSize Slot(305, 427);

QImage ZonePlate(QSize size)
{
    QImage bitmap = NewBitmap24(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        uchar* out = bitmap.scanLine(y);
        for (int x = 0; x < size.width(); ++x, out += 3) {
            const double phase = std::numbers::pi * (double(x) * x + double(y) * y) / (2.0 * std::max(size.width(), size.height()));
            out[0] = out[1] = out[2] = uchar(std::lround(127.5 + 127.0 * std::cos(phase)));
        }
    }
    return bitmap;
}

const QImage& ZoneSource()
{
    static const QImage source = ZonePlate(Camera);
    return source;
}

// The real portrait, enlarged to the camera's size first would add nothing:
// it is reduced from its own 512 pixels to a slot of proportional size.
QImage Portrait()
{
    return QImage(QStringLiteral(FRAMEWISE_ASTRONAUT_PNG)).convertToFormat(Bitmap24Format);
}

// The reference: an area reduction computed in double precision.
QImage Reference(const QImage& source, QSize size)
{
    cv::Mat wide;
    CvView(source).convertTo(wide, CV_64FC3);
    cv::Mat reduced;
    cv::resize(wide, reduced, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);
    QImage result = NewBitmap24(size.width(), size.height());
    cv::Mat out = CvView(result);
    reduced.convertTo(out, CV_8UC3);
    return result;
}

double Psnr(const QImage& a, const QImage& b)
{
    return cv::PSNR(CvView(a), CvView(b));
}

double CornerDeviation(const QImage& bitmap, int size)
{
    cv::Scalar mean, deviation;
    cv::meanStdDev(CvView(bitmap)(cv::Rect(bitmap.width() - size, bitmap.height() - size, size, size)), mean,
                   deviation);
    return deviation[1] / 255.0;
}

void ReportQuality()
{
    for (const Resampling resampling : {Resampling::Nearest, Resampling::Quality}) {
        const ScopedResampling chosen(resampling);
        const char* name = resampling == Resampling::Quality ? "quality" : "nearest";
        const QImage slot = FitPictureIntoFrame(ZoneSource(), Slot.width(), Slot.height()).bitmap;
        // The slot at the printer's grid: the page's stretch scales it alike.
        QImage printed = slot;
        ResizeBitmap(printed, std::lround(Slot.width() * 1842.0 / 1855), std::lround(Slot.height() * 1268.0 / 1245));
        const QImage portrait = Portrait();
        const QSize portraitSlot(portrait.width() / 5, portrait.height() / 5);
        std::printf("%s: zone plate corner deviation %.4f (slot) %.4f (printed); PSNR against the double-"
                    "precision reduction: zone plate %.1f dB (slot) %.1f dB (printed), portrait %.1f dB\n",
                    name, CornerDeviation(slot, 30), CornerDeviation(printed, 30),
                    Psnr(slot, Reference(ZoneSource(), Slot)), Psnr(printed, Reference(ZoneSource(), printed.size())),
                    Psnr(FitPictureIntoFrame(portrait, portraitSlot.width(), portraitSlot.height()).bitmap,
                         Reference(portrait, portraitSlot)));
    }
}

// The printer's page in two ways: each photo resampled once, straight to the
// printer's grid (as if the page were composed there), or filled at the page's
// grid and then stretched with the page (as printed), by each filter.
void ReportPrinterGrid(const char* name, const QImage& source, QSize slot)
{
    const ScopedResampling chosen(Resampling::Quality);
    const QSize printed(std::lround(slot.width() * 1842.0 / 1855), std::lround(slot.height() * 1268.0 / 1245));
    const QImage reference = Reference(source, printed);
    const auto resized = [](QImage bitmap, QSize size) {
        ResizeBitmap(bitmap, size.width(), size.height());
        return bitmap;
    };
    const QImage filled = resized(source, slot);
    const auto stretched = [&](int filter) {
        QImage out = NewBitmap24(printed.width(), printed.height());
        cv::Mat view = CvView(out);
        cv::resize(CvView(filled), view, view.size(), 0, 0, filter);
        return out;
    };
    std::printf("%s on the printer's grid, PSNR against the double-precision reduction: resampled once "
                "%.1f dB; filled then stretched: cubic %.1f dB, Lanczos %.1f dB, linear %.1f dB\n",
                name, Psnr(resized(source, printed), reference),
                Psnr(stretched(cv::INTER_CUBIC), reference), Psnr(stretched(cv::INTER_LANCZOS4), reference),
                Psnr(stretched(cv::INTER_LINEAR), reference));
}

// The preview of 8 slots from one 20-megapixel photo: each slot filled, then
// the page shrunk into the preview area.
void PreviewOfEightSlots(benchmark::State& state)
{
    const ScopedResampling chosen(Resampling(state.range(0)));
    for (auto _ : state) {
        QImage page = NewBitmap24(1855, 1245, Qt::white);
        for (int k = 0; k < 8; ++k)
            benchmark::DoNotOptimize(FitPictureIntoFrame(ZoneSource(), Slot.width(), Slot.height()).bitmap.constBits());
        ImageControl preview{0, 0, 700, 470, {}, {}};
        ShowBitmapInImage(preview, page);
        benchmark::DoNotOptimize(preview.picture.constBits());
    }
}
BENCHMARK(PreviewOfEightSlots)->Arg(int(Resampling::Nearest))->Arg(int(Resampling::Quality))
    ->Unit(benchmark::kMillisecond)->UseRealTime();

const ColourTransform& ToPrinter()
{
    static const ColourTransform transform = [] {
        cmsCIExyY white{0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsFreeToneCurve(gamma);
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(profile, nullptr, &size);
        QByteArray bytes(qsizetype(size), '\0');
        cmsSaveProfileToMem(profile, bytes.data(), &size);
        cmsCloseProfile(profile);
        return ColourTransform::FromSrgb(bytes, RenderingIntent::Perceptual);
    }();
    return transform;
}

// The print click's own share: the stretch to the printer's page, and the
// page converted through the printer profile.
void PrintClickShare(benchmark::State& state)
{
    const ScopedResampling chosen(Resampling(state.range(0)));
    const QImage page = ZonePlate(QSize(1855, 1245));
    for (auto _ : state) {
        const QImage sent = PrinterPage(LibraryPage(page), ToPrinter());
        benchmark::DoNotOptimize(sent.constBits());
    }
}
BENCHMARK(PrintClickShare)->Arg(int(Resampling::Nearest))->Arg(int(Resampling::Quality))
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void PageColourConversion(benchmark::State& state)
{
    QImage page = ZonePlate(QSize(1842, 1268));
    for (auto _ : state) {
        ToPrinter().apply(page);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(PageColourConversion)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ReportQuality();
    ReportPrinterGrid("zone plate", ZoneSource(), Slot);
    ReportPrinterGrid("portrait", Portrait(), Portrait().size() / 2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
