#pragma once

#include "PrinterProfile.h"

#include <opencv2/core/mat.hpp>

enum class Resampling { Nearest, Filtered };

// The page as the printer takes it from the page a client sent (8-bit RGB):
// an upright page turned a quarter clockwise, stretched to the paper's
// `width` x `height` pixels, in BGR, through the printer profile.
[[nodiscard]] cv::Mat PrinterPage(const cv::Mat& rgb, int width, int height, Resampling resampling,
                                  const PrinterProfile& profile);
