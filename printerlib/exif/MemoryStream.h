#pragma once

#include "ByteStream.h"

#include <cstddef>

namespace exif {

// A read-only stream over a caller's buffer that behaves as a file opened
// "rb" does: a read past the end is short and leaves the rest of the
// destination alone, a seek past the end succeeds, writing fails. So a photo
// read from memory gives the result the same photo gives from disk.
// The buffer is borrowed; at most 4 GiB - 1 bytes of it are seen.
class MemoryStream final : public ByteStream {
public:
    MemoryStream(const void* data, std::size_t size);

    Status Read(std::uint32_t count, void* destination) override;
    Status Write(std::uint32_t count, const void* source) override;
    std::uint32_t Tell() override;
    Status Seek(std::uint32_t position) override;
    std::uint32_t Size() override;
    Status SeekEnd() override;

private:
    const unsigned char* data_;
    std::uint32_t size_;
    std::uint32_t position_ = 0;
};

}  // namespace exif
