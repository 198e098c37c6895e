#include "Bitmap24.h"
#include "TestPictures.h"
#include "PictureFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

namespace {

class PictureFileTest : public testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }

    QString written(const QString& name, const QByteArray& bytes) const
    {
        WriteFile(path(name), bytes);
        return path(name);
    }

    QTemporaryDir folder;
};

// Four flat quadrants: red, green, blue, white.
std::array<uchar, 4> quadrant(int x, int y, int width, int height)
{
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    if (!bottom)
        return right ? std::array<uchar, 4>{0, 255, 0, 0} : std::array<uchar, 4>{255, 0, 0, 0};
    return right ? std::array<uchar, 4>{255, 255, 255, 0} : std::array<uchar, 4>{0, 0, 255, 0};
}

void expectNear(const std::array<int, 3>& actual, const std::array<int, 3>& expected)
{
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], 3) << "channel " << c;
}

TEST_F(PictureFileTest, ReadsColourJpegAsBlueGreenRedRows)
{
    JpegFixture jpeg{.width = 32, .height = 32, .pixel = [](int x, int y) { return quadrant(x, y, 32, 32); }};
    QImage bitmap;
    LoadPictureFile(bitmap, written("photo.jpg", jpeg.encode()));
    ASSERT_EQ(bitmap.format(), Bitmap24Format);
    ASSERT_EQ(bitmap.size(), QSize(32, 32));
    expectNear(Bgr(bitmap, 4, 4), {0, 0, 255});
    expectNear(Bgr(bitmap, 28, 4), {0, 255, 0});
    expectNear(Bgr(bitmap, 4, 28), {255, 0, 0});
    expectNear(Bgr(bitmap, 28, 28), {255, 255, 255});
}

TEST_F(PictureFileTest, ReadsGreyscaleJpegAsColour)
{
    JpegFixture jpeg{.width = 16, .height = 8, .input = JCS_GRAYSCALE,
                     .pixel = [](int x, int) { return std::array<uchar, 4>{uchar(x < 8 ? 40 : 200)}; }};
    QImage bitmap;
    LoadPictureFile(bitmap, written("grey.jpg", jpeg.encode()));
    ASSERT_EQ(bitmap.format(), Bitmap24Format);
    expectNear(Bgr(bitmap, 2, 2), {40, 40, 40});
    expectNear(Bgr(bitmap, 13, 2), {200, 200, 200});
}

// Ink for red, green, blue, dark grey; each case stores it plainly or inverted.
TEST_F(PictureFileTest, ReadsCmykJpegPlainAndAdobeInverted)
{
    struct Ink {
        std::array<uchar, 4> cmyk;
        std::array<int, 3> bgr;
    };
    const Ink inks[] = {{{0, 255, 255, 0}, {0, 0, 255}},
                        {{255, 0, 255, 0}, {0, 255, 0}},
                        {{255, 255, 0, 0}, {255, 0, 0}},
                        {{0, 0, 0, 155}, {100, 100, 100}}};
    for (const bool adobe : {true, false}) {
        SCOPED_TRACE(adobe ? "Adobe inverted" : "plain");
        JpegFixture jpeg{.width = 32, .height = 8, .input = JCS_CMYK, .adobeMarker = adobe,
                         .pixel = [&](int x, int) {
                             auto ink = inks[x / 8].cmyk;
                             if (adobe)
                                 for (auto& value : ink)
                                     value = uchar(255 - value);
                             return ink;
                         }};
        QImage bitmap;
        LoadPictureFile(bitmap, written("ink.jpg", jpeg.encode()));
        ASSERT_EQ(bitmap.size(), QSize(32, 8));
        for (int i = 0; i < 4; ++i)
            expectNear(Bgr(bitmap, 8 * i + 4, 4), inks[i].bgr);
    }
}

// Any depth of Windows bitmap comes out 24-bit; the extension's letter case does not matter.
TEST_F(PictureFileTest, ReadsWindowsBitmapsOfAnyDepthAs24Bit)
{
    QImage rgb(5, 3, QImage::Format_RGB32);
    rgb.fill(QColor(10, 20, 30));
    rgb.setPixelColor(4, 2, QColor(250, 128, 0));
    QImage palette = rgb.convertToFormat(QImage::Format_Indexed8);
    QImage mono(9, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    mono.setPixel(4, 1, 0);
    for (const QImage& original : {rgb, palette, mono}) {
        SCOPED_TRACE(original.format());
        ASSERT_TRUE(original.save(path("Photo.BMP"), "BMP"));
        QImage bitmap;
        LoadPictureFile(bitmap, path("Photo.BMP"));
        ASSERT_EQ(bitmap.format(), Bitmap24Format);
        ASSERT_EQ(bitmap.size(), original.size());
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                ASSERT_EQ(bitmap.pixelColor(x, y), original.pixelColor(x, y)) << x << "," << y;
    }
}

TEST_F(PictureFileTest, DecodesJpegAtTheSmallestScaleThatCoversTheBox)
{
    JpegFixture jpeg{.width = 64, .height = 48, .pixel = [](int x, int y) { return quadrant(x, y, 64, 48); }};
    const QString file = written("big.jpg", jpeg.encode());
    const struct {
        QSize box;
        QSize decoded;
    } cases[] = {{{}, {64, 48}}, {{8, 6}, {8, 6}}, {{9, 6}, {16, 12}}, {{20, 10}, {24, 18}},
                 {{64, 48}, {64, 48}}, {{100, 100}, {64, 48}}};
    for (const auto& c : cases) {
        QImage bitmap;
        LoadPictureFile(bitmap, file, c.box);
        EXPECT_EQ(bitmap.size(), c.decoded) << c.box.width() << "x" << c.box.height();
        EXPECT_EQ(bitmap.format(), Bitmap24Format);
    }
}

QByteArray jpegClaiming(int width, int height)
{
    QByteArray bytes = JpegFixture{.pixel = [](int, int) { return std::array<uchar, 4>{90, 90, 90}; }}.encode();
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    qToBigEndian<quint16>(quint16(height), bytes.data() + frame + 5);
    qToBigEndian<quint16>(quint16(width), bytes.data() + frame + 7);
    return bytes;
}

// A file header, an info header claiming 4000 x 4000 at 24 bits, and 100 bytes of pixels.
QByteArray bitmapWithLyingHeader()
{
    QByteArray bytes(54 + 100, '\x7F');
    uchar* header = reinterpret_cast<uchar*>(bytes.data());
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + 3 * 4000 * 4000), header + 2);
    qToLittleEndian<quint32>(0, header + 6);
    qToLittleEndian<quint32>(54, header + 10);
    qToLittleEndian<quint32>(40, header + 14);
    qToLittleEndian<qint32>(4000, header + 18);
    qToLittleEndian<qint32>(4000, header + 22);
    qToLittleEndian<quint16>(1, header + 26);
    qToLittleEndian<quint16>(24, header + 28);
    qToLittleEndian<quint32>(0, header + 30);
    qToLittleEndian<quint32>(3 * 4000 * 4000, header + 34);
    std::memset(header + 38, 0, 16);
    return bytes;
}

TEST_F(PictureFileTest, BadFilesFailWithTheirNameAndLeaveTheBitmap)
{
    const QByteArray goodJpeg =
        JpegFixture{.width = 64, .height = 64, .pixel = [](int x, int y) { return quadrant(x, y, 64, 64); }}.encode();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty.jpg", {}, ""},
        {"empty.bmp", {}, ""},
        {"truncated.jpg", goodJpeg.left(goodJpeg.size() / 2), ""},
        {"text.jpg", "not a picture at all", ""},
        {"photo.BMP.jpg", goodJpeg, ""},
        {"huge.jpg", jpegClaiming(30000, 30000), "megapixels"},
        {"lying.bmp", bitmapWithLyingHeader(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = written(c.name, c.bytes);
        QImage bitmap(2, 2, Bitmap24Format);
        bitmap.fill(Qt::yellow);
        const QImage before = bitmap;
        try {
            LoadPictureFile(bitmap, file);
            ADD_FAILURE() << "no error";
        } catch (const PictureFileError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(file.toStdString()));
            EXPECT_THAT(error.what(), testing::HasSubstr(c.reason));
        }
        EXPECT_EQ(bitmap, before);
    }
}

TEST_F(PictureFileTest, MissingFileFailsWithTheSystemReason)
{
    QImage bitmap;
    EXPECT_THROW(LoadPictureFile(bitmap, path("gone.bmp")), PictureFileError);
    try {
        LoadPictureFile(bitmap, path("gone.jpg"));
        ADD_FAILURE() << "no error";
    } catch (const PictureFileError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("No such file"));
    }
}

} // namespace
