#pragma once

#include "PersonCutout.h"

#include <opencv2/core.hpp>

#include <QImage>

// What stands behind the drawn person.
enum class Scenery {
    Studio, // one backdrop colour under a studio's light: gradient, vignette, a soft shadow
    Room,   // furniture and a doorway
    Flag,   // broad coloured stripes
    Bricks, // a brick wall
};

struct PortraitScene {
    cv::Size size{600, 800};
    cv::Vec3b backdrop{219, 142, 67}; // BGR
    cv::Vec3b jacket{72, 60, 54};     // BGR
    Scenery scenery = Scenery::Studio;
    double noise = 2;    // sensor noise, levels
    int jpegQuality = 90; // 0: no JPEG round trip
    unsigned seed = 1;
};

// A head and shoulders with soft edges and hair strands narrower than a pixel.
struct DrawnPortrait {
    QImage photo;      // Format_BGR888, as a camera would hand it over
    cv::Mat matte;     // CV_32F, the true alpha, 0-1
    cv::Mat person;    // CV_8UC3, the person's own colour everywhere
    FacePoints face;   // where a face finder would put them
};

[[nodiscard]] DrawnPortrait DrawPortrait(const PortraitScene& scene);

// The person on `colour` (BGR) as it should come out, CV_8UC3.
[[nodiscard]] cv::Mat TrueComposite(const DrawnPortrait& portrait, cv::Vec3b colour);

// Pixels within `width` of where the true matte is neither 0 nor 1: the edge
// band the matte's error is also measured in, CV_8U.
[[nodiscard]] cv::Mat EdgeBand(const cv::Mat& matte, int width);
