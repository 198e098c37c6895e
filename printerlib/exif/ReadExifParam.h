#pragma once

#include "ByteStream.h"
#include "ExifParam.h"

#include <cstddef>
#include <cstdint>

namespace exif {

// Results of ReadExifParam.
namespace param_status {
inline constexpr std::uint32_t ok = 0;
inline constexpr std::uint32_t cannotOpen = 0x20000002;   // record untouched
inline constexpr std::uint32_t outOfMemory = 0x20000004;  // record untouched
inline constexpr std::uint32_t unusable = 0x20000005;     // default record, or untouched
}  // namespace param_status

// A record of defaults: all zero except flash, 255.
ExifParam DefaultExifParam();

// Fills `record` with the capture conditions of the Exif 2.2 (or later) JPEG
// or TIFF file at `path`. A file that is no such photograph gets the default
// record and `unusable`; a failure of the second, full reading leaves the
// record untouched.
std::uint32_t ReadExifParam(const char* path, ExifParam* record);
// The same for a photograph held in memory (the buffer is only read).
std::uint32_t ReadExifParam(const void* data, std::size_t size, ExifParam* record);
// The same for an open stream, read from its start.
std::uint32_t ReadExifParam(ByteStream& stream, ExifParam* record);

}  // namespace exif
