#pragma once

#include <opencv2/core.hpp>

// The backdrop reachable from the border's backdrop without crossing an edge
// (CV_8U): a shadow darkens it gradually, a person starts with a step.
[[nodiscard]] cv::Mat ReachableBackdrop(const cv::Mat& working, const cv::Mat& field, double noise);

// The smooth field bent into what the border cannot show: a soft shadow beside
// the person, a light's hot spot. It grows from the backdrop seen around the
// person, never from the person, so hair and clothes do not pull it.
// `field` and the result are CV_32FC3 at the working size.
[[nodiscard]] cv::Mat LocalBackdrop(const cv::Mat& working, const cv::Mat& field, const cv::Mat& reachable);
