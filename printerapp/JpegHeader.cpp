#include "JpegHeader.h"

#include <algorithm>
#include <cstring>

namespace {

// A TIFF number of `bytes` bytes at `at`, or 0 past the end.
uint32_t Number(std::span<const uint8_t> tiff, size_t at, int bytes, bool bigEndian)
{
    if (at + size_t(bytes) > tiff.size())
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint32_t(tiff[at + size_t(i)]) << (8 * (bigEndian ? bytes - 1 - i : i));
    return value;
}

// The orientation tag of the first IFD of an Exif segment's TIFF data.
int Orientation(std::span<const uint8_t> tiff)
{
    if (tiff.size() < 8 || (std::memcmp(tiff.data(), "MM", 2) != 0 && std::memcmp(tiff.data(), "II", 2) != 0))
        return 1;
    const bool big = tiff[0] == 'M';
    const size_t ifd = Number(tiff, 4, 4, big);
    const uint32_t entries = Number(tiff, ifd, 2, big);
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t entry = ifd + 2 + size_t(i) * 12;
        if (entry + 12 > tiff.size())
            break;
        if (Number(tiff, entry, 2, big) == 0x0112 && Number(tiff, entry + 2, 2, big) == 3) {
            const uint32_t value = Number(tiff, entry + 8, 2, big);
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

} // namespace

JpegHeader ReadJpegHeader(std::span<const uint8_t> file)
{
    JpegHeader header;
    bool exifSeen = false;
    size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF) {
        const uint8_t marker = file[at + 1];
        if (marker == 0xDA)
            break;
        const size_t length = size_t(file[at + 2]) << 8 | file[at + 3];
        if (length < 2)
            break;
        const size_t end = std::min(at + 2 + length, file.size());
        const std::span<const uint8_t> body = file.subspan(at + 4, end - (at + 4));
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && body.size() >= 5 && header.size.empty())
            header.size = {body[3] << 8 | body[4], body[1] << 8 | body[2]};
        // The first Exif segment is the photo's; a later one may be an editor's copy.
        if (marker == 0xE1 && !exifSeen && body.size() >= 6 && std::memcmp(body.data(), "Exif\0\0", 6) == 0) {
            header.orientation = Orientation(body.subspan(6));
            exifSeen = true;
        }
        at += 2 + length;
    }
    return header;
}
