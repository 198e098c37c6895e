/*
 * Builds small JPEG and TIFF files in memory and checks what ExifFile makes of them: the status of
 * Identify, the kinds of file and thumbnail, and the Exif version. The builder templates hand a
 * callback the directory to fill, so a table row states little more than the tags under test. A
 * row's bytes go into an Identified, which runs Identify while it is constructed, and the loops
 * compare the reader's state with the row. Accepted and refused files have separate tables, and
 * the version has its own test because Identify succeeds without a usable one.
 */
#include "ExifFile.h"
#include "ExifFixtures.h"
#include "InMemory.h"

#include <gtest/gtest.h>

using namespace exif;
using fixture::Bytes;
using fixture::JpegBuilder;
using fixture::Order;
using fixture::TiffBuilder;

namespace {

// The InMemory base is built before the members, so the reader exists by the time `result` calls
// Identify on it. `file` is a second name for the base's reader, not another object.
struct Identified : InMemory<ExifFile> {
    explicit Identified(Bytes data) : InMemory(std::move(data)), result(reader.Identify()) {}
    ExifFile& file = reader;
    Status result;
};

// An Exif TIFF file whose 0th IFD gets `layout`.
template <typename Layout>
Bytes TiffFile(Layout layout)
{
    // The structure already holds an Exif IFD, so a row passes or fails on the layout tags its
    // callback adds to the 0th IFD.
    TiffBuilder tiff = fixture::ExifStructure(Order::Big);
    layout(tiff, fixture::kZeroth);
    return tiff.Build();
}

// An Exif JPEG file whose 1st IFD gets `thumbnail`.
template <typename Thumbnail>
Bytes JpegWithThumbnail(Thumbnail thumbnail)
{
    TiffBuilder tiff = fixture::ExifStructure(Order::Little);
    // AddIfd only returns an index. The Next link is what makes this the 1st IFD; without it a
    // reader following the chain from the 0th IFD would not reach the directory.
    const int first = tiff.AddIfd();
    tiff.Next(fixture::kZeroth, first);
    thumbnail(tiff, first);
    return fixture::ExifJpegFile(tiff.Build());
}

}  // namespace

TEST(ExifFile, IdentifiesKinds)
{
    using T = TiffBuilder&;
    // 0x0106 is the photometric interpretation, 2 for RGB and 6 for YCbCr; 0x011C is the planar
    // configuration, and its absence counts as chunky. 0x0201 and 0x0202 give a JPEG thumbnail's
    // offset and length. The main image takes a photometric of type LONG but a thumbnail does not:
    // its LONG of 1 gives None, while a SHORT of 1 is refused in the next test, so the LONG entry
    // is passed over instead of being judged by its value.
    const struct {
        const char* name;
        Bytes bytes;
        Status expected;
        FileKind kind;
        ThumbnailKind thumbnail;
    } cases[] = {
        {"Exif JPEG", fixture::ExifJpegFile(fixture::ExifStructure(Order::Big).Build()), status::ok,
         FileKind::Jpeg, ThumbnailKind::None},
        {"RGB TIFF", TiffFile([](T t, int i) { t.Short(i, 0x0106, 2); }), status::ok,
         FileKind::TiffRgbChunky, ThumbnailKind::None},
        {"RGB TIFF, photometric as LONG", TiffFile([](T t, int i) { t.Long(i, 0x0106, 2); }),
         status::ok, FileKind::TiffRgbChunky, ThumbnailKind::None},
        {"RGB TIFF, chunky", TiffFile([](T t, int i) { t.Short(i, 0x0106, 2).Short(i, 0x011C, 1); }),
         status::ok, FileKind::TiffRgbChunky, ThumbnailKind::None},
        {"RGB TIFF, planar", TiffFile([](T t, int i) { t.Short(i, 0x0106, 2).Short(i, 0x011C, 2); }),
         status::ok, FileKind::TiffRgbPlanar, ThumbnailKind::None},
        {"YCbCr TIFF", TiffFile([](T t, int i) { t.Short(i, 0x0106, 6).Shorts(i, 0x0212, {2, 1}); }),
         status::ok, FileKind::TiffYCbCr, ThumbnailKind::None},
        {"JPEG thumbnail", JpegWithThumbnail([](T t, int i) { t.Long(i, 0x0201, 500).Long(i, 0x0202, 65535); }),
         status::ok, FileKind::Jpeg, ThumbnailKind::Jpeg},
        {"JPEG thumbnail of length 0", JpegWithThumbnail([](T t, int i) { t.Long(i, 0x0201, 500).Long(i, 0x0202, 0); }),
         status::ok, FileKind::Jpeg, ThumbnailKind::Jpeg},
        {"RGB thumbnail", JpegWithThumbnail([](T t, int i) { t.Short(i, 0x0106, 2); }), status::ok,
         FileKind::Jpeg, ThumbnailKind::RgbChunky},
        {"planar RGB thumbnail", JpegWithThumbnail([](T t, int i) { t.Short(i, 0x0106, 2).Short(i, 0x011C, 2); }),
         status::ok, FileKind::Jpeg, ThumbnailKind::RgbPlanar},
        {"YCbCr thumbnail", JpegWithThumbnail([](T t, int i) { t.Short(i, 0x0106, 6); }), status::ok,
         FileKind::Jpeg, ThumbnailKind::YCbCr},
        {"thumbnail photometric as LONG is no thumbnail", JpegWithThumbnail([](T t, int i) { t.Long(i, 0x0106, 1); }),
         status::ok, FileKind::Jpeg, ThumbnailKind::None},
    };
    for (const auto& c : cases) {
        Identified identified(c.bytes);
        EXPECT_EQ(identified.result, c.expected) << c.name;
        EXPECT_EQ(identified.file.Kind(), c.kind) << c.name;
        EXPECT_EQ(identified.file.Thumbnail(), c.thumbnail) << c.name;
        // An accepted file has an Exif IFD, so a caller may rely on the pointer once Identify
        // returns ok.
        EXPECT_NE(identified.file.ExifIfd(), nullptr) << c.name;
    }
}

TEST(ExifFile, RefusesFiles)
{
    using T = TiffBuilder&;
    // A sound JPEG with an APP0 segment but no Exif APP1. It must keep a status of its own, apart
    // from the noImage given to bytes that neither reader accepts.
    const Bytes jfif = JpegBuilder().Soi().Segment(0xFFE0, {'J', 'F', 'I', 'F', 0}).ColourFrame()
                           .Scan().Build();
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The Exif segment is intact here; the frame marker 0xFFC2 alone makes the JPEG reader refuse
    // the file.
    const Bytes progressive = JpegBuilder().Soi().App1Exif(fixture::ExifStructure(Order::Big).Build())
        .Dqt(0).Frame(0xFFC2, {{1, 0x11, 0}}).Sos(1).Eoi().Build();
    // The photometric is a valid RGB one, so the missing Exif IFD is the only reason to refuse.
    // AddIfd runs as an argument, which means the directory exists before Short adds an entry to
    // it.
    TiffBuilder withoutExif(Order::Little);
    withoutExif.Short(withoutExif.AddIfd(), 0x0106, 2);
    // The 1st IFD of an Exif JPEG cannot be read, so the JPEG reader fails; the
    // TIFF reader then finds no TIFF.
    TiffBuilder brokenFirst = fixture::ExifStructure(Order::Little);
    const int first = brokenFirst.AddIfd();
    brokenFirst.Next(fixture::kZeroth, first);
    // 2049 is one entry more than a directory may have; the limit of 2048 is checked with the Ifd
    // tests.
    for (int i = 0; i < 2049; ++i)
        brokenFirst.Short(first, std::uint16_t(i), 0);

    // The code depends on which tag is wrong. A photometric of type BYTE gives wrongType, but one
    // with two values gives unsupportedLayout, and so does a planar configuration of type LONG,
    // even with the valid value 1 or 2. A thumbnail length of 70000 is refused, where the table
    // above accepts 65535.
    const struct {
        const char* name;
        Bytes bytes;
        Status expected;
    } cases[] = {
        {"JFIF JPEG", jfif, status::jpegWithoutExif},
        {"PNG", png, status::noImage},
        {"empty file", {}, status::noImage},
        {"progressive JPEG", progressive, status::noImage},
        {"TIFF without Exif IFD", withoutExif.Build(), status::tiffWithoutExif},
        {"Exif JPEG with unreadable 1st IFD", fixture::ExifJpegFile(brokenFirst.Build()), status::noImage},
        {"grey TIFF", TiffFile([](T t, int i) { t.Short(i, 0x0106, 1); }), status::unsupportedLayout},
        {"TIFF without photometric", TiffFile([](T, int) {}), status::unsupportedLayout},
        {"TIFF photometric count 2", TiffFile([](T t, int i) { t.Shorts(i, 0x0106, {2, 2}); }),
         status::unsupportedLayout},
        {"TIFF photometric as BYTE", TiffFile([](T t, int i) { t.Raw(i, 0x0106, TiffByte, 1, 2); }),
         status::wrongType},
        {"TIFF planar configuration 3", TiffFile([](T t, int i) { t.Short(i, 0x0106, 2).Short(i, 0x011C, 3); }),
         status::unsupportedLayout},
        {"TIFF planar configuration as LONG", TiffFile([](T t, int i) { t.Short(i, 0x0106, 2).Long(i, 0x011C, 1); }),
         status::unsupportedLayout},
        {"YCbCr TIFF without subsampling", TiffFile([](T t, int i) { t.Short(i, 0x0106, 6); }),
         status::unsupportedLayout},
        {"YCbCr TIFF with one subsampling value", TiffFile([](T t, int i) { t.Short(i, 0x0106, 6).Short(i, 0x0212, 2); }),
         status::unsupportedLayout},
        {"JPEG thumbnail of 70000 bytes", JpegWithThumbnail([](T t, int i) { t.Long(i, 0x0201, 500).Long(i, 0x0202, 70000); }),
         status::thumbnailTooLong},
        {"grey thumbnail", JpegWithThumbnail([](T t, int i) { t.Short(i, 0x0106, 1); }),
         status::unsupportedLayout},
        {"thumbnail planar configuration as LONG", JpegWithThumbnail([](T t, int i) { t.Short(i, 0x0106, 2).Long(i, 0x011C, 2); }),
         status::unsupportedLayout},
    };
    for (const auto& c : cases) {
        Identified identified(c.bytes);
        EXPECT_EQ(identified.result, c.expected) << c.name;
        // Release must be harmless after a failed Identify and also when repeated, and it leaves
        // no directory behind.
        identified.file.Release();
        identified.file.Release();
        EXPECT_EQ(identified.file.ZerothIfd(), nullptr) << c.name;
    }
}

TEST(ExifFile, ExifVersionChecks)
{
    using T = TiffBuilder&;
    TiffBuilder plain = fixture::ExifStructure(Order::Big, "0230");
    Identified identified(fixture::ExifJpegFile(plain.Build()));
    char version[4] = {};
    // The version is four characters, so a buffer of three is refused. The refusal does not spoil
    // the reader: the same call with room for four then succeeds.
    EXPECT_EQ(identified.file.ExifVersion(version, 3), status::bufferTooSmall);
    ASSERT_EQ(identified.file.ExifVersion(version, 4), status::ok);
    // The four characters carry no terminator, hence the explicit length.
    EXPECT_EQ(std::string(version, 4), "0230");

    // The structure comes without a version entry, so a row that wants tag 0x9000 adds its own and
    // there is no second one to be found first.
    auto exifWith = [](auto add) {
        TiffBuilder tiff = fixture::ExifStructure(Order::Little, "");
        add(tiff, fixture::kExif);
        return fixture::ExifJpegFile(tiff.Build());
    };
    // TIFF counts the closing NUL of an ASCII value, which makes "022" four bytes long: the type
    // is what is wrong there, not the length.
    const struct {
        const char* name;
        Bytes bytes;
        Status expected;
    } cases[] = {
        {"absent", exifWith([](T t, int i) { t.Short(i, 0xA401, 0); }), status::tagAbsent},
        {"ASCII", exifWith([](T t, int i) { t.Ascii(i, 0x9000, "022"); }), status::wrongType},
        {"five bytes", exifWith([](T t, int i) { t.Undefined(i, 0x9000, "02200"); }), status::wrongCount},
    };
    for (const auto& c : cases) {
        Identified file(c.bytes);
        // Identify does not judge the version. These files are accepted, and the fault shows up
        // only when ExifVersion is called.
        ASSERT_EQ(file.result, status::ok) << c.name;
        char buffer[8] = {};
        // Eight bytes would hold the five-byte version, so wrongCount comes from the entry's count
        // and not from lack of room.
        EXPECT_EQ(file.file.ExifVersion(buffer, sizeof buffer), c.expected) << c.name;
    }
}
