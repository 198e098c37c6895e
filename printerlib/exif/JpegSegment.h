#pragma once

#include "ByteStream.h"

#include <cstdint>

namespace exif {

// Big-endian numbers of a JPEG stream. What a short read at the end does not
// fill reads as 0, which is never a valid marker.
inline Status ReadByte(ByteStream& stream, std::uint8_t* value)
{
    unsigned char byte = 0;
    const Status s = stream.Read(1, &byte);
    *value = byte;
    return s;
}

inline Status ReadWord(ByteStream& stream, std::uint16_t* value)
{
    unsigned char bytes[2] = {};
    const Status s = stream.Read(2, bytes);
    *value = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    return s;
}

// Moves to the end of the segment whose length field lies at `start`. A segment
// that runs past the end of the stream is refused, so a walk always ends.
inline Status SeekSegmentEnd(ByteStream& stream, std::uint32_t start, std::uint16_t length)
{
    const std::uint64_t end = std::uint64_t{start} + length;
    if (end > stream.Size())
        return status::notBaselineJpeg;
    return stream.Seek(static_cast<std::uint32_t>(end));
}

}  // namespace exif
