/*
 * Checks that the file, memory and window streams keep the same rules for position and end of
 * data. Files and buffers are filled with Counting(), so a byte's value tells where it was read
 * from. A read that meets the end succeeds, delivers what there is and leaves the rest of the
 * buffer alone, so callers cannot detect a short read from the status.
 */
#include "FileStream.h"
#include "MemoryStream.h"
#include "WindowStream.h"

#include "TempFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace exif;

namespace {

// Byte i is i modulo 251: a prime period, so no block-sized slip reads alike.
std::vector<std::uint8_t> Counting(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i % 251);
    return bytes;
}

}  // namespace

TEST(FileStream, ShortReadAtEndSucceedsAndChangesOnlyWhatWasRead)
{
    TempFile file(Counting(20));
    FileStream stream;
    ASSERT_EQ(stream.Open(file.Path(), "rb"), status::ok);
    ASSERT_EQ(stream.Seek(16), status::ok);
    std::array<std::uint8_t, 10> buffer;
    // The filler shows which bytes were written: from position 16 of 20, four of the ten arrive.
    buffer.fill(0xEE);
    EXPECT_EQ(stream.Read(10, buffer.data()), status::ok);
    EXPECT_EQ((std::array<std::uint8_t, 10>{16, 17, 18, 19, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}),
              buffer);
    EXPECT_EQ(stream.Close(), status::ok);
}

TEST(FileStream, SizeKeepsThePosition)
{
    TempFile file(Counting(100));
    FileStream stream;
    ASSERT_EQ(stream.Open(file.Path(), "rb"), status::ok);
    ASSERT_EQ(stream.Seek(37), status::ok);
    EXPECT_EQ(stream.Size(), 100u);
    EXPECT_EQ(stream.Tell(), 37u);
    std::uint8_t byte = 0;
    // Reading proves that the real position survived, not just the number Tell() reports.
    ASSERT_EQ(stream.Read(1, &byte), status::ok);
    EXPECT_EQ(byte, 37);
}

TEST(FileStream, MissingFileOrDirectoryDoesNotOpen)
{
    FileStream stream;
    EXPECT_EQ(stream.Open("/nonexistent/photo.jpg", "rb"), status::streamFailure);
    EXPECT_EQ(stream.Open("/tmp", "rb"), status::streamFailure);
    // Closing a stream that never opened is no error.
    EXPECT_EQ(stream.Close(), status::ok);
}

TEST(FileStream, ReadsAnywhereGiveTheFileBytes)
{
    const auto bytes = Counting(5 * FileStream::kBlockSize + 123);
    const std::uint32_t size = std::uint32_t(bytes.size());
    TempFile file(bytes);
    FileStream stream;
    ASSERT_EQ(stream.Open(file.Path(), "rb"), status::ok);
    ASSERT_EQ(stream.Size(), size);
    const std::uint32_t block = FileStream::kBlockSize;
    // The reads start just before, on and just after block edges, span several blocks, jump
    // backwards and repeat an earlier range, so stale buffered data would show.
    const struct {
        std::uint32_t position;
        std::uint32_t count;
    } reads[] = {
        {0, 16}, {block - 3, 10}, {4 * block + 7, 300}, {2, 4}, {block + 1, 2 * block},
        {3 * block, block}, {size - 5, 5}, {100, 1}, {2 * block - 1, 1}, {block - 3, 10},
    };
    for (const auto& r : reads) {
        std::vector<std::uint8_t> buffer(r.count, 0xEE);
        ASSERT_EQ(stream.Seek(r.position), status::ok);
        EXPECT_EQ(stream.Read(r.count, buffer.data()), status::ok);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin() + r.position))
            << r.position << "+" << r.count;
        EXPECT_EQ(stream.Tell(), r.position + r.count);
    }
    // Past the end: short, then nothing.
    std::array<std::uint8_t, 4> tail{0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_EQ(stream.Seek(size - 2), status::ok);
    EXPECT_EQ(stream.Read(4, tail.data()), status::ok);
    EXPECT_EQ(tail[1], bytes[size - 1]);
    EXPECT_EQ(tail[2], 0xEE);
    // The position advances by the two bytes delivered, not the four requested.
    EXPECT_EQ(stream.Tell(), size);
    ASSERT_EQ(stream.Seek(size + 1000), status::ok);
    EXPECT_EQ(stream.Read(4, tail.data()), status::ok);
    EXPECT_EQ(tail[2], 0xEE);
}

TEST(WindowStream, PositionsAreRelativeToTheBaseAndRunToTheEnd)
{
    const auto bytes = Counting(100);
    MemoryStream inner(bytes.data(), bytes.size());
    WindowStream window(inner, 12);
    EXPECT_EQ(window.Size(), 88u);
    ASSERT_EQ(window.Seek(0), status::ok);
    EXPECT_EQ(window.Tell(), 0u);
    std::uint8_t byte = 0;
    ASSERT_EQ(window.Read(1, &byte), status::ok);
    EXPECT_EQ(byte, 12);
    // The window moves the inner stream itself: base 12 plus one byte read.
    EXPECT_EQ(inner.Tell(), 13u);
    // A position the inner stream cannot address is refused, not wrapped.
    EXPECT_EQ(window.Seek(UINT32_MAX - 5), status::streamFailure);
}

TEST(MemoryStream, BehavesAsAFileAtTheEnd)
{
    const auto bytes = Counting(8);
    MemoryStream stream(bytes.data(), bytes.size());
    ASSERT_EQ(stream.Seek(6), status::ok);
    std::array<std::uint8_t, 4> buffer{0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(stream.Read(4, buffer.data()), status::ok);
    EXPECT_EQ((std::array<std::uint8_t, 4>{6, 7, 0xEE, 0xEE}), buffer);
    EXPECT_EQ(stream.Tell(), 8u);
    // Seeking beyond the end is allowed; the read there succeeds with nothing.
    EXPECT_EQ(stream.Seek(1000), status::ok);
    EXPECT_EQ(stream.Read(4, buffer.data()), status::ok);
    EXPECT_EQ(stream.Write(1, buffer.data()), status::streamFailure);
}
