#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <span>

// A CMYK JPEG that carries its ICC profile, as 8-bit sRGB converted by
// Little CMS (perceptual). Empty for any other JPEG, a profile that is not
// CMYK, or more than `maxPixels`: the plain decode then stands. `reduction`
// (1, 2, 4 or 8) divides each side in libjpeg's decode.
[[nodiscard]] cv::Mat CmykJpegAsRgb(std::span<const uint8_t> file, int64_t maxPixels, int reduction = 1);
