#pragma once

#include <opencv2/core.hpp>

// What the working picture told about the edge, for the walk over the photo's
// full size.
struct EdgeModel {
    cv::Mat trimap;   // CV_8U, working size
    cv::Mat backdrop; // CV_32FC3, working size: the backdrop behind each pixel
    cv::Mat person;   // CV_32FC3, working size: the person's colour at each pixel
    double noise = 0; // the photo's own noise at full size, colour distance
};

// The matte (CV_8U) and the person's own colour (CV_8UC3, holding a copy of
// `photo` on entry) at the photo's full size. In the band, each pixel is split
// into the person's and the backdrop's colour there, so a hair strand thinner
// than a working pixel keeps its share.
void SolveFullSize(const cv::Mat& photo, const EdgeModel& model, cv::Mat& matte, cv::Mat& foreground);
