#pragma once

#include <cstdint>

namespace exif {

enum TiffType : std::uint16_t {
    TiffByte = 1,
    TiffAscii,
    TiffShort,
    TiffLong,
    TiffRational,
    TiffSByte,
    TiffUndefined,
    TiffSShort,
    TiffSLong,
    TiffSRational,
    TiffFloat,
    TiffDouble,
};

constexpr bool IsValidType(std::uint16_t type)
{
    return type >= TiffByte && type <= TiffDouble;
}

// Bytes of one value; 4 for an invalid type, which is never stored.
constexpr std::uint32_t TypeSize(std::uint16_t type)
{
    constexpr std::uint8_t sizes[] = {4, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return IsValidType(type) ? sizes[type] : 4;
}

// Bytes of all values of `count` values of `type`, without 32-bit wrap-around.
constexpr std::uint64_t ValueBytes(std::uint16_t type, std::uint64_t count)
{
    return TypeSize(type) * count;
}

// One directory entry. `value` holds the value itself in host order when it
// fits in 4 bytes (SHORT and SSHORT as two 16-bit numbers, LONG and SLONG as
// one 32-bit number, other types as the raw bytes), else its TIFF offset.
struct IfdEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;

    bool IsInline() const { return ValueBytes(type, count) <= 4; }
};

}  // namespace exif
