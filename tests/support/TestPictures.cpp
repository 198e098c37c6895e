#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QRect>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <vector>

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

Pixel Bgr(const QImage& bitmap, int x, int y)
{
    const uchar* pixel = bitmap.constScanLine(y) + 3 * x;
    return {pixel[0], pixel[1], pixel[2]};
}

QImage Filled(int width, int height, QRgb colour)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.fill(colour);
    return bitmap;
}

QImage OnePixel(Pixel bgr)
{
    QImage picture(1, 1, QImage::Format_BGR888);
    picture.setPixelColor(0, 0, QColor(bgr[2], bgr[1], bgr[0]));
    return picture;
}

QImage ZonePlate(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) {
        uchar* out = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x, out += 3) {
            const double phase = std::numbers::pi * (double(x) * x + double(y) * y) / (2.0 * std::max(width, height));
            const auto grey = uchar(std::lround(127.5 + 127.0 * std::cos(phase)));
            out[0] = out[1] = out[2] = grey;
        }
    }
    return bitmap;
}

QImage DrawnSitter(int width, int height, QColor backdrop)
{
    QImage picture(width, height, QImage::Format_BGR888);
    picture.fill(backdrop);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 48));
    painter.drawRoundedRect(QRectF(width * 0.15, height * 0.68, width * 0.7, height * 0.5), width * 0.2, width * 0.2);
    painter.setBrush(QColor(224, 180, 150));
    painter.drawRect(QRectF(width * 0.44, height * 0.55, width * 0.12, height * 0.16));
    painter.drawEllipse(QRectF(width * 0.33, height * 0.2, width * 0.34, height * 0.4));
    return picture;
}

QImage BrickWall(int width, int height)
{
    QImage picture(width, height, QImage::Format_BGR888);
    QPainter painter(&picture);
    const int brick = std::max(4, width / 12);
    for (int y = 0; y * brick / 2 < height; ++y)
        for (int x = -1; x * brick < width; ++x) {
            const int hue = (x * 47 + y * 91) % 360;
            painter.fillRect(x * brick + (y % 2) * brick / 2, y * brick / 2, brick - 2, brick / 2 - 2,
                             QColor::fromHsv((hue + 360) % 360, 160 + (x * y) % 90, 120 + (x + y) % 120));
        }
    return picture;
}

double GreenDeviation(const QImage& bitmap, const QRect& area)
{
    double sum = 0, squares = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const double green = bitmap.constScanLine(y)[3 * x + 1];
            sum += green;
            squares += green * green;
        }
    const double count = double(area.width()) * area.height();
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

namespace {

QByteArray MatrixProfile(const cmsCIExyYTRIPLE& primaries, double gammaValue)
{
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, gammaValue);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

} // namespace

QByteArray AdobeRgbProfile()
{
    return MatrixProfile({{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}}, 563.0 / 256.0);
}

QByteArray NarrowGamutProfile()
{
    return MatrixProfile({{0.55, 0.33, 1.0}, {0.30, 0.55, 1.0}, {0.17, 0.13, 1.0}}, 2.2);
}

QImage LittleCmsConverted(const QImage& bitmap, const QByteArray& from, const QByteArray& to, int intent,
                          unsigned flags)
{
    const auto open = [](const QByteArray& bytes) {
        return bytes.isEmpty() ? cmsCreate_sRGBProfile()
                               : cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    };
    cmsHPROFILE input = open(from);
    cmsHPROFILE output = open(to);
    cmsHTRANSFORM transform = cmsCreateTransform(input, TYPE_BGR_8, output, TYPE_BGR_8,
                                                 cmsUInt32Number(intent), flags);
    QImage converted = bitmap.convertToFormat(QImage::Format_BGR888);
    for (int y = 0; y < converted.height(); ++y)
        cmsDoTransform(transform, converted.constScanLine(y), converted.scanLine(y),
                       cmsUInt32Number(converted.width()));
    cmsDeleteTransform(transform);
    cmsCloseProfile(input);
    cmsCloseProfile(output);
    return converted;
}

int LargestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < 3 * a.width(); ++x)
            largest = std::max(largest, std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])));
    return largest;
}
