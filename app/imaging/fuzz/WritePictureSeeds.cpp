// Writes small pictures of every bitmap header version and coding and every
// JPEG coding into a folder: the picture fuzzer's seed corpus.
#include "PictureFixtures.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Makes uncompressed pixel rows, each padded to a multiple of four bytes as the bitmap format
// requires. Five pixels of 24 bits are 120 bits, which round up to four 32-bit words or 16 bytes,
// so three rows give 48 bytes. The fill depends on the byte's index alone, so each run writes the
// same seeds.
QByteArray Rows(int width, int height, int bitsPerPixel)
{
    QByteArray rows((width * bitsPerPixel + 31) / 32 * 4 * height, '\0');
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = char(i * 37);
    return rows;
}

// Takes ints because a braced list of char would refuse constants such as 0xF8 as narrowing where
// char is signed.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with any missing parents. The result is not looked at here; if the
    // folder is missing, opening the first seed fails and is reported at the end.
    folder.mkpath(QStringLiteral("."));
    const QByteArray fields16 = Bytes({0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
    const QByteArray fields32 = Bytes({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF});
    // Rows makes uncoded pixels only, so the data for the rle seeds is spelled out. It goes with
    // the size and depth given in those entries and can't be reused for others.
    const QByteArray rle8 = Bytes({4, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 1, 0, 2, 9, 0, 0, 1});
    const QByteArray rle4 = Bytes({4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 1, 0, 1, 0x77, 0, 1});
    // The size and depth passed to Rows must agree with those of the fixture beside it, or the
    // pixel data will not have the length the header implies. The top-down seed has height -3 in
    // its header but passes 3 to Rows, which needs a count of rows.
    const struct {
        const char* name;
        QByteArray bytes;
    } seeds[] = {
        {"core-1.bmp", BitmapFixture{12, 5, 3, 1, 0, 2, {}, Rows(5, 3, 1)}.encode()},
        {"core-24.bmp", BitmapFixture{12, 5, 3, 24, 0, 0, {}, Rows(5, 3, 24)}.encode()},
        {"info-4.bmp", BitmapFixture{40, 5, 3, 4, 0, 16, {}, Rows(5, 3, 4)}.encode()},
        {"info-8.bmp", BitmapFixture{40, 5, 3, 8, 0, 4, {}, Rows(5, 3, 8)}.encode()},
        {"info-16.bmp", BitmapFixture{40, 5, 3, 16, 0, 0, {}, Rows(5, 3, 16)}.encode()},
        {"info-16-fields.bmp", BitmapFixture{40, 5, 3, 16, 3, 0, fields16, Rows(5, 3, 16)}.encode()},
        {"info-32-top-down.bmp", BitmapFixture{40, 5, -3, 32, 0, 0, {}, Rows(5, 3, 32)}.encode()},
        {"info-rle8.bmp", BitmapFixture{40, 6, 3, 8, 1, 4, {}, rle8}.encode()},
        {"info-rle4.bmp", BitmapFixture{40, 6, 3, 4, 2, 16, {}, rle4}.encode()},
        {"os2-24.bmp", BitmapFixture{64, 5, 3, 24, 0, 0, {}, Rows(5, 3, 24)}.encode()},
        {"os2-8.bmp", BitmapFixture{64, 5, 3, 8, 0, 4, {}, Rows(5, 3, 8)}.encode()},
        {"v4-32-fields.bmp", BitmapFixture{108, 5, 3, 32, 3, 0, fields32, Rows(5, 3, 32)}.encode()},
        {"v5-16-fields.bmp", BitmapFixture{124, 5, 3, 16, 3, 0, fields16, Rows(5, 3, 16)}.encode()},
        {"v5-rle8.bmp", BitmapFixture{124, 6, 3, 8, 1, 4, {}, rle8}.encode()},
    };
    // The casts wrap modulo 256: at x 15, y 7 the sum 691 becomes 179, and the four bytes are 179,
    // 76, 25 and 89. Four are returned so that the CMYK fixtures have a value for each component.
    const auto pixel = [](int x, int y) {
        const auto v = uchar(x * 40 + y * 13);
        return std::array<uchar, 4>{v, uchar(255 - v), uchar(v * 3), uchar(v / 2)};
    };
    // Designated initialisers must follow the order in which JpegFixture declares its members;
    // those left out keep their defaults.
    const struct {
        const char* name;
        JpegFixture fixture;
    } jpegs[] = {
        {"baseline.jpg", {.width = 16, .height = 8, .quality = 75, .pixel = pixel}},
        {"grey.jpg", {.width = 16, .height = 8, .input = JCS_GRAYSCALE, .quality = 75, .pixel = pixel}},
        {"cmyk.jpg", {.width = 16, .height = 8, .input = JCS_CMYK, .quality = 75, .pixel = pixel}},
        {"progressive.jpg", {.width = 16, .height = 8, .quality = 75, .progressive = true, .pixel = pixel}},
        {"scan-per-component.jpg", {.width = 16, .height = 8, .quality = 75, .scanPerComponent = true, .pixel = pixel}},
        {"arithmetic.jpg", {.width = 16, .height = 8, .quality = 75, .arithmetic = true, .pixel = pixel}},
        {"arithmetic-progressive.jpg",
         {.width = 16, .height = 8, .quality = 75, .progressive = true, .arithmetic = true, .pixel = pixel}},
        {"arithmetic-cmyk-progressive.jpg",
         {.width = 16, .height = 8, .input = JCS_CMYK, .quality = 75, .progressive = true, .arithmetic = true,
          .pixel = pixel}},
    };
    bool written = true;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        // Testing written first makes a failure stick: after it no further file is opened, and a
        // later success can't hide it. Opening with WriteOnly truncates, so seeds from an earlier
        // run are replaced.
        written = written && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    for (const auto& seed : seeds)
        write(seed.name, seed.bytes);
    for (const auto& jpeg : jpegs)
        write(jpeg.name, jpeg.fixture.encode());
    if (!written)
        std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
    // 1 means a seed could not be written, as distinct from 2 for wrong usage.
    return written ? 0 : 1;
}
