#pragma once

#include "PrinterProfile.h"

#include <opencv2/core/mat.hpp>

enum class Resampling { Nearest, Filtered };
// How a page of another shape than the paper's meets it: stretched (a
// rendered page, already the paper's shape but for its bleed), cut to the
// paper's shape, or whole on white.
enum class Fitting { Stretch, Fill, Fit };

// The page as the printer takes it from the page a client sent (8-bit RGB,
// turned upright by the Exif `orientation`, 1 to 8, on the way):
// an upright page turned a quarter clockwise, brought to the paper's
// `width` x `height` pixels, through the printer profile, filtered pages with
// each pixel pair's chroma averaged (AverageChromaOfPairs); still RGB, as the
// DIB's byte order is set where the rows are packed anyway.
[[nodiscard]] cv::Mat PrinterPage(const cv::Mat& rgb, int width, int height, Resampling resampling,
                                  const PrinterProfile& profile, Fitting fitting = Fitting::Stretch,
                                  int orientation = 1);
