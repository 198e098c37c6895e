#pragma once

#include "PersonCutout.h"

#include <opencv2/core.hpp>

#include <QImage>
#include <QString>

#include <optional>

// The photo shrunk to a size where the backdrop and the seeds of the matte are
// found quickly, whatever the photo's own size; the full size is only walked
// once, by the matte's solve.
struct WorkingPicture {
    cv::Mat pixels;    // CV_32FC3, BGR, levels 0-255
    double scale = 1;  // photo pixels per working pixel
};

// `photo` as Format_BGR888 (shared, not copied, when it already is) and a
// cv::Mat over the same pixels.
[[nodiscard]] QImage AsBgr(const QImage& photo);
[[nodiscard]] cv::Mat PixelsOf(const QImage& bgr);

[[nodiscard]] WorkingPicture Shrink(const cv::Mat& photo);

// For each working pixel, how far the farthest photo pixel averaged into it
// lies from it, colour distance (CV_32F): a hair strand far thinner than a
// working pixel vanishes from the average but not from this.
[[nodiscard]] cv::Mat BlockDetail(const cv::Mat& photo, const cv::Mat& working);

// Face points carried from photo pixels to working pixels; none when they are
// not a face's (not finite, far outside the picture, the chin above the eyes).
[[nodiscard]] std::optional<FacePoints> ScaledFace(const std::optional<FacePoints>& face, double scale,
                                                   cv::Size working);
