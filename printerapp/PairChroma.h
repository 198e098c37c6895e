#pragma once

#include <opencv2/core/mat.hpp>

// The photo printer takes one chroma for each pair of pixels, the even
// pixel's. This gives every pair's even pixel of an 8-bit RGB page the pair's
// mean chroma (BT.601 YCbCr), keeping its own luma, so the pair prints with
// the chroma of both. Odd pixels and a last unpaired one are left alone.
void AverageChromaOfPairs(cv::Mat& rgb);
