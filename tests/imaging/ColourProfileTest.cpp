#include "ColourTransform.h"
#include "PictureFile.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <lcms2.h>

#include <vector>

namespace {

// Saturated and mid colours, where Adobe RGB and sRGB differ most.
std::array<uchar, 4> Swatches(int x, int y)
{
    return {uchar(x * 16), uchar(255 - y * 16), uchar((x * y) % 256), 0};
}

class ColourProfileTest : public testing::Test {
protected:
    QString written(const QString& name, const QByteArray& bytes) const
    {
        WriteFile(folder.filePath(name), bytes);
        return folder.filePath(name);
    }

    // The file's pixels as they are stored, without any profile.
    QImage plainPixels(const JpegFixture& jpeg) const
    {
        // Works on a copy so the caller's fixture keeps its profile. Encoding the same pixels with
        // the same settings repeats the JPEG losses exactly, so any difference from a profiled
        // load comes from the profile.
        JpegFixture plain = jpeg;
        plain.iccProfile.clear();
        QImage bitmap;
        LoadPictureFile(bitmap, written("plain.jpg", plain.encode()));
        return bitmap;
    }

    QTemporaryDir folder;
};

TEST_F(ColourProfileTest, EmbeddedAdobeRgbLoadsAsLittleCmsConvertsIt)
{
    for (const int segments : {1, 2, 5}) {
        SCOPED_TRACE(segments);
        const JpegFixture jpeg{.iccProfile = AdobeRgbProfile(), .iccSegments = segments, .pixel = Swatches};
        QImage loaded;
        QString finding;
        LoadPictureFile(loaded, written("adobe.jpg", jpeg.encode()), {}, &finding);
        EXPECT_TRUE(finding.isEmpty());
        const QImage expected = LittleCmsConverted(plainPixels(jpeg), AdobeRgbProfile(), {}, INTENT_PERCEPTUAL);
        EXPECT_LE(LargestDifference(loaded, expected), 1);
        EXPECT_GT(LargestDifference(loaded, plainPixels(jpeg)), 10); // it did convert
    }
}

// A damaged profile is named in a finding; the photo loads as sRGB.
TEST_F(ColourProfileTest, DamagedProfileLoadsAsSrgbWithAFinding)
{
    QByteArray cut = AdobeRgbProfile();
    // The size field at the start of the ICC header still states the full length, which the
    // remaining half cannot satisfy.
    cut.truncate(cut.size() / 2);
    QByteArray scribbled = AdobeRgbProfile();
    scribbled.replace(36, 4, "xxxx"); // no longer signed as a profile
    const struct {
        const char* name;
        QByteArray profile;
    } cases[] = {{"cut short", cut}, {"signature scribbled over", scribbled}, {"no profile at all", "not a profile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegFixture jpeg{.iccProfile = c.profile, .pixel = Swatches};
        QImage loaded;
        QString finding;
        LoadPictureFile(loaded, written("broken.jpg", jpeg.encode()), {}, &finding);
        EXPECT_TRUE(finding.contains("broken.jpg")) << finding.toStdString();
        // Exact equality, without the rounding tolerance of 1 used for converted pictures: a
        // rejected profile must not touch a single pixel.
        EXPECT_EQ(loaded, plainPixels(jpeg));
    }
}

// Segments that do not fit together: the second of two is missing.
TEST_F(ColourProfileTest, MissingSegmentIsADamagedProfile)
{
    JpegFixture jpeg{.iccProfile = AdobeRgbProfile(), .iccSegments = 2, .pixel = Swatches};
    QByteArray bytes = jpeg.encode();
    // The length 14 is explicit because the tag contains a zero byte: 12 bytes of name with its
    // terminator, then segment number 2 and segment count 2. Byte 12 of the match is therefore the
    // segment number.
    const qsizetype second = bytes.indexOf(QByteArray("ICC_PROFILE\0\x02\x02", 14));
    ASSERT_GT(second, 4);
    bytes[second + 12] = 1; // now two segments claim to be the first
    QImage loaded;
    QString finding;
    LoadPictureFile(loaded, written("twice.jpg", bytes), {}, &finding);
    EXPECT_FALSE(finding.isEmpty());
    EXPECT_EQ(loaded, plainPixels(jpeg));
}

// A 4 x 2 V5 bitmap of distinct levels with the profile placed after the rows.
QByteArray V5Bitmap(const QByteArray& profile)
{
    const int width = 4, height = 2, rowBytes = 12;
    const int rowsAt = 14 + 124;
    QByteArray file(rowsAt + rowBytes * height, '\0');
    auto* bytes = reinterpret_cast<uchar*>(file.data());
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(quint32(file.size() + profile.size()), bytes + 2);
    qToLittleEndian<quint32>(rowsAt, bytes + 10);
    uchar* header = bytes + 14;
    qToLittleEndian<quint32>(124, header);
    qToLittleEndian<qint32>(width, header + 4);
    qToLittleEndian<qint32>(height, header + 8);
    qToLittleEndian<quint16>(1, header + 12);
    qToLittleEndian<quint16>(24, header + 14);
    if (!profile.isEmpty()) {
        qToLittleEndian<quint32>(0x4D424544, header + 56); // embedded profile
        qToLittleEndian<quint32>(quint32(124 + rowBytes * height), header + 112);
        qToLittleEndian<quint32>(quint32(profile.size()), header + 116);
    }
    for (int i = 0; i < rowBytes * height; ++i)
        bytes[rowsAt + i] = uchar(40 + 17 * i);
    return file + profile;
}

QByteArray LinearGreyProfile()
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsFreeToneCurve(linear);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Little CMS's sRGB for each level of a grey profile, in all three channels.
QImage GreyConverted(const QImage& plain, const QByteArray& grey)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(grey.constData(), cmsUInt32Number(grey.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_GRAY_8, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    QImage converted = plain;
    for (int y = 0; y < converted.height(); ++y) {
        uchar* pixel = converted.scanLine(y);
        for (int i = 0; i < 3 * converted.width(); ++i) {
            uchar bgr[3];
            cmsDoTransform(transform, &pixel[i], bgr, 1);
            pixel[i] = bgr[i % 3];
        }
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(in);
    return converted;
}

// A V5 bitmap's embedded RGB or grey profile, as Little CMS converts it.
TEST_F(ColourProfileTest, BitmapV5ProfileIsHonoured)
{
    QImage plain;
    LoadPictureFile(plain, written("plain.bmp", V5Bitmap({})));
    const struct {
        const char* name;
        QByteArray profile;
        QImage expected;
    } cases[] = {
        {"Adobe RGB", AdobeRgbProfile(), LittleCmsConverted(plain, AdobeRgbProfile(), {}, INTENT_PERCEPTUAL)},
        {"linear grey", LinearGreyProfile(), GreyConverted(plain, LinearGreyProfile())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage loaded;
        QString finding;
        LoadPictureFile(loaded, written("v5.bmp", V5Bitmap(c.profile)), {}, &finding);
        EXPECT_TRUE(finding.isEmpty());
        EXPECT_LE(LargestDifference(loaded, c.expected), 1);
        EXPECT_GT(LargestDifference(loaded, plain), 3);
    }
}

// A grey JPEG with a linear profile: level 90 is a light grey in sRGB.
TEST_F(ColourProfileTest, GreyJpegLoadsThroughItsProfile)
{
    const JpegFixture jpeg{.width = 8, .height = 8, .input = JCS_GRAYSCALE, .iccProfile = LinearGreyProfile(),
                           .pixel = [](int, int) { return std::array<uchar, 4>{90}; }};
    QImage loaded;
    LoadPictureFile(loaded, written("grey.jpg", jpeg.encode()));
    const Pixel expected = Bgr(GreyConverted(OnePixel({90, 90, 90}), LinearGreyProfile()), 0, 0);
    EXPECT_GT(expected[1], 150);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(Bgr(loaded, 4, 4)[std::size_t(c)], expected[std::size_t(c)], 1);
}

QByteArray GhostscriptProfile(const char* name)
{
    QFile file(QStringLiteral("/usr/share/color/icc/ghostscript/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Ink = std::array<uchar, 4>;

// Little CMS's sRGB for 8-bit ink.
std::vector<Pixel> InkConverted(const QByteArray& profile, const std::vector<Ink>& inks)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_CMYK_8, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    std::vector<Pixel> converted;
    for (const Ink& ink : inks) {
        uchar bgr[3];
        cmsDoTransform(transform, ink.data(), bgr, 1);
        converted.push_back({bgr[0], bgr[1], bgr[2]});
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(in);
    return converted;
}

// Ink for green, red, blue, dark grey and a mix of all four, stored plainly or
// inverted (Adobe), with the photo's own CMYK profile (here PostScript's plain
// complement) or, without one, the standard CMYK profile.
TEST_F(ColourProfileTest, CmykJpegLoadsThroughItsProfileOrTheStandardOne)
{
    const QByteArray own = GhostscriptProfile("ps_cmyk.icc");
    ASSERT_FALSE(own.isEmpty());
    ASSERT_FALSE(StandardCmykProfile().isEmpty());
    const std::vector<Ink> inks = {{255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 155},
                                   {40, 90, 160, 30}};
    const std::vector<Pixel> expected[] = {InkConverted(StandardCmykProfile(), inks), InkConverted(own, inks)};
    for (const bool adobe : {true, false})
        for (const bool embedded : {true, false}) {
            SCOPED_TRACE(std::string(adobe ? "Adobe inverted, " : "plain, ") + (embedded ? "own profile" : "none"));
            JpegFixture jpeg{.width = 40, .height = 8, .input = JCS_CMYK, .adobeMarker = adobe,
                             .iccProfile = embedded ? own : QByteArray(),
                             .pixel = [&](int x, int) {
                                 Ink ink = inks[std::size_t(x / 8)];
                                 if (adobe)
                                     for (auto& value : ink)
                                         value = uchar(255 - value);
                                 return ink;
                             }};
            QImage loaded;
            QString finding;
            LoadPictureFile(loaded, written("ink.jpg", jpeg.encode()), {}, &finding);
            EXPECT_TRUE(finding.isEmpty());
            for (std::size_t i = 0; i < inks.size(); ++i)
                for (std::size_t c = 0; c < 3; ++c)
                    EXPECT_NEAR(Bgr(loaded, 8 * int(i) + 4, 4)[c], expected[embedded][i][c], 2)
                        << "ink " << i << " channel " << c;
        }
    // The two profiles differ where the plain complement of ink would be wrong.
    EXPECT_LT(expected[0][0][1], 240); // a press green, not the screen's
    EXPECT_GT(expected[1][0][1], 250);
}

} // namespace
