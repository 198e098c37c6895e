#pragma once

#include <opencv2/core.hpp>

// Small routines the backdrop's field, the trimap and the edge's colours share.

// Colour distance between two CV_32FC3 pictures, CV_32F.
[[nodiscard]] cv::Mat DistanceFromField(const cv::Mat& working, const cv::Mat& field);

// A Gaussian blur whose wide kernels run on a shrunk copy: only their smooth
// result matters, and a wide kernel at full size is slow.
void WideBlur(const cv::Mat& source, cv::Mat& blurred, double sigma);
