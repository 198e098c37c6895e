/*
 * Presents another stream from base_ onwards as a stream starting at 0, adding base_ to positions
 * passed in and subtracting it from those given back.
 */
#include "WindowStream.h"

#include <cstdint>

namespace exif {

Status WindowStream::Read(std::uint32_t count, void* destination)
{
    return inner_.Read(count, destination);
}

Status WindowStream::Write(std::uint32_t count, const void* source)
{
    return inner_.Write(count, source);
}

std::uint32_t WindowStream::Tell()
{
    return inner_.Tell() - base_;
}

Status WindowStream::Seek(std::uint32_t position)
{
    // With base_ 12, position 8 is 20 inside. The 64-bit sum lets an overflow be refused.
    const std::uint64_t inner = std::uint64_t{position} + base_;
    if (inner > UINT32_MAX)
        return status::streamFailure;
    return inner_.Seek(static_cast<std::uint32_t>(inner));
}

std::uint32_t WindowStream::Size()
{
    const std::uint32_t size = inner_.Size();
    return size > base_ ? size - base_ : 0;
}

Status WindowStream::SeekEnd()
{
    return inner_.SeekEnd();
}

}  // namespace exif
