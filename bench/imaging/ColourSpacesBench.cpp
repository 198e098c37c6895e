// Photos of every colour space as the application loads them, against Little
// CMS's own conversion of the same colours in floating point: CIEDE2000 of
// CMYK patches (their own profile, Adobe's inverted ink, the standard profile
// when none is embedded), of a gamma-1.0 grey and of Adobe RGB (1998) patches.

#include "PictureFile.h"
#include "PictureFixtures.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int Patch = 16; // whole JPEG blocks, so a patch stays flat
constexpr int PerRow = 25;

QByteArray Saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

QByteArray LinearGrey()
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    const QByteArray bytes = Saved(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    cmsFreeToneCurve(linear);
    return bytes;
}

QByteArray AdobeRgb()
{
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    const QByteArray bytes = Saved(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(gamma);
    return bytes;
}

QByteArray FileBytes(const char* path)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Colour = std::array<uchar, 4>;

struct Case {
    const char* name;
    J_COLOR_SPACE space;
    cmsUInt32Number lcmsType;
    QByteArray embedded;  // in the file
    QByteArray reference; // what Little CMS converts from
    bool adobe = false;
    std::vector<Colour> colours;
};

// Each colour as Little CMS converts it to sRGB (16 bits a channel, so
// clipped to the gamut as any sRGB picture is), then to Lab.
std::vector<cmsCIELab> ReferenceLab(const Case& c)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(c.reference.constData(), cmsUInt32Number(c.reference.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM transform = cmsCreateTransform(in, c.lcmsType, srgb, TYPE_RGB_16, INTENT_PERCEPTUAL, 0);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    std::vector<cmsCIELab> out(c.colours.size());
    for (std::size_t i = 0; i < c.colours.size(); ++i) {
        cmsUInt16Number rgb[3];
        cmsDoTransform(transform, c.colours[i].data(), rgb, 1);
        cmsDoTransform(toLab, rgb, &out[i], 1);
    }
    cmsDeleteTransform(toLab);
    cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    cmsCloseProfile(in);
    return out;
}

void Report(const Case& c, const QTemporaryDir& folder)
{
    const int rows = int(c.colours.size() + PerRow - 1) / PerRow;
    const JpegFixture jpeg{.width = PerRow * Patch, .height = rows * Patch, .input = c.space,
                           .adobeMarker = c.adobe, .iccProfile = c.embedded,
                           .pixel = [&](int x, int y) {
                               const std::size_t i = std::size_t(y / Patch * PerRow + x / Patch);
                               Colour colour = i < c.colours.size() ? c.colours[i] : Colour{};
                               if (c.adobe)
                                   for (uchar& v : colour)
                                       v = uchar(255 - v);
                               return colour;
                           }};
    const QString path = folder.filePath(QStringLiteral("patches.jpg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg.encode()) < 0)
        return;
    file.close();
    QImage loaded;
    LoadPictureFile(loaded, path);
    loaded = loaded.convertToFormat(QImage::Format_RGB888);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const std::vector<cmsCIELab> expected = ReferenceLab(c);
    double sum = 0, worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < c.colours.size(); ++i) {
        const int x = int(i % PerRow) * Patch + Patch / 2, y = int(i / PerRow) * Patch + Patch / 2;
        cmsCIELab seen;
        cmsDoTransform(toLab, loaded.constScanLine(y) + 3 * x, &seen, 1);
        const double difference = cmsCIE2000DeltaE(&seen, &expected[i], 1, 1, 1);
        sum += difference;
        if (difference > worst) {
            worst = difference;
            worstAt = i;
        }
    }
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    const Colour& w = c.colours[worstAt];
    std::printf("%-34s %4zu patches: ΔE00 mean %.2f, worst %.2f (at %d %d %d %d)\n", c.name, c.colours.size(),
                sum / double(c.colours.size()), worst, w[0], w[1], w[2], w[3]);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    std::vector<Colour> inks, greys, rgbs;
    for (int c = 0; c <= 255; c += 85)
        for (int m = 0; m <= 255; m += 85)
            for (int y = 0; y <= 255; y += 85)
                for (int k = 0; k <= 255; k += 85)
                    inks.push_back({uchar(c), uchar(m), uchar(y), uchar(k)});
    for (int v = 0; v <= 255; v += 3)
        greys.push_back({uchar(v)});
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 51)
                rgbs.push_back({uchar(r), uchar(g), uchar(b)});
    const QByteArray psCmyk = FileBytes("/usr/share/color/icc/ghostscript/ps_cmyk.icc");
    const QByteArray standard = FileBytes("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    const Case cases[] = {
        {"CMYK, own profile", JCS_CMYK, TYPE_CMYK_8, psCmyk, psCmyk, false, inks},
        {"CMYK, own profile, Adobe inverted", JCS_CMYK, TYPE_CMYK_8, psCmyk, psCmyk, true, inks},
        {"CMYK, Adobe, no profile: standard", JCS_CMYK, TYPE_CMYK_8, {}, standard, true, inks},
        {"grey, gamma 1.0 profile", JCS_GRAYSCALE, TYPE_GRAY_8, LinearGrey(), LinearGrey(), false, greys},
        {"Adobe RGB (1998)", JCS_RGB, TYPE_RGB_8, AdobeRgb(), AdobeRgb(), false, rgbs},
    };
    for (const Case& c : cases)
        Report(c, folder);
    return 0;
}
