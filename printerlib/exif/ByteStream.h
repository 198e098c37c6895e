#pragma once

#include "ExifStatus.h"

#include <cstdint>

namespace exif {

// What every reader of this library reads through. Positions and sizes are
// 32-bit. Reads past the end are short, not failures: parsers compare offsets
// with Size() before they read.
class ByteStream {
public:
    virtual ~ByteStream() = default;

    virtual Status Read(std::uint32_t count, void* destination) = 0;
    virtual Status Write(std::uint32_t count, const void* source) = 0;
    virtual std::uint32_t Tell() = 0;
    virtual Status Seek(std::uint32_t position) = 0;
    virtual std::uint32_t Size() = 0;
    virtual Status SeekEnd() = 0;
};

}  // namespace exif
