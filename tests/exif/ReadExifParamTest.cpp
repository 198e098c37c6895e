/*
 * Checks ReadExifParam through its three ways in: bytes in memory, a stream and a path. Records
 * are prefilled with a fixed pattern and compared byte by byte, which tells a field that was
 * written from one left alone. There are three outcomes to keep apart: a usable file fills the
 * record, with defaults for missing or unsuitable tags; a file unusable by its contents gives the
 * default record; a path that cannot be opened, or a second reading that fails, leaves the
 * caller's record untouched.
 */
#include "ExifFixtures.h"
#include "IfdEntry.h"
#include "MemoryStream.h"
#include "ReadExifParam.h"

#include "TempFile.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace exif;
using fixture::Bytes;
using fixture::Order;
using fixture::TiffBuilder;

namespace {

// Compares the whole object, including reserved and any padding bytes, so two records are equal
// only if each byte of them was set alike.
bool SameBytes(const ExifParam& a, const ExifParam& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The pattern is the same on each call, so a fresh Garbage() can serve as the expected value for a
// record that must not have been touched.
ExifParam Garbage()
{
    ExifParam record;
    std::memset(&record, 0xA5, sizeof record);
    return record;
}

struct Result {
    std::uint32_t status;
    ExifParam record;
};

Result Read(const Bytes& bytes)
{
    // Starting from garbage means that a default found in the result was written by the call and
    // was not there beforehand.
    Result result{0, Garbage()};
    result.status = ReadExifParam(bytes.data(), bytes.size(), &result.record);
    return result;
}

Bytes JpegWithConditions(Order order, const std::string& version = "0220")
{
    TiffBuilder tiff = fixture::ExifStructure(order, version);
    fixture::AddCaptureConditions(tiff, fixture::kExif);
    return fixture::ExifJpegFile(tiff.Build());
}

Bytes TiffWithConditions(Order order)
{
    // A TIFF file also needs an image layout that ExifFile accepts. The plain ExifStructure has no
    // photometric entry and would be refused, hence the other fixture.
    TiffBuilder tiff = fixture::ExifTiffStructure(order);
    fixture::AddCaptureConditions(tiff, fixture::kExif);
    return tiff.Build();
}

// A JPEG whose Exif IFD gets `add`, after ExifVersion "0220" unless told otherwise.
template <typename Add>
Bytes JpegWith(Add add, const std::string& version = "0220")
{
    // `add` writes to the Exif IFD, the directory from which the capture conditions are taken.
    TiffBuilder tiff = fixture::ExifStructure(Order::Big, version);
    add(tiff, fixture::kExif);
    return fixture::ExifJpegFile(tiff.Build());
}

}  // namespace

TEST(ReadExifParam, DefaultRecord)
{
    const ExifParam record = DefaultExifParam();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
    // The byte at offset 14 defaults to 255 and the others to 0. Going through the raw bytes pins
    // the record's layout as well as its values.
    for (std::size_t i = 0; i < sizeof record; ++i)
        EXPECT_EQ(bytes[i], i == 14 ? 255 : 0) << i;
}

TEST(ReadExifParam, AllThirteenFieldsInEitherByteOrderAndFileKind)
{
    const ExifParam expected = fixture::CaptureConditionsRecord();
    // The same expected record serves all four files: neither byte order nor file kind may show in
    // the result.
    for (const Bytes& bytes : {JpegWithConditions(Order::Little), JpegWithConditions(Order::Big),
                               TiffWithConditions(Order::Little), TiffWithConditions(Order::Big)}) {
        const Result result = Read(bytes);
        EXPECT_EQ(result.status, param_status::ok);
        EXPECT_TRUE(SameBytes(result.record, expected));
        EXPECT_EQ(result.record.reserved, 0);
    }
    // Brightness -1/3 stays two words.
    const Result result = Read(JpegWithConditions(Order::Big));
    EXPECT_EQ(result.record.brightnessNumerator, -1);
    EXPECT_EQ(result.record.brightnessDenominator, 3);
}

TEST(ReadExifParam, PartialRecords)
{
    using T = TiffBuilder&;
    // Gives the default record with one change, so a row also claims that the remaining fields
    // kept their defaults.
    auto only = [](auto change) {
        ExifParam record = DefaultExifParam();
        change(record);
        return record;
    };
    // A tag that cannot be used costs its own field and no more, and the status stays ok. This
    // holds for a wrong type, a count of 0 and a value offset past the end, while a count above 1
    // yields the first value. The row with Flash as LONG adds a valid saturation after it, to show
    // that reading goes on past the skipped tag.
    const struct {
        const char* name;
        Bytes bytes;
        ExifParam expected;
    } cases[] = {
        {"no capture conditions", JpegWith([](T, int) {}), DefaultExifParam()},
        {"Flash 0 only", JpegWith([](T t, int i) { t.Short(i, 0x9209, 0); }),
         only([](ExifParam& r) { r.flash = 0; })},
        {"Flash as LONG", JpegWith([](T t, int i) { t.Long(i, 0x9209, 1).Short(i, 0xA409, 2); }),
         only([](ExifParam& r) { r.saturation = 2; })},
        {"BrightnessValue as RATIONAL", JpegWith([](T t, int i) { t.Rational(i, 0x9203, 1, 3); }),
         DefaultExifParam()},
        {"DigitalZoomRatio as SRATIONAL", JpegWith([](T t, int i) { t.SRational(i, 0xA404, 1, 3); }),
         DefaultExifParam()},
        {"Contrast of three values takes the first", JpegWith([](T t, int i) { t.Shorts(i, 0xA408, {2, 1, 1}); }),
         only([](ExifParam& r) { r.contrast = 2; })},
        {"Sharpness of two values takes the first", JpegWith([](T t, int i) { t.Shorts(i, 0xA40A, {1, 2}); }),
         only([](ExifParam& r) { r.sharpness = 1; })},
        {"Sharpness of no values is left", JpegWith([](T t, int i) { t.Raw(i, 0xA40A, TiffShort, 0, 0); }),
         DefaultExifParam()},
        {"DigitalZoomRatio beyond the end is left", JpegWith([](T t, int i) { t.Raw(i, 0xA404, TiffRational, 1, 0xFFFFFF00); }),
         DefaultExifParam()},
        {"conditions of the 0th IFD are not taken", [] {
             // Flash sits in the 0th IFD here, where it has no effect: the lookup is limited to
             // the Exif IFD.
             TiffBuilder tiff = fixture::ExifStructure(Order::Big);
             tiff.Short(fixture::kZeroth, 0x9209, 1);
             return fixture::ExifJpegFile(tiff.Build());
         }(), DefaultExifParam()},
    };
    for (const auto& c : cases) {
        const Result result = Read(c.bytes);
        EXPECT_EQ(result.status, param_status::ok) << c.name;
        EXPECT_TRUE(SameBytes(result.record, c.expected)) << c.name;
    }
}

TEST(ReadExifParam, VersionRule)
{
    // The version must be digits and lie from 0220 upwards, but 1000 is refused although it is the
    // larger number. Comparing text alone would not do: "02x9" and "0x30" both sort after "0220",
    // since 'x' comes after '2', and yet must be refused.
    const struct {
        const char* version;
        bool qualifies;
    } cases[] = {
        {"0220", true}, {"0221", true}, {"0230", true}, {"0300", true}, {"1000", false},
        {"0210", false}, {"0200", false}, {"02x9", false}, {"0x30", false},
    };
    for (const auto& c : cases) {
        const Result result = Read(JpegWithConditions(Order::Little, c.version));
        if (c.qualifies) {
            EXPECT_EQ(result.status, param_status::ok) << c.version;
            EXPECT_TRUE(SameBytes(result.record, fixture::CaptureConditionsRecord())) << c.version;
        } else {
            EXPECT_EQ(result.status, param_status::unusable) << c.version;
            // These files carry a full set of capture conditions. None of them may reach the
            // record when the version does not qualify.
            EXPECT_TRUE(SameBytes(result.record, DefaultExifParam())) << c.version;
        }
    }
}

TEST(ReadExifParam, UnusableFilesGetTheDefaultRecord)
{
    using T = TiffBuilder&;
    const Bytes jfif = fixture::JpegBuilder().Soi().Segment(0xFFE0, {'J', 'F', 'I', 'F', 0})
                           .ColourFrame().Scan().Build();
    // The contents make these files unusable, and the record is then overwritten with defaults,
    // not left as it was. The grey TIFF has a complete set of capture conditions, so its image
    // layout alone rules it out.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"JPEG without Exif APP1", jfif},
        {"empty file", {}},
        {"ExifVersion absent", JpegWith([](T, int) {}, "")},
        {"ExifVersion as ASCII", JpegWith([](T t, int i) { t.Ascii(i, 0x9000, "022"); }, "")},
        {"ExifVersion of three bytes", JpegWith([](T, int) {}, "022")},
        {"grey TIFF", [] {
             TiffBuilder tiff = fixture::ExifStructure(Order::Big);
             tiff.Short(fixture::kZeroth, 0x0106, 1);
             fixture::AddCaptureConditions(tiff, fixture::kExif);
             return tiff.Build();
         }()},
    };
    for (const auto& c : cases) {
        const Result result = Read(c.bytes);
        EXPECT_EQ(result.status, param_status::unusable) << c.name;
        EXPECT_TRUE(SameBytes(result.record, DefaultExifParam())) << c.name;
    }
}

// A photograph whose reads fail once it is read from the start a second time.
class FailingSecondPass final : public ByteStream {
public:
    explicit FailingSecondPass(const Bytes& bytes) : inner_(bytes.data(), bytes.size()) {}
    Status Read(std::uint32_t count, void* destination) override
    {
        // The first seek to 0 brings the count to 1 and reads work; the second brings it to 2 and
        // each read from then on fails.
        return starts_ > 1 ? status::streamFailure : inner_.Read(count, destination);
    }
    Status Write(std::uint32_t, const void*) override { return status::streamFailure; }
    std::uint32_t Tell() override { return inner_.Tell(); }
    Status Seek(std::uint32_t position) override
    {
        // The comparison adds 1 for a seek to the very start and 0 for any other, so jumping
        // between directories does not count as a new pass. The class depends on the reader
        // seeking to 0 when it begins a pass.
        starts_ += position == 0;
        return inner_.Seek(position);
    }
    std::uint32_t Size() override { return inner_.Size(); }
    Status SeekEnd() override { return inner_.SeekEnd(); }

private:
    MemoryStream inner_;
    int starts_ = 0;
};

TEST(ReadExifParam, FailedSecondReadingLeavesTheRecordAlone)
{
    // The file itself is sound, so the first pass succeeds and the failure comes from the stream
    // alone. The status is the same as for bad contents, but the record keeps its old bytes, where
    // bad contents would have given defaults.
    const Bytes bytes = JpegWithConditions(Order::Little);
    FailingSecondPass stream(bytes);
    ExifParam record = Garbage();
    EXPECT_EQ(ReadExifParam(stream, &record), param_status::unusable);
    EXPECT_TRUE(SameBytes(record, Garbage()));
}

TEST(ReadExifParam, FromAFile)
{
    // The file is removed when `file` goes out of scope, so it has to outlive the read.
    TempFile file(TiffWithConditions(Order::Big));
    ExifParam record = Garbage();
    EXPECT_EQ(ReadExifParam(file.Path(), &record), param_status::ok);
    EXPECT_TRUE(SameBytes(record, fixture::CaptureConditionsRecord()));
}

TEST(ReadExifParam, UnopenablePathLeavesTheRecordAlone)
{
    // One path does not exist and the other names a directory. Both must end in cannotOpen before
    // anything is written to the record.
    for (const char* path : {"/nonexistent/photo.jpg", "/tmp"}) {
        ExifParam record = Garbage();
        EXPECT_EQ(ReadExifParam(path, &record), param_status::cannotOpen) << path;
        EXPECT_TRUE(SameBytes(record, Garbage())) << path;
    }
}
