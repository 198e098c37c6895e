#pragma once

#include "ByteStream.h"

#include <cstdint>

namespace exif {

inline constexpr std::uint16_t kLittleEndianOrder = 0x4949;  // "II"
inline constexpr std::uint16_t kBigEndianOrder = 0x4D4D;     // "MM"

// Reads a TIFF header and numbers in the structure's byte order. The stream
// is borrowed. A reader serves one structure: its header is read once.
class TiffReader {
public:
    explicit TiffReader(ByteStream& stream) : stream_(stream) {}

    [[nodiscard]] Status ReadHeader();

    // Each reads n numbers into `destination`, which holds at least their bytes.
    [[nodiscard]] Status ReadShorts(std::uint32_t n, void* destination);
    [[nodiscard]] Status ReadLongs(std::uint32_t n, void* destination);
    [[nodiscard]] Status ReadRationals(std::uint32_t n, void* destination);
    [[nodiscard]] Status ReadBytes(std::uint32_t n, void* destination);
    [[nodiscard]] Status SeekTo(std::uint32_t offset) { return stream_.Seek(offset); }

    // Numbers stored in the structure's byte order, decoded to host order.
    std::uint16_t Decode16(const unsigned char* bytes) const;
    std::uint32_t Decode32(const unsigned char* bytes) const;

    ByteStream& Stream() const { return stream_; }
    std::uint16_t FileOrder() const { return fileOrder_; }
    std::uint32_t FirstIfdOffset() const { return firstIfdOffset_; }

private:
    Status ReadSwapped(std::uint32_t n, std::uint32_t width, void* destination);

    ByteStream& stream_;
    std::uint16_t fileOrder_ = 0;
    std::uint32_t firstIfdOffset_ = 0;
};

}  // namespace exif
