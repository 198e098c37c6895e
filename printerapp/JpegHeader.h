#pragma once

#include <opencv2/core/types.hpp>

#include <cstdint>
#include <span>

// What a JPEG's segments before its first scan say about the picture: its
// stored size (empty when no frame header is found) and its Exif orientation
// (1, as stored, when there is none or it makes no sense).
struct JpegHeader {
    cv::Size size;
    int orientation = 1;
};

[[nodiscard]] JpegHeader ReadJpegHeader(std::span<const uint8_t> file);
