/*
 * Tests the TIFF layer from the bottom up: TiffReader's header check and byte order, Ifd's entries
 * and value reads, and ExifTree's walk over the linked directories. ParsedTiff puts a reader and a
 * tree on one stream, and ParsedIfd goes on to read the first directory by itself. The order of
 * calls matters: the header has to be read before values or directories, and a header or an Ifd is
 * read only once. Many cases lie right at a limit, such as 2048 entries or a size that overflows
 * 32 bits.
 */
#include "ExifFixtures.h"
#include "ExifTree.h"
#include "InMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace exif;
using fixture::Order;
using fixture::TiffBuilder;

namespace {

// A TIFF structure with a tree read through its reader.
struct ParsedTiff : InMemory<TiffReader> {
    // The base sets up the stream and the reader first, because the tree is constructed on that
    // same stream. Nothing is parsed until ReadHeader or ReadTree is called.
    explicit ParsedTiff(fixture::Bytes data) : InMemory(std::move(data)), tree(stream) {}
    Status ReadTree() { return tree.ReadTree(reader); }
    ExifTree tree;
};

// One directory read at the header's first offset.
struct ParsedIfd : ParsedTiff {
    explicit ParsedIfd(const TiffBuilder& tiff) : ParsedTiff(tiff.Build()), ifd(reader)
    {
        // The directory is read only after a good header, as the offset comes from there. If the
        // header fails, `read` keeps its initial wrongState, so a test that asserts on `read`
        // stops in that case too.
        header = reader.ReadHeader();
        if (header == status::ok)
            read = ifd.ReadAt(reader.FirstIfdOffset());
    }
    Ifd ifd;
    Status header = status::ok;
    Status read = status::wrongState;
};

// The single directory gets index 0, which is the first argument of the builder calls in the tests
// below.
TiffBuilder OneIfd(Order order)
{
    TiffBuilder tiff(order);
    tiff.AddIfd();
    return tiff;
}

}  // namespace

// Holds no state; it exists so that GetParam can supply the byte order.
class TiffByteOrder : public testing::TestWithParam<Order> {};

TEST_P(TiffByteOrder, ValuesReadInHostOrder)
{
    // The values cover both places TIFF keeps them: up to four bytes inside the entry, such as two
    // SHORTs, and longer ones at an offset, such as three SHORTs with 6 bytes or a RATIONAL with
    // 8. Swapping goes by element, so a RATIONAL is two 32-bit words, and UNDEFINED and ASCII
    // bytes stay in file order. 0x0102 read the wrong way round would come out as 0x0201.
    TiffBuilder tiff = OneIfd(GetParam());
    tiff.Short(0, 0x0100, 0x0102)
        .Shorts(0, 0x0101, {0x1234, 0xABCD})
        .Shorts(0, 0x0102, {1, 2, 0xFFFE})
        .Long(0, 0x0103, 0x01020304)
        .Rational(0, 0x0104, 0x11223344, 7)
        .Undefined(0, 0x0105, "0220")
        .Ascii(0, 0x0106, "camera");
    ParsedIfd parsed(tiff);
    ASSERT_EQ(parsed.read, status::ok);
    const Ifd& ifd = parsed.ifd;

    std::uint16_t one = 0;
    EXPECT_EQ(ifd.GetValue(0x0100, &one, sizeof one), status::ok);
    EXPECT_EQ(one, 0x0102);
    std::uint16_t pair[2] = {};
    EXPECT_EQ(ifd.GetValue(0x0101, pair, sizeof pair), status::ok);
    EXPECT_EQ(pair[0], 0x1234);
    EXPECT_EQ(pair[1], 0xABCD);
    std::uint16_t three[3] = {};
    EXPECT_EQ(ifd.GetValue(0x0102, three, sizeof three), status::ok);
    EXPECT_EQ(three[2], 0xFFFE);
    // GetUnsigned widens each SHORT to 32 bits without a sign, so 0xFFFE stays 65534. Its last
    // argument counts elements, where GetValue's counts bytes.
    std::uint32_t widened[3] = {};
    EXPECT_EQ(ifd.GetUnsigned(0x0102, widened, 3), status::ok);
    EXPECT_EQ((std::array<std::uint32_t, 3>{1, 2, 0xFFFE}),
              (std::array<std::uint32_t, 3>{widened[0], widened[1], widened[2]}));
    std::uint32_t long32 = 0;
    EXPECT_EQ(ifd.GetUnsigned(0x0103, &long32, 1), status::ok);
    EXPECT_EQ(long32, 0x01020304u);
    std::uint32_t rational[2] = {};
    EXPECT_EQ(ifd.GetValue(0x0104, rational, sizeof rational), status::ok);
    EXPECT_EQ(rational[0], 0x11223344u);
    EXPECT_EQ(rational[1], 7u);
    char version[4] = {};
    EXPECT_EQ(ifd.GetValue(0x0105, version, sizeof version), status::ok);
    EXPECT_EQ(std::string(version, 4), "0220");
    // Seven bytes: six letters and the closing NUL.
    char text[7] = {};
    EXPECT_EQ(ifd.GetValue(0x0106, text, sizeof text), status::ok);
    EXPECT_STREQ(text, "camera");
}

// Runs the test once per byte order with the same expected values, so the results must not depend
// on the order in the file.
INSTANTIATE_TEST_SUITE_P(Exif, TiffByteOrder, testing::Values(Order::Little, Order::Big));

TEST(TiffReader, HeaderChecks)
{
    // "II", 42, offset 8, three entries: the directory needs 8 + 36 + 6 bytes.
    fixture::Bytes three = {'I', 'I', 42, 0, 8, 0, 0, 0, 3, 0};
    // The 6 is the two-byte entry count plus the four-byte offset of the next directory, and 36 is
    // three entries of 12 bytes, 50 in all. The resize fills the entries with zeros, which
    // ReadHeader accepts: it checks that the directory fits, not what the entries say.
    three.resize(8 + 36 + 6);
    auto truncated = three;
    truncated.pop_back();
    // Each helper changes a copy of the good header, leaving one fault per row. The file is
    // little-endian, so bytes 2 and 4 are the low bytes of the magic number and of the directory
    // offset.
    auto withMagic = [&](std::uint8_t magic) { auto b = three; b[2] = magic; return b; };
    auto withOffset = [&](std::uint8_t offset) { auto b = three; b[4] = offset; return b; };
    auto withOrder = [&](std::uint8_t mark) { auto b = three; b[0] = b[1] = mark; return b; };
    // Offset 4 would put the directory inside the 8-byte header, and 200 lies past the 50 bytes of
    // the file. The last row has 7 bytes, one short of a header.
    const struct {
        const char* name;
        fixture::Bytes bytes;
        Status expected;
    } cases[] = {
        {"complete directory", three, status::ok},
        {"directory one byte short", truncated, status::notTiff},
        {"magic 43", withMagic(43), status::notTiff},
        {"offset inside the header", withOffset(4), status::notTiff},
        {"offset past the end", withOffset(200), status::notTiff},
        {"unknown byte order", withOrder('X'), status::notTiff},
        {"shorter than a header", {'I', 'I', 42, 0, 8, 0, 0}, status::notTiff},
    };
    for (const auto& c : cases) {
        ParsedTiff parsed(c.bytes);
        EXPECT_EQ(parsed.reader.ReadHeader(), c.expected) << c.name;
    }
}

TEST(TiffReader, CallsInTheWrongOrderAreRefused)
{
    ParsedTiff parsed(OneIfd(Order::Little).Build());
    std::uint16_t value = 0;
    // Until the header is read the byte order is unknown, so values cannot be read yet. A second
    // ReadHeader on the same reader is refused as well.
    EXPECT_EQ(parsed.reader.ReadShorts(1, &value), status::wrongState);
    ASSERT_EQ(parsed.reader.ReadHeader(), status::ok);
    EXPECT_EQ(parsed.reader.ReadHeader(), status::wrongState);

    TiffBuilder tiff = OneIfd(Order::Little);
    tiff.Short(0, 0x0100, 1);
    ParsedIfd filled(tiff);
    ASSERT_EQ(filled.read, status::ok);
    // An Ifd that has been filled cannot be used for another directory; a new one is needed for
    // each.
    EXPECT_EQ(filled.ifd.ReadAt(8), status::wrongState);
}

TEST(Ifd, EntryLimit)
{
    // The header check passes for both sizes, so the limit belongs to ReadAt. A directory over it
    // is refused as a whole and not cut to 2048 entries, and the Ifd is left empty with offset 0.
    for (const int entries : {2048, 2049}) {
        TiffBuilder tiff = OneIfd(Order::Big);
        for (int i = 0; i < entries; ++i)
            tiff.Short(0, std::uint16_t(i), std::uint16_t(i));
        ParsedIfd parsed(tiff);
        ASSERT_EQ(parsed.header, status::ok);
        if (entries == 2048) {
            EXPECT_EQ(parsed.read, status::ok);
            EXPECT_EQ(parsed.ifd.EntryCount(), 2048);
        } else {
            EXPECT_EQ(parsed.read, status::notTiff);
            EXPECT_EQ(parsed.ifd.EntryCount(), 0);
            EXPECT_EQ(parsed.ifd.FileOffset(), 0u);
        }
    }
}

TEST(Ifd, InvalidTypesAreDroppedAndTheRestReadOn)
{
    // Two of the five entries have the types 13 and 0 and are dropped. The other three must keep
    // their values and the next offset must still be found after the last entry, so a dropped
    // entry still takes up its 12 bytes. Its value field, here 0xFFFFFFFF, does not stop the read.
    TiffBuilder tiff = OneIfd(Order::Big);
    tiff.Short(0, 0x0100, 11).Raw(0, 0x0101, 13, 1, 0xFFFFFFFF).Short(0, 0x0102, 22)
        .Raw(0, 0x0103, 0, 1, 0).Long(0, 0x0104, 44).NextOffset(0, 0x1234);
    ParsedIfd parsed(tiff);
    ASSERT_EQ(parsed.read, status::ok);
    EXPECT_EQ(parsed.ifd.EntryCount(), 3);
    EXPECT_FALSE(parsed.ifd.Has(0x0101));
    std::uint32_t value = 0;
    EXPECT_EQ(parsed.ifd.GetUnsigned(0x0102, &value, 1), status::ok);
    EXPECT_EQ(value, 22u);
    EXPECT_EQ(parsed.ifd.GetUnsigned(0x0104, &value, 1), status::ok);
    EXPECT_EQ(value, 44u);
    EXPECT_EQ(parsed.ifd.NextIfdOffset(), 0x1234u);
}

TEST(Ifd, EntriesAreSortedStablyAndFound)
{
    // Sorting by tag gives 0x010F, 0x010F, 0x0110, 0x0112. The sort is stable, so of the two
    // entries for 0x010F the SHORT, written first, stays first, and it is the one that a lookup by
    // tag returns.
    TiffBuilder tiff = OneIfd(Order::Little);
    tiff.Short(0, 0x0112, 3).Short(0, 0x010F, 1).Short(0, 0x0110, 2).Long(0, 0x010F, 9);
    ParsedIfd parsed(tiff);
    ASSERT_EQ(parsed.read, status::ok);
    const Ifd& ifd = parsed.ifd;
    EXPECT_EQ(ifd.EntryAt(0)->tag, 0x010F);
    EXPECT_EQ(ifd.EntryAt(0)->type, TiffShort);
    EXPECT_EQ(ifd.EntryAt(1)->type, TiffLong);
    EXPECT_EQ(ifd.EntryAt(3)->tag, 0x0112);
    // Four entries end at index 3; an index past the end gives null.
    EXPECT_EQ(ifd.EntryAt(4), nullptr);
    EXPECT_EQ(ifd.TypeOf(0x010F), TiffShort);
    EXPECT_EQ(ifd.CountOf(0x0110), 1u);
    EXPECT_FALSE(ifd.Has(0x0111));
    // 0 is not a valid TIFF type, so it can stand for an absent tag.
    EXPECT_EQ(ifd.TypeOf(0x0111), 0);
    EXPECT_TRUE(ifd.Has(0x0112));
}

TEST(Ifd, ValueReadsNeverLeaveTheirBuffers)
{
    TiffBuilder tiff = OneIfd(Order::Big);
    tiff.Shorts(0, 0x0100, {1, 2, 3})
        // A count whose byte size wraps to 0 in 32 bits: an offset, not an inline value.
        .Raw(0, 0x0101, TiffLong, 0x40000000, 8)
        .Raw(0, 0x0102, TiffRational, 1, 0xFFFFFFF0)
        .Raw(0, 0x0103, TiffDouble, 0x20000001, 8);
    ParsedIfd parsed(tiff);
    ASSERT_EQ(parsed.read, status::ok);
    const Ifd& ifd = parsed.ifd;

    std::uint16_t two[2] = {};
    // Three SHORTs take 6 bytes and there is room for 4. The call refuses and does not hand over
    // the part that would fit.
    EXPECT_EQ(ifd.GetValue(0x0100, two, sizeof two), status::bufferTooSmall);
    std::uint32_t widened[2] = {};
    EXPECT_EQ(ifd.GetUnsigned(0x0100, widened, 2), status::bufferTooSmall);
    std::uint8_t big[64] = {};
    EXPECT_EQ(ifd.GetValue(0x0101, big, sizeof big), status::bufferTooSmall);
    // 0x20000001 values of 8 bytes come to 0x100000008 bytes. Cut to 32 bits that would be 8,
    // which fits in the 64 bytes of `big`, so bufferTooSmall shows that the size is worked out
    // without wrapping.
    EXPECT_EQ(ifd.GetValue(0x0103, big, sizeof big), status::bufferTooSmall);
    EXPECT_EQ(ifd.GetValue(0x0102, big, sizeof big), status::notTiff);  // beyond the end
    EXPECT_EQ(ifd.GetValue(0x0200, big, sizeof big), status::tagAbsent);
    // The type is checked before the value is fetched: GetValue on this same entry failed on its
    // offset, but here the RATIONAL type is reported.
    EXPECT_EQ(ifd.GetUnsigned(0x0102, widened, 2), status::wrongType);
    EXPECT_EQ(ifd.GetUnsigned(0x0200, widened, 2), status::tagAbsent);
    // The first value alone, as a record field takes it.
    std::uint16_t first = 0;
    // ReadValues may take fewer values than the entry holds, so two bytes are enough although the
    // tag has three SHORTs. Find's result is dereferenced directly, which needs the tag to be
    // present, as it is here.
    EXPECT_EQ(ifd.ReadValues(*ifd.Find(0x0100), 1, &first, sizeof first), status::ok);
    EXPECT_EQ(first, 1);
}

TEST(ExifTree, ReadsEveryDirectory)
{
    TiffBuilder tiff = fixture::ExifStructure(Order::Big);
    const int first = tiff.AddIfd();
    const int gps = tiff.AddIfd();
    const int interop = tiff.AddIfd();
    const int firstExif = tiff.AddIfd();
    const int firstGps = tiff.AddIfd();
    tiff.Next(fixture::kZeroth, first)
        .Pointer(fixture::kZeroth, 0x8825, gps)
        .Pointer(fixture::kExif, 0xA005, interop)
        .Pointer(first, 0x8769, firstExif)
        .Pointer(first, 0x8825, firstGps);
    // Each directory stores its own index under tag 0x0001, so one filed under the wrong name in
    // the tree would show by its value.
    for (int ifd : {gps, interop, firstExif, firstGps})
        tiff.Short(ifd, 0x0001, std::uint16_t(ifd));
    ParsedTiff parsed(tiff.Build());
    ASSERT_EQ(parsed.ReadTree(), status::ok);
    const struct {
        Directory directory;
        int index;
    } expected[] = {{Directory::Gps, gps}, {Directory::Interoperability, interop},
                    {Directory::FirstExif, firstExif}, {Directory::FirstGps, firstGps}};
    for (const auto& e : expected) {
        const Ifd* ifd = parsed.tree.Get(e.directory);
        ASSERT_NE(ifd, nullptr) << e.index;
        std::uint16_t value = 0;
        EXPECT_EQ(ifd->GetValue(0x0001, &value, sizeof value), status::ok);
        EXPECT_EQ(value, e.index);
    }
    ASSERT_NE(parsed.tree.ExifIfd(), nullptr);
    EXPECT_TRUE(parsed.tree.ExifIfd()->Has(0x9000));
}

TEST(ExifTree, Failures)
{
    auto withoutPointer = [] {
        TiffBuilder tiff(Order::Little);
        tiff.Short(tiff.AddIfd(), 0x0112, 1);
        return tiff;
    };
    auto shortPointer = [] {
        TiffBuilder tiff(Order::Little);
        // The tag is the right one, but a pointer must be a LONG; as a SHORT it counts as absent.
        tiff.Short(tiff.AddIfd(), 0x8769, 26);
        return tiff;
    };
    // A directory of 2049 entries cannot be read.
    auto oversized = [](TiffBuilder& tiff) {
        // Adds the directory to the caller's builder and returns its index, so the call can stand
        // as an argument of Pointer or Next and the directory exists before it is linked.
        const int ifd = tiff.AddIfd();
        for (int i = 0; i < 2049; ++i)
            tiff.Short(ifd, std::uint16_t(i), 0);
        return ifd;
    };
    auto brokenExif = [&] {
        TiffBuilder tiff(Order::Little);
        const int zeroth = tiff.AddIfd();
        tiff.Pointer(zeroth, 0x8769, oversized(tiff));
        return tiff;
    };
    auto brokenGps = [&] {
        TiffBuilder tiff = fixture::ExifStructure(Order::Little);
        tiff.Pointer(fixture::kZeroth, 0x8825, oversized(tiff));
        return tiff;
    };
    auto brokenFirst = [&] {
        TiffBuilder tiff = fixture::ExifStructure(Order::Little);
        tiff.Next(fixture::kZeroth, oversized(tiff));
        return tiff;
    };
    // A failure behind a pointer, in the Exif or GPS IFD, is reported as noExif, whatever code the
    // read gave. A failure in the 1st IFD, reached through the next offset, passes its own code
    // on.
    const struct {
        const char* name;
        TiffBuilder tiff;
        Status expected;
    } cases[] = {
        {"no ExifIFDPointer", withoutPointer(), status::noExif},
        {"ExifIFDPointer of type SHORT", shortPointer(), status::noExif},
        {"unreadable Exif IFD", brokenExif(), status::noExif},
        {"unreadable GPS IFD", brokenGps(), status::noExif},
        {"unreadable 1st IFD keeps its code", brokenFirst(), status::notTiff},
    };
    for (const auto& c : cases) {
        ParsedTiff parsed(c.tiff.Build());
        EXPECT_EQ(parsed.ReadTree(), c.expected) << c.name;
        // In the rows with a broken GPS or 1st IFD, the 0th and Exif IFDs are themselves sound.
        // They must be gone all the same: a failed ReadTree leaves no partial tree.
        EXPECT_EQ(parsed.tree.ZerothIfd(), nullptr) << c.name;
        EXPECT_EQ(parsed.tree.ExifIfd(), nullptr) << c.name;
    }
}

TEST(ExifTree, FirstIfdBeyondTheEndIsEmpty)
{
    TiffBuilder tiff = fixture::ExifStructure(Order::Big);
    // 100000 is far past the end of this small file. Unlike an oversized 1st IFD, this does not
    // fail the tree: FirstIfd gives an empty directory and not null, so callers have to look at
    // the entry count and not just at the pointer.
    tiff.NextOffset(fixture::kZeroth, 100000);
    ParsedTiff parsed(tiff.Build());
    ASSERT_EQ(parsed.ReadTree(), status::ok);
    const Ifd* first = parsed.tree.FirstIfd();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->EntryCount(), 0);
    EXPECT_EQ(first->NextIfdOffset(), 0u);
}
