/*
 * Learns a TIFF structure's byte order from its header and then delivers its numbers in host
 * order. ReadHeader comes first, since the stream reads return wrongState while the order is
 * unknown. Shorts, longs and rationals all pass through ReadSwapped, which turns them round in
 * place where file and host differ, while Decode16 and Decode32 work on bytes already in memory.
 */
#include "TiffReader.h"

#include <algorithm>
#include <bit>

namespace exif {

namespace {

constexpr std::uint16_t kHostOrder =
    std::endian::native == std::endian::little ? kLittleEndianOrder : kBigEndianOrder;

}  // namespace

Status TiffReader::ReadHeader()
{
    if (fileOrder_ != 0)
        return status::wrongState;
    const std::uint32_t size = stream_.Size();
    if (size < 8)
        return status::notTiff;
    if (Status s = stream_.Seek(0))
        return s;
    unsigned char order[2] = {};
    if (Status s = stream_.Read(2, order))
        return s;
    // Both marks are two equal bytes, so the order of combining them does not matter.
    const std::uint16_t mark = static_cast<std::uint16_t>(order[0] | order[1] << 8);
    if (mark != kLittleEndianOrder && mark != kBigEndianOrder)
        return status::notTiff;
    // Set before the next reads, which refuse to work without it.
    fileOrder_ = mark;

    std::uint16_t magic = 0;
    if (Status s = ReadShorts(1, &magic))
        return s;
    if (Status s = ReadLongs(1, &firstIfdOffset_))
        return s;
    if (magic != 42)
        return status::notTiff;
    if (firstIfdOffset_ < 8 || size < std::uint64_t{firstIfdOffset_} + 2)
        return status::notTiff;

    std::uint16_t count = 0;
    if (Status s = stream_.Seek(firstIfdOffset_))
        return s;
    if (Status s = ReadShorts(1, &count))
        return s;
    // A directory is a 2-byte count, 12 bytes per entry and a 4-byte next offset: 3 entries at
    // offset 8 need 8 + 36 + 6 = 50 bytes.
    if (size < std::uint64_t{firstIfdOffset_} + 12u * count + 6)
        return status::notTiff;
    return status::ok;
}

Status TiffReader::ReadShorts(std::uint32_t n, void* destination)
{
    return ReadSwapped(n, 2, destination);
}

Status TiffReader::ReadLongs(std::uint32_t n, void* destination)
{
    return ReadSwapped(n, 4, destination);
}

Status TiffReader::ReadRationals(std::uint32_t n, void* destination)
{
    if (n > UINT32_MAX / 2)
        return status::bufferTooSmall;
    // Numerator and denominator are swapped as separate longs; reversing all 8 bytes would
    // exchange them.
    return ReadSwapped(2 * n, 4, destination);
}

Status TiffReader::ReadBytes(std::uint32_t n, void* destination)
{
    if (fileOrder_ == 0)
        return status::wrongState;
    return stream_.Read(n, destination);
}

Status TiffReader::ReadSwapped(std::uint32_t n, std::uint32_t width, void* destination)
{
    if (fileOrder_ == 0)
        return status::wrongState;
    // Without this, 0x80000001 shorts would wrap to a read of 2 bytes.
    if (n > UINT32_MAX / width)
        return status::bufferTooSmall;
    if (Status s = stream_.Read(n * width, destination))
        return s;
    if (fileOrder_ != kHostOrder) {
        auto* bytes = static_cast<unsigned char*>(destination);
        for (std::uint32_t i = 0; i < n; ++i)
            std::reverse(bytes + i * width, bytes + (i + 1) * width);
    }
    return status::ok;
}

std::uint16_t TiffReader::Decode16(const unsigned char* bytes) const
{
    if (fileOrder_ == kBigEndianOrder)
        return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    return static_cast<std::uint16_t>(bytes[1] << 8 | bytes[0]);
}

std::uint32_t TiffReader::Decode32(const unsigned char* bytes) const
{
    if (fileOrder_ == kBigEndianOrder)
        return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
               std::uint32_t{bytes[2]} << 8 | bytes[3];
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[1]} << 8 | bytes[0];
}

}  // namespace exif
