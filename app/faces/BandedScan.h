#pragma once

#include "FaceDetectorCache.h"

#include <opencv2/core/mat.hpp>

#include <vector>

// What `detector` finds on `grey` in the first `levels` levels of its pyramid,
// the same as one scan of the whole image would, with each level cut into
// bands that up to `threads` threads scan.
[[nodiscard]] std::vector<dlib::rect_detection> ScanInBands(const FaceDetector& detector, const cv::Mat& grey,
                                                            unsigned long levels, int threads);
