/*
 * Feeds whole, truncated and contradictory BMP and JPEG files to LoadPictureFile and checks that
 * each is either loaded entirely from its own bytes or refused with a message naming the file. The
 * table tests write each case to a temporary folder and pass it to ExpectLoadedWhole, which loads
 * it twice over differently filled heap memory, so a pixel that was never written shows up as a
 * difference. The remaining tests check exact palette colours, where rows are read from, and the
 * memory estimate for top-down bitmaps.
 */
#include "Bitmap24.h"
#include "PictureFile.h"
#include "TestPictures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <malloc.h>

namespace {

// Every byte of the picture's rows, row after row, from the bottom row up as a
// bitmap stores them: a different value for each byte, wrapping at 251.
QByteArray PatternRows(int width, int height, int bitsPerPixel)
{
    // Rounds each row up to a multiple of 4 bytes, as bitmaps require: 65 pixels of 24 bits are
    // 1560 bits, or 195 bytes, and become 196.
    const int rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    QByteArray rows(rowBytes * height, '\0');
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = char((i * 7 + i / rowBytes) % 251);
    return rows;
}

// Palette entry i of BitmapFixture, as blue, green, red.
std::array<int, 3> PaletteColour(int index)
{
    // Green alone identifies an index from 0 to 255, while red repeats every 16 entries: index 9
    // gives 7, 246, 144. These values have to stay in step with the palette that BitmapFixture
    // writes.
    return {7, 255 - index, (index * 16) & 0xFF};
}

// Runs of run-length coded rows.
QByteArray Runs(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

// The same JPEG with no data in any of its scans.
QByteArray WithoutScanData(const QByteArray& jpeg)
{
    // Copies everything up to the end of a scan header, skips the coded data to the next real
    // marker, and repeats until no scan is left. Tables and headers between scans are therefore
    // kept.
    QByteArray out;
    qsizetype at = 0;
    for (;;) {
        const qsizetype scan = jpeg.indexOf("\xFF\xDA", at);
        if (scan < 0)
            return out + jpeg.mid(at);
        // The big-endian length counts its own two bytes but not the marker, hence the 2 added to
        // reach the data.
        const int headerLength = (uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]);
        const qsizetype data = scan + 2 + headerLength;
        out += jpeg.mid(at, data - at);
        at = data;
        while (at + 1 < jpeg.size()) {
            const auto next = uchar(jpeg[at + 1]);
            // Inside coded data, FF 00 stands for a plain FF byte and FF D0 to FF D7 are restart
            // markers, so neither ends the scan. FF D9 or a following FF DA does.
            if (uchar(jpeg[at]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7))
                break;
            ++at;
        }
    }
}

// Loads the file with freshly allocated memory holding `fill`, so that pixels
// the file does not define differ from one load to the next.
QImage LoadWithHeapFilled(const QString& file, int fill, std::string& error)
{
    // With glibc, new blocks receive the complement of this byte and freed blocks the byte itself:
    // 0x11 yields 0xEE in new memory, and 0xEE yields 0x11. Memory from calloc stays zero, so
    // pixels left unset there would not be noticed.
    mallopt(M_PERTURB, fill);
    QImage bitmap;
    // Only PictureFileError counts as a refusal; another exception type escapes and fails the
    // test.
    try {
        LoadPictureFile(bitmap, file);
    } catch (const PictureFileError& e) {
        error = e.what();
    }
    // The setting applies to the whole process, so it is switched off before the caller compares
    // anything.
    mallopt(M_PERTURB, 0);
    return bitmap;
}

class DamagedPictureTest : public testing::Test {
protected:
    QString written(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder.filePath(name);
        WriteFile(path, bytes);
        return path;
    }

    QTemporaryDir folder;
};

// One row of a table test. The name serves as file name and as trace label, so it must be a valid
// file name and unique enough to recognise in a failure.
struct Case {
    const char* name;
    QByteArray bytes;
    const char* refusal; // nullptr: loads
};

// Each file either loads with every pixel taken from it (two loads over
// differently filled memory agree), or is refused with a message naming it.
void ExpectLoadedWhole(const QString& file, const Case& c)
{
    std::string firstError;
    std::string secondError;
    const QImage first = LoadWithHeapFilled(file, 0x11, firstError);
    const QImage second = LoadWithHeapFilled(file, 0xEE, secondError);
    // A message that changes with the heap contents would mean that the decision itself was based
    // on unset memory.
    EXPECT_EQ(firstError, secondError);
    // If a file that should be refused loads instead, firstError stays empty and the check for the
    // path fails, so a wrongly accepted file cannot slip through.
    if (c.refusal) {
        EXPECT_THAT(firstError, testing::HasSubstr(file.toStdString()));
        EXPECT_THAT(firstError, testing::HasSubstr(c.refusal));
        return;
    }
    ASSERT_EQ(firstError, "");
    EXPECT_EQ(first.format(), Bitmap24Format);
    EXPECT_TRUE(first == second) << "pixels not from the file";
}

TEST_F(DamagedPictureTest, BitmapsLoadFromTheirOwnBytesOrAreRefused)
{
    // At 64 pixels, rows of every depth used below fill whole groups of 4 bytes, so there is no
    // padding. The cases with w + 1 bring padding in.
    const int w = 64;
    const int h = 32;
    // Colour masks follow the header as 4-byte values, low byte first: the bytes 0, 0xF8, 0, 0 in
    // the 16-bit set are the mask 0xF800.
    const QByteArray bitFields32 = Runs({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0});
    const QByteArray bitFields16 = Runs({0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
    // One run as long as the bitmap is wide, so it fills exactly one row.
    const QByteArray rle8Row = Runs({64, 3});
    // Positional values are header size, width, height, bits per pixel, compression, palette size,
    // masks, rows and an optional pixel offset. In offset-in-header.bmp, 1148 row bytes follow
    // 1078 bytes of headers and palette. Counted from offset 20 that seems enough for the 2048
    // needed, but the rows after the palette are short. In last-row-short.bmp only the final
    // padding byte is gone, and that is still refused. The top-down picture over the cap claims
    // 100.1 million pixels.
    const Case cases[] = {
        // Every header version, depth and coding, whole.
        {"core-24.bmp", BitmapFixture{12, w, h, 24, 0, 0, {}, PatternRows(w, h, 24)}.encode(), nullptr},
        {"core-8.bmp", BitmapFixture{12, w, h, 8, 0, 256, {}, PatternRows(w, h, 8)}.encode(), nullptr},
        {"info-1.bmp", BitmapFixture{40, w, h, 1, 0, 2, {}, PatternRows(w, h, 1)}.encode(), nullptr},
        {"info-4.bmp", BitmapFixture{40, w, h, 4, 0, 16, {}, PatternRows(w, h, 4)}.encode(), nullptr},
        {"info-8.bmp", BitmapFixture{40, w, h, 8, 0, 256, {}, PatternRows(w, h, 8)}.encode(), nullptr},
        {"info-16.bmp", BitmapFixture{40, w, h, 16, 0, 0, {}, PatternRows(w, h, 16)}.encode(), nullptr},
        {"info-16-fields.bmp", BitmapFixture{40, w, h, 16, 3, 0, bitFields16, PatternRows(w, h, 16)}.encode(), nullptr},
        {"info-32.bmp", BitmapFixture{40, w, h, 32, 0, 0, {}, PatternRows(w, h, 32)}.encode(), nullptr},
        {"top-down.bmp", BitmapFixture{40, w, -h, 24, 0, 0, {}, PatternRows(w, h, 24)}.encode(), nullptr},
        {"os2-24.bmp", BitmapFixture{64, w, h, 24, 0, 0, {}, PatternRows(w, h, 24)}.encode(), nullptr},
        {"os2-16.bmp", BitmapFixture{64, w, h, 16, 0, 0, {}, PatternRows(w, h, 16)}.encode(), nullptr},
        {"os2-8.bmp", BitmapFixture{64, w, h, 8, 0, 256, {}, PatternRows(w, h, 8)}.encode(), nullptr},
        {"v4-32-fields.bmp", BitmapFixture{108, w, h, 32, 3, 0, bitFields32, PatternRows(w, h, 32)}.encode(), nullptr},
        {"v5-16-fields.bmp", BitmapFixture{124, w, h, 16, 3, 0, bitFields16, PatternRows(w, h, 16)}.encode(), nullptr},
        {"v5-8.bmp", BitmapFixture{124, w, h, 8, 0, 256, {}, PatternRows(w, h, 8)}.encode(), nullptr},
        // A pixel offset of 0: the rows follow the palette, where the reader looks.
        {"offset-zero.bmp", BitmapFixture{40, w, h, 8, 0, 256, {}, PatternRows(w, h, 8), 0}.encode(), nullptr},
        // Run-length rows that skip pixels on purpose.
        {"rle8-ends-early.bmp", BitmapFixture{40, w, h, 8, 1, 256, {}, rle8Row + Runs({0, 0}) + rle8Row + Runs({0, 1})}.encode(), nullptr},
        {"rle8-jumps-past-rows.bmp", BitmapFixture{40, w, h, 8, 1, 256, {}, rle8Row + Runs({0, 2, 5, 200, 4, 9, 0, 0, 0, 1})}.encode(), nullptr},
        {"rle8-line-ends-early.bmp", BitmapFixture{40, w, 2, 8, 1, 256, {}, Runs({10, 4, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0})}.encode(), nullptr},
        {"rle4-ends-early.bmp", BitmapFixture{40, w, h, 4, 2, 16, {}, Runs({64, 0x12, 0, 0, 0, 3, 0x45, 0x60, 0, 1})}.encode(), nullptr},
        {"rle8-whole.bmp", BitmapFixture{40, w, 2, 8, 1, 256, {}, rle8Row + Runs({0, 0}) + rle8Row + Runs({0, 0, 0, 1})}.encode(), nullptr},

        // Rows that are not all in the file.
        {"offset-in-header.bmp", BitmapFixture{40, w, h, 8, 0, 256, {}, PatternRows(w, h, 8).left(w * h - 900), 20}.encode(), "不完整"},
        {"last-row-short.bmp", BitmapFixture{40, w + 1, h, 24, 0, 0, {}, PatternRows(w + 1, h, 24).chopped(1)}.encode(), "不完整"},
        {"rows-missing.bmp", BitmapFixture{40, w, h, 24, 0, 0, {}, PatternRows(w, h / 2, 24)}.encode(), "不完整"},
        {"rle8-cut.bmp", BitmapFixture{40, w, h, 8, 1, 256, {}, rle8Row + Runs({0, 0, 64})}.encode(), "不完整"},
        {"rle8-absolute-cut.bmp", BitmapFixture{40, w, h, 8, 1, 256, {}, Runs({0, 40, 1, 2, 3, 4})}.encode(), "不完整"},
        {"rle8-no-end.bmp", BitmapFixture{40, w, h, 8, 1, 256, {}, rle8Row + Runs({0, 0})}.encode(), "不完整"},
        {"rle4-cut.bmp", BitmapFixture{40, w, h, 4, 2, 16, {}, Runs({0, 9, 0x12, 0x34})}.encode(), "不完整"},
        {"no-rows.bmp", BitmapFixture{40, w, h, 24, 0, 0, {}, {}}.encode(), ""},
        // Headers the reader would read no pixels after.
        {"os2-fields.bmp", BitmapFixture{64, w, h, 16, 3, 0, bitFields16, PatternRows(w, h, 16)}.encode(), "不支持"},
        {"os2-32-fields.bmp", BitmapFixture{64, w, h, 32, 3, 0, bitFields32, PatternRows(w, h, 32)}.encode(), "不支持"},
        {"header-52.bmp", BitmapFixture{52, w, h, 24, 0, 0, {}, PatternRows(w, h, 24)}.encode(), "不支持"},
        // Huge pictures from a few bytes.
        {"top-down-over-cap.bmp", BitmapFixture{40, 10010, -10000, 24, 0, 0, {}, Runs({1, 2, 3, 4})}.encode(), "百万像素"},
        {"rle8-huge.bmp", BitmapFixture{40, 5000, -5000, 8, 1, 2, {}, Runs({0, 1})}.encode(), "字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectLoadedWhole(written(c.name, c.bytes), c);
    }
}

TEST_F(DamagedPictureTest, SkippedRunLengthPixelsTakePaletteColourZero)
{
    // Bottom row: three of colour 9; next: skip two, two of colour 1; then the end.
    const QByteArray rows = Runs({3, 9, 0, 0, 0, 2, 2, 0, 2, 1, 0, 1});
    const QString file = written("skips.bmp", BitmapFixture{40, 6, 3, 8, 1, 256, {}, rows}.encode());
    QImage bitmap;
    LoadPictureFile(bitmap, file);
    // Stops here on a wrong size, since the loop below reads fixed coordinates.
    ASSERT_EQ(bitmap.size(), QSize(6, 3));
    const auto c0 = PaletteColour(0);
    const auto c1 = PaletteColour(1);
    const auto c9 = PaletteColour(9);
    // The bottom row is y = 2 in the image, because the file stores rows upwards. Colour 0 is 7,
    // 255, 0 rather than black, so skipped pixels that were merely zeroed would be caught.
    const std::array<std::array<int, 3>, 6> bottom{c9, c9, c9, c0, c0, c0};
    const std::array<std::array<int, 3>, 6> middle{c0, c0, c1, c1, c0, c0};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(Bgr(bitmap, x, 2), bottom[std::size_t(x)]) << x;
        EXPECT_EQ(Bgr(bitmap, x, 1), middle[std::size_t(x)]) << x;
        EXPECT_EQ(Bgr(bitmap, x, 0), c0) << x;
    }
}

TEST_F(DamagedPictureTest, TopDownBitmapsCountInTheThumbnailBudget)
{
    const QString file = written("top-down.bmp", BitmapFixture{40, 64, -32, 24, 0, 0, {}, PatternRows(64, 32, 24)}.encode());
    // 2048 pixels at 7 bytes each are 14336. The stored height is -32, so its sign has to be
    // dropped before multiplying or the estimate turns negative.
    EXPECT_EQ(PictureMemoryNeeded(file), 64 * 32 * (4 + 3));
}

TEST_F(DamagedPictureTest, PixelOffsetInsideTheHeadersReadsAfterThem)
{
    // Offset 30 falls within the 54 bytes of headers. Reading there would take header bytes as
    // palette indices, whereas the real first row starts 0, 7, 14. That row is the bottom one,
    // hence y = 1 in the check.
    const QByteArray rows = PatternRows(8, 2, 8);
    const QString file = written("offset.bmp", BitmapFixture{40, 8, 2, 8, 0, 256, {}, rows, 30}.encode());
    QImage bitmap;
    LoadPictureFile(bitmap, file);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Bgr(bitmap, x, 1), PaletteColour(uchar(rows[x]))) << x;
}

TEST_F(DamagedPictureTest, JpegScansMustCoverEveryComponentAndCoefficient)
{
    // Neighbouring pixels jump widely, which gives the blocks strong high-frequency coefficients,
    // so the later scans of a progressive file have something to carry.
    const auto noise = [](int x, int y) {
        const auto v = uchar((x * 7919 + y * 104729 + x * y * 31) % 251);
        return std::array<uchar, 4>{v, uchar(255 - v), uchar(v * 3), uchar(v / 2)};
    };
    const JpegFixture base{.width = 64, .height = 48, .quality = 90, .pixel = noise};
    // Changes a copy of base, so the variants share the same pixels and quality and differ only in
    // how they are coded.
    const auto variant = [&](auto change) {
        JpegFixture fixture = base;
        change(fixture);
        return fixture.encode();
    };
    const QByteArray perComponent = variant([](JpegFixture& f) { f.scanPerComponent = true; });
    const QByteArray arithmetic = variant([](JpegFixture& f) { f.arithmetic = true; });
    const QByteArray arithmeticPerComponent = variant([](JpegFixture& f) { f.arithmetic = f.scanPerComponent = true; });
    const QByteArray arithmeticProgressive = variant([](JpegFixture& f) { f.arithmetic = f.progressive = true; });
    const QByteArray progressive = variant([](JpegFixture& f) { f.progressive = true; });
    const QByteArray arithmeticCmyk = variant([](JpegFixture& f) {
        f.arithmetic = f.progressive = true;
        f.input = JCS_CMYK;
    });
    QByteArray hugeCmyk = WithoutScanData(arithmeticCmyk);
    // FF CA marks a progressive arithmetic-coded frame, so this search depends on arithmeticCmyk
    // being both. After the marker come two length bytes and one precision byte, which puts height
    // at 5 and width at 7, high byte first: 0x27, 0x10 is 10000. The file then claims 100 million
    // pixels of four components while holding no scan data.
    const qsizetype frame = hugeCmyk.indexOf("\xFF\xCA");
    for (int side : {5, 7})
        hugeCmyk[frame + side] = char(0x27), hugeCmyk[frame + side + 1] = char(0x10); // 10000

    // The complete variants come first and must load, which shows that the later refusals are due
    // to what was removed and not to the coding. Keeping one scan of a per-component file leaves
    // two components undefined; keeping the first scan of a progressive file leaves coefficients
    // undefined.
    const Case cases[] = {
        {"per-component.jpg", perComponent, nullptr},
        {"arithmetic.jpg", arithmetic, nullptr},
        {"arithmetic-per-component.jpg", arithmeticPerComponent, nullptr},
        {"arithmetic-progressive.jpg", arithmeticProgressive, nullptr},
        {"arithmetic-cmyk.jpg", arithmeticCmyk, nullptr},
        {"grey-scan-only.jpg", JpegWithFirstScans(perComponent, 1), "缺少扫描"},
        {"two-of-three-scans.jpg", JpegWithFirstScans(perComponent, 2), "缺少扫描"},
        {"arithmetic-grey-only.jpg", JpegWithFirstScans(arithmeticPerComponent, 1), "缺少扫描"},
        {"arithmetic-first-scans.jpg", JpegWithFirstScans(arithmeticProgressive, 3), "缺少扫描"},
        {"arithmetic-dc-only.jpg", JpegWithFirstScans(arithmeticProgressive, 1), "缺少扫描"},
        {"progressive-dc-only.jpg", JpegWithFirstScans(progressive, 1), "缺少扫描"},
        {"arithmetic-no-data.jpg", WithoutScanData(arithmeticProgressive), "没有数据"},
        {"arithmetic-sequential-no-data.jpg", WithoutScanData(arithmeticPerComponent), ""},
        {"arithmetic-one-scan-no-data.jpg", WithoutScanData(arithmetic), ""},
        {"arithmetic-huge-no-data.jpg", hugeCmyk, "字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectLoadedWhole(written(c.name, c.bytes), c);
    }
}

} // namespace
