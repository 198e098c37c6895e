#include "Bitmap24.h"
#include "TestPictures.h"
#include "PictureFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

#include <sys/stat.h>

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
        {"photo.bmp", goodJpeg, "BMP"},
        {"huge.jpg", jpegClaiming(30000, 30000), "百万像素"},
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

// The reason of a failed read, or "" when the file was read.
std::string ReadFailure(const QString& file)
{
    try {
        QImage bitmap;
        LoadPictureFile(bitmap, file);
        return "";
    } catch (const PictureFileError& error) {
        return error.what();
    }
}

TEST_F(PictureFileTest, MissingOrIrregularFilesFailInChineseWithoutBlocking)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("gone.jpg"), path("broken.bmp")));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"gone.bmp", "文件不存在"}, {"gone.jpg", "文件不存在"}, {"broken.bmp", "文件不存在"},
                 {"pipe.jpg", "不是普通文件"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadFailure(path(c.name)),
                  QStringLiteral("无法读取图像“%1”：%2").arg(path(c.name), c.reason).toStdString());
}

TEST_F(PictureFileTest, FormatComesFromTheFileNamesOwnExtension)
{
    const QByteArray jpeg = JpegFixture{.pixel = [](int x, int y) { return quadrant(x, y, 16, 16); }}.encode();
    QDir(folder.path()).mkdir("x.bmp.d");
    for (const char* name : {"x.bmp.d/photo.jpg", "photo.BMP.jpg", "photo.jpeg"})
        EXPECT_EQ(ReadFailure(written(name, jpeg)), "") << name;
}

// Pixels the decoder could not recover must not pass for a photograph; warnings
// that leave every pixel intact (stray bytes before a marker, as many cameras
// write) must not refuse one.
TEST_F(PictureFileTest, DamagedJpegDataIsRefusedHarmlessWarningsAreNot)
{
    const auto noise = [](int x, int y) {
        const auto v = uchar((x * 7919 + y * 104729 + x * y * 31) % 251);
        return std::array<uchar, 4>{v, uchar(255 - v), uchar(v * 3)};
    };
    const QByteArray baseline = JpegFixture{.width = 128, .height = 128, .quality = 90, .pixel = noise}.encode();
    const QByteArray progressive =
        JpegFixture{.width = 128, .height = 128, .quality = 90, .progressive = true, .pixel = noise}.encode();
    const qsizetype scan = baseline.indexOf("\xFF\xDA");

    QByteArray badCodes = baseline;
    for (qsizetype i = baseline.size() / 2; i < baseline.size() / 2 + 8; i += 2)
        badCodes.replace(i, 2, "\xFF\x00"); // a run of ones no standard code table holds
    const QByteArray firstThird = baseline.left(baseline.size() / 3) + "\xFF\xD9";
    qsizetype third = 0;
    for (int n = 0; n < 3; ++n)
        third = progressive.indexOf("\xFF\xDA", third + 1);
    const QByteArray scansMissing = progressive.left(third) + "\xFF\xD9";
    QByteArray strayBytes = baseline;
    strayBytes.insert(scan, "\x12\x34\x56");

    const struct {
        const char* name;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"bad-huffman.jpg", badCodes, true},       {"first-third.jpg", firstThird, true},
        {"scans-missing.jpg", scansMissing, true}, {"stray-bytes.jpg", strayBytes, false},
        {"progressive.jpg", progressive, false},
    };
    for (const auto& c : cases) {
        const std::string failure = ReadFailure(written(c.name, c.bytes));
        EXPECT_EQ(!failure.empty(), c.refused) << c.name << ": " << failure;
        if (c.refused) {
            EXPECT_THAT(failure, testing::HasSubstr(c.name));
        }
    }
}

} // namespace
