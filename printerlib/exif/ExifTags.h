/*
 * Names the tag numbers that the Exif readers look up in directories.
 */
#pragma once

#include <cstdint>

namespace exif::tag {

inline constexpr std::uint16_t PhotometricInterpretation = 0x0106;
inline constexpr std::uint16_t PlanarConfiguration = 0x011C;
inline constexpr std::uint16_t JpegInterchangeFormat = 0x0201;
inline constexpr std::uint16_t JpegInterchangeFormatLength = 0x0202;
inline constexpr std::uint16_t YCbCrSubSampling = 0x0212;
// The pointer tags hold the offset of another directory, counted from the start of the TIFF
// structure.
inline constexpr std::uint16_t ExifIfdPointer = 0x8769;
inline constexpr std::uint16_t GpsInfoIfdPointer = 0x8825;
inline constexpr std::uint16_t ExifVersion = 0x9000;
inline constexpr std::uint16_t InteroperabilityIfdPointer = 0xA005;

}  // namespace exif::tag
