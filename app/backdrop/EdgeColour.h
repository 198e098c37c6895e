#pragma once

#include <opencv2/core.hpp>

// The two colours an edge pixel is a mix of, at every working pixel (CV_32FC3):
// what is surely the person or surely backdrop spread into the band between.

// The person's own colour, from the sure person nearby, given the backdrop's
// and the working picture's noise (colour distance).
[[nodiscard]] cv::Mat PersonColour(const cv::Mat& working, const cv::Mat& backdrop, const cv::Mat& trimap,
                                   double noise);

// The backdrop's colour: the smooth field, corrected by what the sure backdrop
// nearby shows (a shadow the field is too smooth to follow).
[[nodiscard]] cv::Mat BackdropColour(const cv::Mat& working, const cv::Mat& field, const cv::Mat& trimap);
