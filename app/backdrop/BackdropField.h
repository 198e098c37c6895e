#pragma once

#include "PersonCutout.h"

#include <opencv2/core.hpp>

#include <QString>

#include <optional>

// The studio backdrop as a smooth colour field over the whole photo (its light's
// gradient, vignette and soft shadows), fitted to what the photo's border shows.
class BackdropField {
public:
    static constexpr int kTerms = 10; // a cubic in x and y

    // Fits the field to `working` (CV_32FC3): the top band and both sides down
    // to where the shoulders start, hair and shoulders on the border left out.
    [[nodiscard]] static BackdropField Fit(const cv::Mat& working, const std::optional<FacePoints>& face);

    // Why the border is not one plain backdrop (Chinese), or empty.
    [[nodiscard]] QString refusal() const;
    [[nodiscard]] cv::Vec3d mean() const { return mean_; } // BGR
    // Spread of the border's backdrop about the field, levels (colour distance).
    [[nodiscard]] double noise() const { return noise_; }
    // The field at every working pixel, CV_32FC3.
    [[nodiscard]] cv::Mat evaluate() const;

private:
    cv::Matx<double, kTerms, 3> coefficients_;
    cv::Size size_;
    double noise_ = 0;
    double inlierShare_ = 0;
    cv::Vec3d mean_;
};
