/*
 * Checks that ICC profiles embedded in JPEG and BMP files are applied to the loaded pixels. The
 * tests build a picture in memory, write it to a temporary folder and load it through
 * LoadPictureFile, then compare the result with the same picture loaded without its profile. Sound
 * profiles must match that plain picture after Little CMS has converted it; broken JPEG profiles
 * must leave it unchanged and fill in the finding.
 */
#include "ColourTransform.h"
#include "PictureFile.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <lcms2.h>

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

// A V5 bitmap with an embedded profile, placed after the rows.
TEST_F(ColourProfileTest, BitmapV5ProfileIsHonoured)
{
    const QByteArray profile = AdobeRgbProfile();
    const int width = 4, height = 2, rowBytes = 12;
    const int rowsAt = 14 + 124;
    // Zero filling leaves the unset header fields at 0, including the compression field. Four
    // pixels of 3 bytes make 12, already a multiple of 4, so rows need no padding.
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
    qToLittleEndian<quint32>(0x4D424544, header + 56); // embedded profile
    // The profile offset counts from the start of the V5 header, not of the file: 124 + 24 = 148,
    // which is file position 162, just where the profile is appended.
    qToLittleEndian<quint32>(quint32(124 + rowBytes * height), header + 112);
    qToLittleEndian<quint32>(quint32(profile.size()), header + 116);
    for (int i = 0; i < rowBytes * height; ++i)
        bytes[rowsAt + i] = uchar(40 + 17 * i);
    QImage loaded;
    QString finding;
    LoadPictureFile(loaded, written("v5.bmp", file + profile), {}, &finding);
    EXPECT_TRUE(finding.isEmpty());
    QImage plain;
    // The header here still announces a profile, but its bytes are not in the file, so the
    // comparison relies on the loader leaving these pixels unconverted.
    LoadPictureFile(plain, written("plain.bmp", file));
    EXPECT_LE(LargestDifference(loaded, LittleCmsConverted(plain, profile, {}, INTENT_PERCEPTUAL)), 1);
    EXPECT_GT(LargestDifference(loaded, plain), 3);
}

} // namespace
