/*
 * Serves reads from a caller's buffer by moving a position through it, copying no more than is
 * left and still returning ok.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace exif {

MemoryStream::MemoryStream(const void* data, std::size_t size)
    : data_(static_cast<const unsigned char*>(data)),
      size_(static_cast<std::uint32_t>(std::min<std::size_t>(size, UINT32_MAX)))
{
}

Status MemoryStream::Read(std::uint32_t count, void* destination)
{
    // Seek accepts positions past the end: at 120 in a 100-byte buffer, the subtraction below
    // would wrap to a huge count.
    if (position_ >= size_)
        return status::ok;
    const std::uint32_t available = std::min(count, size_ - position_);
    std::memcpy(destination, data_ + position_, available);
    position_ += available;
    return status::ok;
}

Status MemoryStream::Write(std::uint32_t, const void*)
{
    return status::streamFailure;
}

std::uint32_t MemoryStream::Tell()
{
    return position_;
}

Status MemoryStream::Seek(std::uint32_t position)
{
    position_ = position;
    return status::ok;
}

std::uint32_t MemoryStream::Size()
{
    return size_;
}

Status MemoryStream::SeekEnd()
{
    position_ = size_;
    return status::ok;
}

}  // namespace exif
