#include "FieldMaths.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

cv::Mat DistanceFromField(const cv::Mat& working, const cv::Mat& field)
{
    cv::Mat difference = working - field;
    cv::Mat squared;
    cv::multiply(difference, difference, squared);
    cv::Mat distance;
    cv::transform(squared, distance, cv::Matx13f(1, 1, 1));
    cv::sqrt(distance, distance);
    return distance;
}

void WideBlur(const cv::Mat& source, cv::Mat& blurred, double sigma)
{
    constexpr double kFinest = 4;
    if (sigma <= kFinest) {
        cv::GaussianBlur(source, blurred, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
        return;
    }
    const double factor = sigma / kFinest;
    cv::Mat small;
    cv::resize(source, small, cv::Size(std::max(1, int(source.cols / factor)), std::max(1, int(source.rows / factor))),
               0, 0, cv::INTER_AREA);
    cv::GaussianBlur(small, small, cv::Size(), kFinest, kFinest, cv::BORDER_REPLICATE);
    cv::resize(small, blurred, source.size(), 0, 0, cv::INTER_LINEAR);
}
