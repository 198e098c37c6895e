#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <span>
#include <string>

// The most pixels a photo sent to the printer may have: far more than any
// camera's, far less than a crafted header can claim.
inline constexpr int64_t MaxPicturePixels = 100'000'000;
inline constexpr int MaxPictureSide = 40'000;

// A JPEG or PNG photo as 8-bit RGB, as stored, with the Exif orientation
// that turns it upright (PrinterPage turns the page by it); or, when it
// cannot be printed whole, why not. A JPEG at least twice the size of `page`
// (either way up) comes reduced, never below it; an empty `page` keeps every
// photo whole.
struct DecodedPicture {
    cv::Mat rgb;
    std::string problem;
    int orientation = 1;
};

[[nodiscard]] DecodedPicture DecodePicture(std::span<const uint8_t> file, cv::Size page = {});
