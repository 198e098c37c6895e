#pragma once

#include "PersonCutout.h"

#include <opencv2/core.hpp>

#include <optional>

// What is surely the person, surely backdrop, and the band between them where
// alpha is solved, at the working size.
struct TrimapRequest {
    const cv::Mat& working; // CV_32FC3
    const cv::Mat& field;   // CV_32FC3, the backdrop at each working pixel
    double noise = 0;       // the backdrop's spread about the field
    std::optional<FacePoints> face; // working pixels
    QList<MatteStroke> strokes;     // photo pixels
    double scale = 1;               // photo pixels per working pixel
    double edgeWidth = 0;           // photo pixels; 0: chosen from the photo
    cv::Mat detail;                 // CV_32F, BlockDetail of the photo; empty: none
};

inline constexpr uchar kSureBackdrop = 0;
inline constexpr uchar kUnknown = 128;
inline constexpr uchar kSurePerson = 255;

// CV_8UC1 of kSureBackdrop, kUnknown and kSurePerson; empty when no person is
// seen at all.
[[nodiscard]] cv::Mat SeedTrimap(const TrimapRequest& request);
