#include "LocalBackdrop.h"

#include "FieldMaths.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// How far the correction is averaged, as a share of the picture's width: far
// wider than a hair strand, narrower than a soft shadow.
constexpr double kReach = 0.025;

// `values` averaged over `known` pixels nearby; where few are known the
// average fades to zero, leaving the field as it was.
cv::Mat KnownAverage(const cv::Mat& values, const cv::Mat& known, double sigma)
{
    cv::Mat weight;
    known.convertTo(weight, CV_32F, 1.0 / 255);
    cv::Mat masked = values.clone();
    masked.setTo(cv::Scalar::all(0), ~known);
    cv::Mat sum, support;
    WideBlur(masked, sum, sigma);
    WideBlur(weight, support, sigma);
    cv::max(support, 0.25, support);
    cv::Mat channels[3];
    cv::split(sum, channels);
    for (cv::Mat& c : channels)
        cv::divide(c, support, c);
    cv::Mat average;
    cv::merge(channels, 3, average);
    return average;
}

} // namespace

cv::Mat ReachableBackdrop(const cv::Mat& working, const cv::Mat& field, double noise)
{
    cv::Mat smooth;
    cv::GaussianBlur(working, smooth, cv::Size(), 1.0);
    const cv::Mat distance = DistanceFromField(working, field);
    const double faint = std::max(2.5 * noise, 6.0);
    const cv::Scalar step = cv::Scalar::all(std::max(0.8 * noise, 2.0));
    cv::Mat mask = cv::Mat::zeros(working.rows + 2, working.cols + 2, CV_8U);
    const int flags = 4 | cv::FLOODFILL_MASK_ONLY | (255 << 8);
    const auto seed = [&](int x, int y) {
        if (!mask.at<uchar>(y + 1, x + 1) && distance.at<float>(y, x) < faint)
            cv::floodFill(smooth, mask, cv::Point(x, y), cv::Scalar(), nullptr, step, step, flags);
    };
    // The top and the sides' upper half, where a backdrop is seen in any portrait.
    for (int x = 0; x < working.cols; ++x)
        seed(x, 0);
    for (int y = 0; y < working.rows / 2; ++y) {
        seed(0, y);
        seed(working.cols - 1, y);
    }
    return mask(cv::Rect(1, 1, working.cols, working.rows)).clone();
}

cv::Mat LocalBackdrop(const cv::Mat& working, const cv::Mat& field, const cv::Mat& reachable)
{
    const double sigma = std::max(2.0, kReach * working.cols);
    return field + KnownAverage(working - field, reachable, sigma);
}
