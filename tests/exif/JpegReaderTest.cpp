/*
 * Feeds hand-built JPEG streams to ExifJpeg and checks the frame header, the tables, the choice of
 * the Exif segment and the status of a refused stream. The helpers assemble a valid opening of SOI
 * and Exif APP1, to which a test appends the segments it is about, ending as a rule with a frame
 * and a scan. ParsedJpeg runs Parse on construction, so a test needs to look only at the result
 * and the const view of the reader. After a failure the reader must hold neither directories nor
 * tables.
 */
#include "ExifFixtures.h"
#include "ExifJpeg.h"
#include "InMemory.h"

#include <gtest/gtest.h>

using namespace exif;
using fixture::Bytes;
using fixture::JpegBuilder;
using fixture::Order;

namespace {

// Parse runs once the base has built its reader. `jpeg` gives const access to that reader, so the
// tests can query it but not change it.
struct ParsedJpeg : InMemory<ExifJpeg> {
    explicit ParsedJpeg(Bytes data) : InMemory(std::move(data)), result(reader.Parse()) {}
    const ExifJpeg& jpeg = reader;
    Status result;
};

// The optional `make` goes into tag 0x010F as a label, by which a test with two Exif segments can
// tell which one was read.
Bytes ExifTiff(const std::string& make = "")
{
    fixture::TiffBuilder tiff = fixture::ExifStructure(Order::Little);
    if (!make.empty())
        tiff.Ascii(fixture::kZeroth, 0x010F, make);
    return tiff.Build();
}

// Returns the builder unfinished: the caller still has to add tables, frame and scan.
JpegBuilder ExifStart()
{
    return JpegBuilder().Soi().App1Exif(ExifTiff());
}

// Call it only after a successful parse, since ZerothIfd is null after a failed one. A tag that is
// absent or does not fit in 16 bytes gives an empty string.
std::string MakeOf(const ExifJpeg& jpeg)
{
    char make[16] = {};
    if (jpeg.ZerothIfd()->GetValue(0x010F, make, sizeof make) != status::ok)
        return {};
    return make;
}

// Puts `count` APP2 segments of three bytes each between the Exif segment and the frame, for
// trying the limit on their number.
JpegBuilder WithApp2Segments(int count)
{
    JpegBuilder jpeg = ExifStart();
    for (int i = 0; i < count; ++i)
        jpeg.Segment(0xFFE2, {'I', 'C', 'C'});
    return jpeg.ColourFrame().Scan();
}

}  // namespace

TEST(ExifJpeg, ParsesFrameTablesAndExifStructure)
{
    // A component is its identifier, its sampling factors and its quantisation table. The sampling
    // byte holds H in the high four bits and V in the low four: 0x22 is 2 by 2 and 0x12 is 1 by 2,
    // so the maxima below are 2 and 2. The 0xFFDD payload {0, 16} is a big-endian restart interval
    // of 16.
    const Bytes bytes = ExifStart().Dqt(0).Dqt(1).Segment(0xFFDD, {0, 16})
        .Sof0({{1, 0x22, 0}, {2, 0x11, 1}, {3, 0x12, 1}}).Dht(0, 0).Dht(1, 1).Scan().Build();
    ParsedJpeg parsed(bytes);
    ASSERT_EQ(parsed.result, status::ok);
    const JpegHeader& header = parsed.jpeg.Header();
    EXPECT_EQ(header.FrameWidth(), 64);
    EXPECT_EQ(header.FrameHeight(), 48);
    EXPECT_EQ(header.ComponentCount(), 3);
    EXPECT_EQ(header.MaxH(), 2);
    EXPECT_EQ(header.MaxV(), 2);
    EXPECT_EQ(header.RestartInterval(), 16);
    ASSERT_NE(header.QuantTable(1), nullptr);
    // Index 63 is the last of the table's 64 entries, so this also shows that the table was read
    // to its end.
    EXPECT_EQ(header.QuantTable(1)[63], 64);
    EXPECT_EQ(header.QuantTable(2), nullptr);
    ASSERT_NE(header.HuffmanTable(3), nullptr);  // identifier 1, class 1
    EXPECT_EQ(header.HuffmanTable(3)[2], 5);
    EXPECT_EQ(header.HuffmanTable(1), nullptr);
    // The scan position is that of the SOS length field.
    const std::uint32_t sos = header.ScanPosition();
    // Without this check a position below 2 would wrap in the unsigned subtractions and index far
    // outside the bytes. The two bytes before the length field must be the SOS marker FF DA.
    ASSERT_GE(sos, 2u);
    EXPECT_EQ(bytes[sos - 2], 0xFF);
    EXPECT_EQ(bytes[sos - 1], 0xDA);
    ASSERT_NE(parsed.jpeg.ExifIfd(), nullptr);
    EXPECT_TRUE(parsed.jpeg.ExifIfd()->Has(0x9000));
}

TEST(ExifJpeg, GreyFrame)
{
    // One component with factors 0x11 is enough for a frame; both maxima are then 1.
    ParsedJpeg parsed(ExifStart().Dqt(0).Sof0({{1, 0x11, 0}}).Dht(0, 0).Dht(1, 0).Sos(1).Eoi().Build());
    ASSERT_EQ(parsed.result, status::ok);
    EXPECT_EQ(parsed.jpeg.Header().ComponentCount(), 1);
    EXPECT_EQ(parsed.jpeg.Header().MaxH(), 1);
    EXPECT_EQ(parsed.jpeg.Header().MaxV(), 1);
}

TEST(ExifJpeg, ChoosesTheFirstExifApp1)
{
    // An APP1 with another identifier, or one named Exif with no more than two zero bytes behind
    // it, is skipped and does not fail the parse. Of two usable Exif segments the earlier one
    // wins.
    const Bytes xmpFirst = JpegBuilder().Soi().App1("http://ns.adobe.com/xap/1.0/", {'<', 'x', '/', '>'})
        .App1Exif(ExifTiff("second")).ColourFrame().Scan().Build();
    const Bytes twoExif = JpegBuilder().Soi().App1Exif(ExifTiff("first"))
        .App1Exif(ExifTiff("second")).ColourFrame().Scan().Build();
    const Bytes shortApp1First = JpegBuilder().Soi().App1("Exif", {0, 0})
        .App1Exif(ExifTiff("second")).ColourFrame().Scan().Build();
    // The temporary ParsedJpeg lives until the end of the full expression, and MakeOf returns a
    // string of its own, so nothing refers to the reader afterwards.
    EXPECT_EQ(MakeOf(ParsedJpeg(xmpFirst).jpeg), "second");
    EXPECT_EQ(MakeOf(ParsedJpeg(twoExif).jpeg), "first");
    EXPECT_EQ(MakeOf(ParsedJpeg(shortApp1First).jpeg), "second");
}

TEST(ExifJpeg, FillBytesBeforeAMarker)
{
    // JPEG allows extra FF bytes ahead of a marker. The two raw ones and the frame's own FF C0
    // give FF FF FF C0, and the frame must still be found.
    ParsedJpeg parsed(ExifStart().Dqt(0).Dqt(1).Raw({0xFF, 0xFF})
                          .Sof0({{1, 0x22, 0}, {2, 0x11, 1}, {3, 0x11, 1}}).Scan().Build());
    ASSERT_EQ(parsed.result, status::ok);
    EXPECT_EQ(parsed.jpeg.Header().FrameWidth(), 64);
}

TEST(ExifJpeg, App2Limit)
{
    // 512 segments fill the list, with 511 as the last index. The recorded length is that of the
    // payload, 3 for "ICC", without the two bytes of the length field. One segment more fails the
    // whole parse; it is not silently dropped.
    ParsedJpeg allowed(WithApp2Segments(512).Build());
    EXPECT_EQ(allowed.result, status::ok);
    EXPECT_EQ(allowed.jpeg.App2Count(), 512);
    EXPECT_EQ(allowed.jpeg.App2At(511).length, 3);
    EXPECT_EQ(ParsedJpeg(WithApp2Segments(513).Build()).result, status::bufferTooSmall);
}

TEST(ExifJpeg, Failures)
{
    const std::vector<JpegBuilder::Component> colour = {{1, 0x22, 0}, {2, 0x11, 1}, {3, 0x11, 1}};
    // Defines quantisation tables 0 and 1 only, which is why a component that selects table 2 has
    // no table. A row varies the components, the width or the precision and leaves the rest valid.
    auto frame = [&](std::vector<JpegBuilder::Component> components, std::uint16_t width = 64,
                     std::uint8_t precision = 8) {
        return ExifStart().Dqt(0).Dqt(1).Frame(0xFFC0, components, width, 48, precision).Scan().Build();
    };
    Bytes magic43 = ExifTiff();
    // The structure is little-endian, so byte 2 is the low byte of the magic number and 42 becomes
    // 43.
    magic43[2] = 43;
    Bytes noExifIfd;
    {
        // A readable TIFF structure with a single entry and no pointer to an Exif IFD.
        fixture::TiffBuilder tiff(Order::Big);
        tiff.Short(tiff.AddIfd(), 0x0112, 1);
        noExifIfd = tiff.Build();
    }
    Bytes cut = ExifStart().ColourFrame().Scan().Build();
    cut.resize(cut.size() - 12);  // the SOS segment runs past the end
    // Broken marker structure gives notBaselineJpeg, bad contents in a segment give badSegment,
    // and a frame of two or four components gives noImage. The DQT row has 66 bytes where one
    // table takes 1 + 64 = 65. A DRI payload of four bytes makes its length 6, as the length field
    // counts its own two bytes; for the same reason a length of 0 cannot occur. The inner SOI is
    // followed by 00 02, the length of an empty segment, so the marker itself is what is refused.
    const struct {
        const char* name;
        Bytes bytes;
        Status expected;
    } cases[] = {
        {"no SOI", JpegBuilder().Raw({0xFF, 0xD9}).App1Exif(ExifTiff()).ColourFrame().Scan().Build(),
         status::notBaselineJpeg},
        {"progressive frame", ExifStart().Dqt(0).Frame(0xFFC2, colour).Scan().Build(),
         status::notBaselineJpeg},
        {"segment past the end", cut, status::notBaselineJpeg},
        {"no marker where one is due", ExifStart().Raw({0x00, 0x11}).ColourFrame().Scan().Build(),
         status::notBaselineJpeg},
        {"fill bytes to the end", ExifStart().Raw({0xFF, 0xFF, 0xFF, 0xFF}).Build(),
         status::notBaselineJpeg},
        {"no Exif APP1", JpegBuilder().Soi().Segment(0xFFE0, {'J', 'F', 'I', 'F', 0}).ColourFrame()
                             .Scan().Build(), status::noExif},
        {"Exif APP1 without an Exif IFD", JpegBuilder().Soi().App1Exif(noExifIfd).ColourFrame()
                                              .Scan().Build(), status::noExif},
        {"TIFF magic 43", JpegBuilder().Soi().App1Exif(magic43).ColourFrame().Scan().Build(),
         status::notTiff},
        {"four components", frame({{1, 0x11, 0}, {2, 0x11, 1}, {3, 0x11, 1}, {4, 0x11, 1}}),
         status::noImage},
        {"two components", frame({{1, 0x11, 0}, {2, 0x11, 1}}), status::noImage},
        {"12-bit samples", frame(colour, 64, 12), status::badSegment},
        {"zero width", frame(colour, 0), status::badSegment},
        {"sampling factor 5", frame({{1, 0x51, 0}, {2, 0x11, 1}, {3, 0x11, 1}}), status::badSegment},
        {"quantisation selector 4", frame({{1, 0x11, 4}, {2, 0x11, 1}, {3, 0x11, 1}}),
         status::badSegment},
        {"component without its table", frame({{1, 0x11, 0}, {2, 0x11, 1}, {3, 0x11, 2}}),
         status::badSegment},
        {"16-bit quantisation table", ExifStart().Dqt(0, 1).ColourFrame().Scan().Build(),
         status::badSegment},
        {"DQT one byte longer than its table", ExifStart().Segment(0xFFDB, Bytes(66, 0))
                                                   .ColourFrame().Scan().Build(), status::badSegment},
        {"DHT class 2", ExifStart().Dht(2, 0).ColourFrame().Scan().Build(), status::badSegment},
        {"DRI of length 6", ExifStart().Segment(0xFFDD, {0, 16, 0, 0}).ColourFrame().Scan().Build(),
         status::badSegment},
        {"SOI inside the stream", ExifStart().Raw({0xFF, 0xD8, 0x00, 0x02}).ColourFrame().Scan()
                                      .Build(), status::badSegment},
        {"APP2 of length 0", ExifStart().SegmentWithLength(0xFFE2, 0, {}).ColourFrame().Scan()
                                 .Build(), status::notBaselineJpeg},
    };
    for (const auto& c : cases) {
        ParsedJpeg parsed(c.bytes);
        EXPECT_EQ(parsed.result, c.expected) << c.name;
        // Many rows fail after an Exif segment or table 0 has gone by. Nulls here mean that a
        // failed parse gives up what it had already gathered.
        EXPECT_EQ(parsed.jpeg.ZerothIfd(), nullptr) << c.name;
        EXPECT_EQ(parsed.jpeg.Header().QuantTable(0), nullptr) << c.name;
    }
}

TEST(ExifJpeg, FillByteRightAfterSoiIsReadAsSof0)
{
    // FF FF FF C0: the last FF starts the frame header.
    Bytes bytes = JpegBuilder().Soi().Raw({0xFF, 0xFF}).Sof0({{1, 0x11, 0}}).Build();
    // The table and the Exif segment follow the frame here. A component's table may therefore be
    // defined after the frame that selects it, as long as it is there in the end.
    const Bytes rest = JpegBuilder().Dqt(0).App1Exif(ExifTiff()).Sos(1).Eoi().Build();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    ParsedJpeg parsed(bytes);
    EXPECT_EQ(parsed.result, status::ok);
    EXPECT_EQ(parsed.jpeg.Header().ComponentCount(), 1);
}
