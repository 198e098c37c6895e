#pragma once

#include <QImage>

#include <opencv2/core/mat.hpp>

// An OpenCV view of a 24-bit bitmap's pixels (no copy): three 8-bit channels,
// rows as the bitmap pads them.
[[nodiscard]] inline cv::Mat CvView(QImage& bitmap)
{
    return {bitmap.height(), bitmap.width(), CV_8UC3, bitmap.bits(), std::size_t(bitmap.bytesPerLine())};
}

[[nodiscard]] inline const cv::Mat CvView(const QImage& bitmap)
{
    return {bitmap.height(), bitmap.width(), CV_8UC3, const_cast<uchar*>(bitmap.constBits()),
            std::size_t(bitmap.bytesPerLine())};
}
