#pragma once

#include <cstdint>

namespace exif {

// Every operation of the image file library returns one of these, 0 for success.
using Status = std::uint16_t;

namespace status {
inline constexpr Status ok = 0;
inline constexpr Status bufferTooSmall = 1000;     // also: more than 512 APP2 segments
inline constexpr Status wrongState = 1001;
inline constexpr Status outOfMemory = 1002;
inline constexpr Status noImage = 1003;            // no 0th IFD, or a frame of neither 1 nor 3 components
inline constexpr Status thumbnailTooLong = 1007;
inline constexpr Status noExif = 1100;
inline constexpr Status jpegWithoutExif = 1102;
inline constexpr Status tiffWithoutExif = 1103;
inline constexpr Status notTiff = 1200;
inline constexpr Status unsupportedLayout = 1202;
inline constexpr Status tagAbsent = 1203;
inline constexpr Status wrongType = 1205;
inline constexpr Status wrongCount = 1206;
inline constexpr Status notBaselineJpeg = 1300;
inline constexpr Status badSegment = 1301;
// A failure of the C runtime (open, seek, read error, close), -1 as a 16-bit status.
inline constexpr Status streamFailure = 0xFFFF;
}  // namespace status

}  // namespace exif
