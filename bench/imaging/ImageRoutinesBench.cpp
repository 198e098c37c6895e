// Times the image routines on a 24-megapixel camera-style picture, each beside
// its peer from the same run: libjpeg-turbo's own decoder for reading a JPEG,
// memcpy of the same picture for the pixel passes.

#include "Bitmap24.h"
#include "FreeRotation.h"
#include "Greyscale.h"
#include "JpegEncoder.h"
#include "PictureFile.h"
#include "QuarterTurns.h"
#include "Resize.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <time.h>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int Runs = 7;

// Processor time of the process (user and system, so page faults count): on a
// machine shared with other jobs it moves far less than the wall clock.
double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <typename Work>
double bestSeconds(Work work)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < Runs; ++run) {
        const double start = processorSeconds();
        work();
        best = std::min(best, processorSeconds() - start);
    }
    return best;
}

quint32 noise(quint32 x, quint32 y)
{
    quint32 h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Sky, a horizon, soft round shapes and sensor grain: compresses like a photo.
QImage photograph()
{
    QImage picture = NewBitmap24(Width, Height);
    const struct {
        double x, y, radius;
        int b, g, r;
    } blobs[] = {{1500, 2600, 900, 40, 90, 200}, {4200, 2200, 1300, 60, 150, 90}, {3000, 1000, 400, 230, 230, 250}};
    for (int y = 0; y < Height; ++y) {
        uchar* pixel = picture.scanLine(y);
        for (int x = 0; x < Width; ++x, pixel += 3) {
            const double t = double(y) / Height;
            double c[3] = {t < 0.55 ? 220 - 80 * t : 60 + 40 * std::sin(x * 0.01),
                           t < 0.55 ? 170 - 40 * t : 90 + 30 * std::sin(x * 0.013 + y * 0.007),
                           t < 0.55 ? 120 + 30 * t : 70 + 20 * std::cos(y * 0.02)};
            for (const auto& blob : blobs) {
                const double d = std::hypot(x - blob.x, y - blob.y) / blob.radius;
                if (d < 1) {
                    const double w = 1 - d * d;
                    c[0] += w * (blob.b - c[0]);
                    c[1] += w * (blob.g - c[1]);
                    c[2] += w * (blob.r - c[2]);
                }
            }
            const int grain = int(noise(quint32(x), quint32(y)) % 25) - 12;
            for (int i = 0; i < 3; ++i)
                pixel[i] = uchar(std::clamp(int(c[i]) + grain, 0, 255));
        }
    }
    return picture;
}

void writeJpeg(const QImage& picture, const QString& path)
{
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(compressor, picture.constBits(), Width, int(picture.bytesPerLine()), Height, TJPF_BGR, &jpeg,
                    &size, TJSAMP_420, 92, 0) != 0) {
        std::fprintf(stderr, "encoding failed: %s\n", tjGetErrorStr2(compressor));
        std::exit(1);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(jpeg), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    tjFree(jpeg);
    tjDestroy(compressor);
}

// libjpeg-turbo's own encoder from BGR rows, as EncodeJpeg is set up: 4:2:0, no profile.
void turboEncode(const QImage& page, int quality)
{
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(compressor, page.constBits(), page.width(), int(page.bytesPerLine()), page.height(), TJPF_BGR,
                    &jpeg, &size, TJSAMP_420, quality, 0)
        != 0)
        std::exit(1);
    tjFree(jpeg);
    tjDestroy(compressor);
}

// libjpeg-turbo's own path: the whole file into memory, then one call to BGR
// rows of a new picture, allocated as ours are.
void turboDecode(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::exit(1);
    const QByteArray jpeg = file.readAll();
    tjhandle decompressor = tjInitDecompress();
    QImage picture = NewBitmap24(Width, Height);
    if (tjDecompress2(decompressor, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      static_cast<unsigned long>(jpeg.size()), picture.bits(), Width, int(picture.bytesPerLine()),
                      Height, TJPF_BGR, 0)
        != 0) {
        std::fprintf(stderr, "decoding failed: %s\n", tjGetErrorStr2(decompressor));
        std::exit(1);
    }
    tjDestroy(decompressor);
}

void report(const char* what, double seconds, const char* peer, double peerSeconds, double bytes)
{
    std::printf("%-34s %8.1f ms %7.2f GB/s | %-26s %8.1f ms %7.2f GB/s | ratio %5.2f\n", what, seconds * 1e3,
                bytes / seconds / 1e9, peer, peerSeconds * 1e3, bytes / peerSeconds / 1e9, seconds / peerSeconds);
}

} // namespace

int main()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("camera.jpg");
    const QImage picture = photograph();
    writeJpeg(picture, path);
    const double bytes = double(picture.sizeInBytes());
    std::printf("picture %d x %d, %.1f MB of pixels; JPEG quality 92, 4:2:0, %.1f MB;\n"
                "single thread, processor time, best of %d runs\n", Width,
                Height, bytes / 1e6, QFile(path).size() / 1e6, Runs);

    // The peers for the pixel passes: memcpy into a new picture (the routines that
    // return one pay for its pages too) and into a warm buffer.
    const double copyNew = bestSeconds([&] {
        QImage copy = NewBitmap24(Width, Height);
        std::memcpy(copy.bits(), picture.constBits(), std::size_t(picture.sizeInBytes()));
    });
    std::vector<uchar> warm(std::size_t(picture.sizeInBytes()));
    const double copyWarm = bestSeconds([&] { std::memcpy(warm.data(), picture.constBits(), warm.size()); });

    const double ours = bestSeconds([&] {
        QImage bitmap;
        LoadPictureFile(bitmap, path);
    });
    const double turbo = bestSeconds([&] { turboDecode(path); });
    report("LoadPictureFile (JPEG)", ours, "tjDecompress2 to BGR", turbo, bytes);

    const double resize = bestSeconds([&] {
        QImage bitmap = picture;
        ResizeBitmap(bitmap, 1855, 1245);
    });
    report("ResizeBitmap to 1855 x 1245", resize, "memcpy, new picture", copyNew, bytes);
    report("", resize, "memcpy, warm buffer", copyWarm, bytes);

    const double clockwise = bestSeconds([&] {
        QImage bitmap = picture;
        RotateQuarterClockwise(bitmap);
    });
    report("RotateQuarterClockwise", clockwise, "memcpy, new picture", copyNew, bytes);
    report("", clockwise, "memcpy, warm buffer", copyWarm, bytes);

    const double counterClockwise = bestSeconds([&] {
        QImage bitmap = picture;
        RotateQuarterCounterClockwise(bitmap);
    });
    report("RotateQuarterCounterClockwise", counterClockwise, "memcpy, new picture", copyNew, bytes);
    report("", counterClockwise, "memcpy, warm buffer", copyWarm, bytes);

    QImage grey = picture.copy();
    const double greyscale = bestSeconds([&] { MakeGreyscale(grey); });
    report("MakeGreyscale (in place)", greyscale, "memcpy, warm buffer", copyWarm, bytes);

    // A 6 x 8 inch page at 300 dpi with its bleed, as the page files are written
    // and an upright page is turned.
    QImage page = picture;
    ResizeBitmap(page, 7079, 4760);
    const double pageBytes = double(page.sizeInBytes());
    const double pageCopy = bestSeconds([&] {
        QImage copy = NewBitmap24(page.width(), page.height());
        std::memcpy(copy.bits(), page.constBits(), std::size_t(page.sizeInBytes()));
    });
    const double pageClockwise = bestSeconds([&] {
        QImage bitmap = page;
        RotateQuarterClockwise(bitmap);
    });
    report("Turn clockwise, 7079 x 4760", pageClockwise, "memcpy, new picture", pageCopy, pageBytes);
    const double pageCounterClockwise = bestSeconds([&] {
        QImage bitmap = page;
        RotateQuarterCounterClockwise(bitmap);
    });
    report("Turn anticlockwise, 7079 x 4760", pageCounterClockwise, "memcpy, new picture", pageCopy, pageBytes);
    const double encode = bestSeconds([&] { (void)EncodeJpeg(page, 90); });
    const double turboEncoded = bestSeconds([&] { turboEncode(page, 90); });
    report("EncodeJpeg 7079 x 4760 (BGR)", encode, "tjCompress2 from BGR", turboEncoded, pageBytes);
    const double encodeCopy = bestSeconds([&] { (void)EncodeJpeg(page.convertToFormat(QImage::Format_RGB888), 90); });
    report("EncodeJpeg of an RGB888 copy", encodeCopy, "tjCompress2 from BGR", turboEncoded, pageBytes);

    QImage source = picture;
    const double rotate = bestSeconds([&] { (void)RotateBitmap(source, Qt::white, 30); });
    std::printf("%-34s %8.1f ms (target below 500 ms on one core)\n", "RotateBitmap 30 degrees", rotate * 1e3);
    return 0;
}
